// MD5 records of the utility library: init, add bytes, finish into 16 bytes.
// The digest is computed by the system's crypto library; this is only the
// record that the host's checksum code keeps while it adds its fields.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ZENT_MD5_DIGEST_SIZE 16
#define ZENT_MD5_SEED_SIZE 16

// Status of the record operations.
enum zentStatus {
    ZENT_OK = 0,
    ZENT_INVALID_ARGUMENT = 1, // null record, or null data with a non-zero size
    ZENT_NOT_STARTED = 2,      // add or finish on a record that was not (re)started
    ZENT_CRYPTO_FAILURE = 3,   // the crypto library refused (out of memory, no MD5)
};

// A record must start zero-initialised (ZENT_MD5_RECORD_INIT). Between
// zent_md5Init and zent_md5Finish (or zent_md5Discard) it holds the running
// digest; finishing or discarding releases it, so a finished record can be
// started again or simply dropped.
typedef struct zent_md5ChecksumRec {
    void* m_context; // the crypto library's digest context, null when idle
} zent_md5ChecksumRec;

#define ZENT_MD5_RECORD_INIT                                                                       \
    { 0 }

// Starts (or restarts, dropping what was added) an empty digest.
int zent_md5Init(zent_md5ChecksumRec* record);

// Starts a digest whose first 16 input bytes are `seed`. A null seed means
// 16 zero bytes.
int zent_md5InitSeeded(zent_md5ChecksumRec* record, const unsigned char* seed);

// Adds `size` bytes; null data is accepted only with size 0.
int zent_md5Add(zent_md5ChecksumRec* record, const void* data, size_t size);

// Writes the 16-byte digest into `digest` and releases the record.
int zent_md5Finish(zent_md5ChecksumRec* record, unsigned char* digest);

// Releases a started record without a digest; an idle record is left alone.
void zent_md5Discard(zent_md5ChecksumRec* record);

#ifdef __cplusplus
}
#endif
