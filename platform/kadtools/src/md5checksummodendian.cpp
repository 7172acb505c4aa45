#include <kadtools/md5checksummodendian.h>

#include <cstring>
#include <stdexcept>
#include <utility>

namespace {

void check(int status, const char* operation) {
    if (status != ZENT_OK) {
        throw std::runtime_error(std::string("MD5CheckSumModEndian: ") + operation +
                                 " failed with status " + std::to_string(status));
    }
}

} // namespace

MD5CheckSumModEndian::MD5CheckSumModEndian() : m_record{} {
    check(zent_md5Init(&m_record), "init");
}

MD5CheckSumModEndian::MD5CheckSumModEndian(const Seed& seed) : m_record{} {
    check(zent_md5InitSeeded(&m_record, seed.data()), "init");
}

MD5CheckSumModEndian MD5CheckSumModEndian::withZeroSeed() {
    return MD5CheckSumModEndian(Seed{});
}

MD5CheckSumModEndian::~MD5CheckSumModEndian() {
    zent_md5Discard(&m_record);
}

MD5CheckSumModEndian::MD5CheckSumModEndian(MD5CheckSumModEndian&& other) noexcept
    : m_record(other.m_record), m_digest(other.m_digest), m_finished(other.m_finished) {
    other.m_record.m_context = nullptr;
    other.m_finished = true;
}

MD5CheckSumModEndian& MD5CheckSumModEndian::operator=(MD5CheckSumModEndian&& other) noexcept {
    if (this != &other) {
        zent_md5Discard(&m_record);
        m_record = other.m_record;
        m_digest = other.m_digest;
        m_finished = other.m_finished;
        other.m_record.m_context = nullptr;
        other.m_finished = true;
    }
    return *this;
}

void MD5CheckSumModEndian::add(unsigned char byte) {
    addn(&byte, 1);
}

void MD5CheckSumModEndian::addn(const void* data, std::size_t size) {
    if (m_finished) {
        throw std::logic_error("MD5CheckSumModEndian: bytes added after finish");
    }
    if (data == nullptr && size != 0) {
        throw std::invalid_argument("MD5CheckSumModEndian: null data with a non-zero size");
    }
    check(zent_md5Add(&m_record, data, size), "add");
}

void MD5CheckSumModEndian::addInt32(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(bits),
        static_cast<unsigned char>(bits >> 8),
        static_cast<unsigned char>(bits >> 16),
        static_cast<unsigned char>(bits >> 24),
    };
    addn(bytes, sizeof bytes);
}

void MD5CheckSumModEndian::addReal64(double value) {
    static_assert(sizeof(double) == sizeof(std::uint64_t), "IEEE-754 binary64 expected");
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    unsigned char bytes[8];
    for (unsigned char& byte : bytes) {
        byte = static_cast<unsigned char>(bits);
        bits >>= 8;
    }
    addn(bytes, sizeof bytes);
}

void MD5CheckSumModEndian::addZeroSeed() {
    const Seed zeros{};
    addn(zeros.data(), zeros.size());
}

MD5CheckSumModEndian::Digest MD5CheckSumModEndian::finish() {
    if (!m_finished) {
        check(zent_md5Finish(&m_record, m_digest.data()), "finish");
        m_finished = true;
    }
    return m_digest;
}

std::string MD5CheckSumModEndian::toHex(const Digest& digest) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * digest.size());
    for (unsigned char byte : digest) {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0f]);
    }
    return text;
}
