// MD5 message digest as RFC 1321 defines it.

#include "MD5.h"

#include <cstring>
#include <iostream>

namespace {

const std::uint32_t kInit[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};

// Per-round shift amounts.
const int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// T[i] = floor(abs(sin(i + 1)) * 2^32).
const std::uint32_t kT[64] = {
    0xd76aa478u, 0xe8c7b756u, 0x242070dbu, 0xc1bdceeeu, 0xf57c0fafu, 0x4787c62au, 0xa8304613u,
    0xfd469501u, 0x698098d8u, 0x8b44f7afu, 0xffff5bb1u, 0x895cd7beu, 0x6b901122u, 0xfd987193u,
    0xa679438eu, 0x49b40821u, 0xf61e2562u, 0xc040b340u, 0x265e5a51u, 0xe9b6c7aau, 0xd62f105du,
    0x02441453u, 0xd8a1e681u, 0xe7d3fbc8u, 0x21e1cde6u, 0xc33707d6u, 0xf4d50d87u, 0x455a14edu,
    0xa9e3e905u, 0xfcefa3f8u, 0x676f02d9u, 0x8d2a4c8au, 0xfffa3942u, 0x8771f681u, 0x6d9d6122u,
    0xfde5380cu, 0xa4beea44u, 0x4bdecfa9u, 0xf6bb4b60u, 0xbebfbc70u, 0x289b7ec6u, 0xeaa127fau,
    0xd4ef3085u, 0x04881d05u, 0xd9d4d039u, 0xe6db99e5u, 0x1fa27cf8u, 0xc4ac5665u, 0xf4292244u,
    0x432aff97u, 0xab9423a7u, 0xfc93a039u, 0x655b59c3u, 0x8f0ccc92u, 0xffeff47du, 0x85845dd1u,
    0x6fa87e4fu, 0xfe2ce6e0u, 0xa3014314u, 0x4e0811a1u, 0xf7537e82u, 0xbd3af235u, 0x2ad7d2bbu,
    0xeb86d391u};

// `n` must be 1 to 31, as a shift by 32 is undefined; kShift holds 4 to 23.
inline std::uint32_t rotl(std::uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

const char* const kNotFinalized = "Can't get digest if you haven't finalized the digest!";

}  // namespace

MD5::MD5() : count_{0, 0}, finalized_(false) {
    std::memcpy(state_, kInit, sizeof state_);
    std::memset(buffer_, 0, sizeof buffer_);
    std::memset(digest_, 0, sizeof digest_);
}

MD5::MD5(std::FILE* file) : MD5() {
    update(file);
    finalize();
}

MD5::MD5(std::istream& stream) : MD5() {
    update(stream);
    finalize();
}

// Full blocks go through transform at once and the remainder waits in buffer_. Between calls
// buffer_ holds fewer than 64 bytes, and how many is derived from count_ instead of being stored.
void MD5::update(const unsigned char* input, unsigned int length) {
    if (finalized_) {
        std::cerr << "MD5::update:  Can't update a finalized digest!" << std::endl;
        return;
    }
    if (length == 0) return;
    // Bytes waiting in buffer_: after 70 bytes the count is 560 bits, 560 >> 3 is 70, and 70 &
    // 0x3F is 6.
    unsigned int index = (count_[0] >> 3) & 0x3F;
    // The shift drops the top three bits of `length`; they are added to the high word below by
    // `length >> 29`.
    const std::uint32_t bits = static_cast<std::uint32_t>(length) << 3;
    count_[0] += bits;
    // An unsigned sum smaller than what was added has wrapped, so a carry goes to the high word.
    if (count_[0] < bits) ++count_[1];
    count_[1] += static_cast<std::uint32_t>(length) >> 29;

    const unsigned int room = 64 - index;
    unsigned int i = 0;
    // The waiting bytes are completed to a block first, then whole blocks are taken straight from
    // the input. With 6 waiting and 130 new, 58 fill the buffer, 64 go directly, and 8 are left to
    // store.
    if (length >= room) {
        std::memcpy(buffer_ + index, input, room);
        transform(buffer_);
        for (i = room; i + 63 < length; i += 64) transform(input + i);
        index = 0;
    }
    std::memcpy(buffer_ + index, input + i, length - i);
}

void MD5::update(std::FILE* file) {
    if (file == nullptr) return;
    unsigned char block[1024];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0) {
        update(block, static_cast<unsigned int>(n));
    }
    std::fclose(file);
}

