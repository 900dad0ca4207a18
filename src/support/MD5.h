// MD5 message digest (RFC 1321) over bytes, C files or input streams, as 16
// raw bytes or 32 lowercase hex digits. Util::md5 wraps it for a whole text.
// Misuse (updating after finalize, reading before) is reported on standard
// error and leaves the object unchanged.

#ifndef TARNEL_SUPPORT_MD5_H
#define TARNEL_SUPPORT_MD5_H

#include <cstdint>
#include <cstdio>
#include <istream>
#include <ostream>
#include <string>

class MD5 {
public:
    // An open digest, ready for updates.
    MD5();
    // Digest of everything read from the source, finalized at once. The C
    // file is closed afterwards; the stream stays open.
    explicit MD5(std::FILE* file);
    explicit MD5(std::istream& stream);

    void update(const unsigned char* input, unsigned int length);
    // Reads to the end in blocks of up to 1024 bytes, then closes the file.
    void update(std::FILE* file);
    // Reads while the stream is good, in blocks of up to 1024 bytes.
    void update(std::istream& stream);

    // Pads and completes the digest; later updates are refused.
    void finalize();

    // The 16 digest bytes; empty before finalize.
    std::string raw_digest() const;
    // The digest as 32 lowercase hex digits; empty before finalize.
    std::string hex_digest() const;

    friend std::ostream& operator<<(std::ostream& out, const MD5& md5);

private:
    void transform(const unsigned char block[64]);

    std::uint32_t state_[4];
    std::uint32_t count_[2];  // bits taken in so far, low word first
    unsigned char buffer_[64];
    unsigned char digest_[16];
    bool finalized_;
};

#endif  // TARNEL_SUPPORT_MD5_H
