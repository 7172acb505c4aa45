// The whole embedded type model: every kind, the visitors and the checksum.
#pragma once

#include <kadtools/cdatatypevisitor.h>
#include <kadtools/chartype.h>
#include <kadtools/complextype.h>
#include <kadtools/embeddedtypevisitor.h>
#include <kadtools/hkpeer.h>
#include <kadtools/matrixtype.h>
#include <kadtools/md5checksummodendian.h>
#include <kadtools/numerictype.h>
#include <kadtools/pointertype.h>
#include <kadtools/structtype.h>
#include <kadtools/type.h>
#include <kadtools/typeenums.h>
#include <kadtools/voidtype.h>
