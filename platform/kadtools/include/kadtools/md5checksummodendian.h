// An MD5 digest whose numbers enter in a fixed byte order, so that the same
// fields give the same digest on every host: integers and doubles are added
// as their little-endian bytes (a double as the bytes of its IEEE-754 bit
// pattern, so 0.0 and -0.0 differ), whatever the host's own order.
#pragma once

#include <libzent/md5.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class MD5CheckSumModEndian {
public:
    using Digest = std::array<unsigned char, ZENT_MD5_DIGEST_SIZE>;
    using Seed = std::array<unsigned char, ZENT_MD5_SEED_SIZE>;

    // An empty digest.
    MD5CheckSumModEndian();
    // A digest whose first 16 input bytes are `seed`.
    explicit MD5CheckSumModEndian(const Seed& seed);
    // The start that entry comparison uses: 16 zero bytes already added.
    static MD5CheckSumModEndian withZeroSeed();

    ~MD5CheckSumModEndian();
    MD5CheckSumModEndian(MD5CheckSumModEndian&& other) noexcept;
    MD5CheckSumModEndian& operator=(MD5CheckSumModEndian&& other) noexcept;
    MD5CheckSumModEndian(const MD5CheckSumModEndian&) = delete;
    MD5CheckSumModEndian& operator=(const MD5CheckSumModEndian&) = delete;

    // Adding after finish() throws std::logic_error; null data with a
    // non-zero size throws std::invalid_argument.
    void add(unsigned char byte);
    void addn(const void* data, std::size_t size);
    void addInt32(std::int32_t value);
    void addReal64(double value);
    // Sixteen zero bytes.
    void addZeroSeed();

    // The digest of everything added. The first call closes the record;
    // later calls return the same digest.
    Digest finish();
    bool isFinished() const { return m_finished; }

    // Lower-case hexadecimal, 32 characters.
    static std::string toHex(const Digest& digest);

private:
    zent_md5ChecksumRec m_record;
    Digest m_digest{};
    bool m_finished = false;
};
