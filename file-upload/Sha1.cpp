#include "Sha1.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

const char* const Sha1::EMPTY = "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709";

Sha1::Sha1() {
    mbedtls_sha1_init(&ctx);
    mbedtls_sha1_starts_ret(&ctx);
}

Sha1::~Sha1() { mbedtls_sha1_free(&ctx); }

void Sha1::update(const void* data, std::size_t size) {
    mbedtls_sha1_update_ret(&ctx, static_cast<const unsigned char*>(data), size);
}

std::string Sha1::hex() {
    unsigned char digest[20];
    mbedtls_sha1_finish_ret(&ctx, digest);
    mbedtls_sha1_starts_ret(&ctx);
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(40);
    for (unsigned char b : digest) {
        text += digits[b >> 4];
        text += digits[b & 0x0F];
    }
    return text;
}

std::string Sha1::ofText(const std::string& text) {
    Sha1 sha;
    sha.update(text.data(), text.size());
    return sha.hex();
}

bool Sha1::ofRange(int fd, std::int64_t offset, std::int64_t size, std::string& hash,
                   std::int64_t* bytes) {
    // Large blocks: the files are packages of up to a few hundred megabytes.
    std::vector<unsigned char> buffer(256 * 1024);
    Sha1 sha;
    std::int64_t done = 0;
    bool ok = true;
    while (size < 0 || done < size) {
        std::size_t want = buffer.size();
        if (size >= 0 && static_cast<std::int64_t>(want) > size - done)
            want = static_cast<std::size_t>(size - done);
        const ssize_t got = ::pread(fd, buffer.data(), want, offset + done);
        if (got < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        if (got == 0) break;
        sha.update(buffer.data(), static_cast<std::size_t>(got));
        done += got;
    }
    if (bytes != nullptr) *bytes = done;
    hash = sha.hex();
    return ok;
}
