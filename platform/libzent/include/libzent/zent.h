// The utility library: memory, texts, tolerant float comparison and MD5
// records, with the plain C interface that the host's libraries share.
#pragma once

#include <libzent/floatcompare.h>
#include <libzent/md5.h>
#include <libzent/memory.h>
#include <libzent/strings.h>
