// Small helpers shared by the fuzz targets: silencing the engine's console
// lines (libFuzzer reports on standard error) and cutting one input into the
// parts a target feeds to different readers.

#ifndef TARNEL_FUZZ_FUZZSUPPORT_H
#define TARNEL_FUZZ_FUZZSUPPORT_H

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace fuzz {

// The engine prints diagnostic lines on standard output; at tens of
// thousands of inputs a second they would drown libFuzzer's own report.
inline void quietStdout() {
    std::fflush(stdout);
    const int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
        dup2(devnull, STDOUT_FILENO);
        close(devnull);
    }
}

// The bytes before the first NUL, and whether a NUL was there; `rest`
// receives what follows it.
inline std::string headUntilNul(const uint8_t* data, size_t size, std::string* rest,
                                bool* hadNul) {
    const char* begin = reinterpret_cast<const char*>(data);
    const void* nul = std::memchr(begin, 0, size);
    if (!nul) {
        if (rest) rest->clear();
        if (hadNul) *hadNul = false;
        return std::string(begin, size);
    }
    const char* cut = static_cast<const char*>(nul);
    if (rest) rest->assign(cut + 1, begin + size);
    if (hadNul) *hadNul = true;
    return std::string(begin, cut);
}

inline std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// A broken invariant: report it and abort, so libFuzzer keeps the input.
[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

}  // namespace fuzz

#endif  // TARNEL_FUZZ_FUZZSUPPORT_H
