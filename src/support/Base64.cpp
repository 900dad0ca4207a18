// Base64 encoder and the lenient decoder used for stored server replies.

#include "Base64.h"

#include <array>

namespace {

// Decoding builds its table from this same string, so the encoder and the decoder cannot disagree
// on a character's value.
const std::string kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Value of each byte in the alphabet, or -1.
const std::array<int, 256>& decodeTable() {
    // Built on the first call and shared by later ones. With 256 entries, a byte taken as unsigned
    // char is in range as an index.
    static const std::array<int, 256> table = [] {
        std::array<int, 256> t;
        t.fill(-1);
        for (size_t i = 0; i < kAlphabet.size(); ++i) {
            t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
        }
        return t;
    }();
    return table;
}

}  // namespace

std::string base64Encode(const unsigned char* bytes, unsigned int length) {
    std::string out;
    // Rounds up to whole groups of four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((static_cast<size_t>(length) + 2) / 3 * 4);
    unsigned int i = 0;
    for (; i + 3 <= length; i += 3) {
        const unsigned long group = (static_cast<unsigned long>(bytes[i]) << 16) |
                                    (static_cast<unsigned long>(bytes[i + 1]) << 8) | bytes[i + 2];
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += kAlphabet[(group >> 6) & 63];
        out += kAlphabet[group & 63];
    }
    const unsigned int rest = length - i;
    if (rest == 1) {
        // The 8 bits are filled up with zeros to 12, enough for two characters: byte 0x4D gives
        // values 19 and 16, so "TQ==".
        const unsigned long group = static_cast<unsigned long>(bytes[i]) << 16;
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const unsigned long group = (static_cast<unsigned long>(bytes[i]) << 16) |
                                    (static_cast<unsigned long>(bytes[i + 1]) << 8);
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += kAlphabet[(group >> 6) & 63];
        out += '=';
    }
    return out;
}

std::string base64Decode(const std::string& text) {
    const std::array<int, 256>& table = decodeTable();
    std::string out;
    out.reserve(text.size() / 4 * 3 + 2);
    unsigned long group = 0;
    // Counts the characters gathered in `group` but not yet written as bytes.
    int held = 0;
    for (char c : text) {
        // Plain char may be signed; without the cast a byte above 0x7F could give a negative
        // index.
        const int value = table[static_cast<unsigned char>(c)];
        if (value < 0) break;  // "=" and every byte outside the alphabet
        group = (group << 6) | static_cast<unsigned long>(value);
        if (++held == 4) {
            out += static_cast<char>((group >> 16) & 0xFF);
            out += static_cast<char>((group >> 8) & 0xFF);
            out += static_cast<char>(group & 0xFF);
            group = 0;
            held = 0;
        }
    }
    // Two characters carry 12 bits, of which the low 4 are filler: "TQ" gives 19 * 64 + 16 = 1232,
    // and 1232 >> 4 is 77, the byte 0x4D. Three carry 18 bits, with 2 of filler.
    if (held == 2) {
        out += static_cast<char>((group >> 4) & 0xFF);
    } else if (held == 3) {
        out += static_cast<char>((group >> 10) & 0xFF);
        out += static_cast<char>((group >> 2) & 0xFF);
    }
    return out;
}
