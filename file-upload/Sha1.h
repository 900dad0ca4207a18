// Sha1: SHA-1 digests as the upload queue writes them (40 upper-case
// hexadecimal digits), over text, a whole file or a byte range of one.
// The queue's ids, file hashes and chunk hashes all come from here.

#ifndef TARNEL_FILEUPLOAD_SHA1_H
#define TARNEL_FILEUPLOAD_SHA1_H

#include <cstddef>
#include <cstdint>
#include <string>

#include <mbedtls/sha1.h>

class Sha1 {
public:
    Sha1();
    ~Sha1();
    Sha1(const Sha1&) = delete;
    Sha1& operator=(const Sha1&) = delete;

    void update(const void* data, std::size_t size);
    // The digest of everything given so far; starts a new digest afterwards.
    std::string hex();

    static std::string ofText(const std::string& text);
    // Hashes `size` bytes from `offset` of the open descriptor (fewer when
    // the file ends first; a negative size means to the end). False when a
    // read fails; `bytes` then holds what was read.
    static bool ofRange(int fd, std::int64_t offset, std::int64_t size, std::string& hash,
                        std::int64_t* bytes = nullptr);

    // The digest of empty input.
    static const char* const EMPTY;

private:
    mbedtls_sha1_context ctx;
};

#endif  // TARNEL_FILEUPLOAD_SHA1_H
