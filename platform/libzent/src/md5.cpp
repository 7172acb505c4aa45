#include <libzent/md5.h>

#include <openssl/evp.h>

namespace {

EVP_MD_CTX* contextOf(const zent_md5ChecksumRec* record) {
    return static_cast<EVP_MD_CTX*>(record->m_context);
}

} // namespace

extern "C" int zent_md5Init(zent_md5ChecksumRec* record) {
    if (record == nullptr) {
        return ZENT_INVALID_ARGUMENT;
    }
    EVP_MD_CTX* context = contextOf(record);
    if (context == nullptr) {
        context = EVP_MD_CTX_new();
        if (context == nullptr) {
            return ZENT_CRYPTO_FAILURE;
        }
        record->m_context = context;
    }
    if (EVP_DigestInit_ex(context, EVP_md5(), nullptr) != 1) {
        zent_md5Discard(record);
        return ZENT_CRYPTO_FAILURE;
    }
    return ZENT_OK;
}

extern "C" int zent_md5InitSeeded(zent_md5ChecksumRec* record, const unsigned char* seed) {
    static const unsigned char zeroSeed[ZENT_MD5_SEED_SIZE] = {};
    const int status = zent_md5Init(record);
    if (status != ZENT_OK) {
        return status;
    }
    return zent_md5Add(record, seed != nullptr ? seed : zeroSeed, ZENT_MD5_SEED_SIZE);
}

extern "C" int zent_md5Add(zent_md5ChecksumRec* record, const void* data, size_t size) {
    if (record == nullptr || (data == nullptr && size != 0)) {
        return ZENT_INVALID_ARGUMENT;
    }
    EVP_MD_CTX* context = contextOf(record);
    if (context == nullptr) {
        return ZENT_NOT_STARTED;
    }
    if (size == 0) {
        return ZENT_OK;
    }
    return EVP_DigestUpdate(context, data, size) == 1 ? ZENT_OK : ZENT_CRYPTO_FAILURE;
}

extern "C" int zent_md5Finish(zent_md5ChecksumRec* record, unsigned char* digest) {
    if (record == nullptr || digest == nullptr) {
        return ZENT_INVALID_ARGUMENT;
    }
    EVP_MD_CTX* context = contextOf(record);
    if (context == nullptr) {
        return ZENT_NOT_STARTED;
    }
    unsigned int written = 0;
    const int ok = EVP_DigestFinal_ex(context, digest, &written);
    zent_md5Discard(record);
    return ok == 1 && written == ZENT_MD5_DIGEST_SIZE ? ZENT_OK : ZENT_CRYPTO_FAILURE;
}

extern "C" void zent_md5Discard(zent_md5ChecksumRec* record) {
    if (record == nullptr || record->m_context == nullptr) {
        return;
    }
    EVP_MD_CTX_free(contextOf(record));
    record->m_context = nullptr;
}