void MD5::update(std::istream& stream) {
    char block[1024];
    // The final read usually comes up short and ends the loop; gcount() tells how many bytes did
    // arrive, and a count of 0 is ignored by update.
    while (stream.good()) {
        stream.read(block, sizeof block);
        update(reinterpret_cast<const unsigned char*>(block),
               static_cast<unsigned int>(stream.gcount()));
    }
}

void MD5::finalize() {
    if (finalized_) {
        std::cerr << "MD5::finalize:  Already finalized this digest!" << std::endl;
        return;
    }
    // The length is copied, low byte first, before padding, because the update calls below also
    // advance count_ and the digest must cover the length of the message alone.
    unsigned char length[8];
    for (int i = 0; i < 8; ++i) {
        length[i] = static_cast<unsigned char>(count_[i / 4] >> (8 * (i % 4)));
    }
    static const unsigned char kPadding[64] = {0x80};
    const unsigned int index = (count_[0] >> 3) & 0x3F;
    // Pads to 56 bytes modulo 64, leaving 8 for the length. At least one byte is added, since the
    // 0x80 mark is required: index 55 gives 1, while index 56 gives 64, the whole of kPadding.
    const unsigned int padLength = index < 56 ? 56 - index : 120 - index;
    update(kPadding, padLength);
    // These 8 bytes complete the block, so update transforms it and state_ is final when the
    // digest is copied out.
    update(length, 8);

    for (int i = 0; i < 16; ++i) {
        digest_[i] = static_cast<unsigned char>(state_[i / 4] >> (8 * (i % 4)));
    }
    // The intermediate input is no longer needed.
    std::memset(buffer_, 0, sizeof buffer_);
    // Set last: update refuses input once this is true, and the padding goes through update.
    finalized_ = true;
}

std::string MD5::raw_digest() const {
    if (!finalized_) {
        std::cerr << "MD5::raw_digest:  " << kNotFinalized << std::endl;
        return std::string();
    }
    // The size is passed because the digest may contain zero bytes, which would otherwise end the
    // string early.
    return std::string(reinterpret_cast<const char*>(digest_), sizeof digest_);
}

std::string MD5::hex_digest() const {
    if (!finalized_) {
        std::cerr << "MD5::hex_digest:  " << kNotFinalized << std::endl;
        return std::string();
    }
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(32);
    for (unsigned char b : digest_) {
        out += kHex[b >> 4];
        out += kHex[b & 0x0F];
    }
    return out;
}

std::ostream& operator<<(std::ostream& out, const MD5& md5) {
    return out << md5.hex_digest();
}

void MD5::transform(const unsigned char block[64]) {
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i) {
        // Building each word from single bytes, low byte first, gives the same result on any host
        // byte order and needs no alignment of `block`, which may point anywhere into a caller's
        // input.
        x[i] = static_cast<std::uint32_t>(block[4 * i]) |
               (static_cast<std::uint32_t>(block[4 * i + 1]) << 8) |
               (static_cast<std::uint32_t>(block[4 * i + 2]) << 16) |
               (static_cast<std::uint32_t>(block[4 * i + 3]) << 24);
    }
    std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    for (int i = 0; i < 64; ++i) {
        const int round = i / 16;
        std::uint32_t f;
        int k;
        // Each round reads all 16 words once, in its own order; round 1 starts with words 1, 6 and
        // 11, as (5 * 16 + 1) % 16 is 1.
        switch (round) {
        case 0: f = (b & c) | (~b & d); k = i; break;
        case 1: f = (b & d) | (c & ~d); k = (5 * i + 1) % 16; break;
        case 2: f = b ^ c ^ d; k = (3 * i + 5) % 16; break;
        default: f = c ^ (b | ~d); k = (7 * i) % 16; break;
        }
        // Sums wrap modulo 2^32, as the algorithm requires. `next` is computed before the four
        // variables move along, since it needs their old values.
        const std::uint32_t next = b + rotl(a + f + kT[i] + x[k], kShift[round][i % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // The result is added to the previous state, which chains each block to those before it.
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}
