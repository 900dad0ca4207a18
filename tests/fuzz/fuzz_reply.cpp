// Fuzz target for the stored-reply decoder (data/vinfo, data/rinfo): the
// input is taken as a stored reply and decoded as the readers decode it, and
// the Base64 codec and the scrambling must give every text back.

#include <stdexcept>
#include <string>

#include "Base64.h"
#include "FuzzSupport.h"
#include "Util.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);

    // As a stored reply.
    const std::string decoded = base64Decode(input);
    if (decoded.size() > input.size() / 4 * 3 + 2) fuzz::fail("Base64 decoded to too many bytes");
    const std::string clear = Util::unscramble(decoded);
    if (clear.size() != (decoded.empty() ? 0 : decoded.size() - 1)) {
        fuzz::fail("unscrambling changed the length by more than the key");
    }

    // As clear bytes: both layers must give them back.
    const std::string encoded =
        base64Encode(reinterpret_cast<const unsigned char*>(input.data()),
                     static_cast<unsigned int>(input.size()));
    if (encoded.size() != (input.size() + 2) / 3 * 4) fuzz::fail("Base64 text of a wrong length");
    if (base64Decode(encoded) != input) fuzz::fail("Base64 did not give the bytes back");
    try {
        const std::string scrambled = Util::scramble(input);
        if (scrambled.size() != input.size() + 1) fuzz::fail("scrambled text of a wrong length");
        for (size_t i = 1; i < scrambled.size(); ++i) {
            if (scrambled[i] == 0) fuzz::fail("a zero byte after the key");
        }
        if (Util::unscramble(scrambled) != input) fuzz::fail("unscrambling did not give the text back");
    } catch (const std::invalid_argument&) {
        // Every byte value 1 to 255 is in the text: no key can avoid them all.
    }
    return 0;
}
