// Text, number and scrambling helpers of Util.

#include "Util.h"

#include <chrono>
#include <locale>
#include <random>
#include <sstream>
#include <stdexcept>

#include "MD5.h"

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Length of the integer at the start of `text` from `pos`: an optional sign
// and one or more digits; 0 when there is none.
size_t integerPrefix(const std::string& text, size_t pos) {
    size_t i = pos;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    return i == digits ? 0 : i - pos;
}

template <typename T>
std::string decimal(T value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

}  // namespace

std::string Util::ltrim(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    return text.substr(i);
}

std::string Util::rtrim(const std::string& text) {
    size_t n = text.size();
    while (n > 0 && isSpace(text[n - 1])) --n;
    return text.substr(0, n);
}

std::string Util::trim(const std::string& text) {
    return rtrim(ltrim(text));
}

void Util::replaceAll(std::string& text, const std::string& search, const std::string& replacement) {
    if (search.empty()) return;
    size_t pos = 0;
    while ((pos = text.find(search, pos)) != std::string::npos) {
        text.replace(pos, search.size(), replacement);
        pos += replacement.size();
    }
}

std::string Util::replaceAllCopy(const std::string& text, const std::string& search,
                                 const std::string& replacement) {
    std::string copy = text;
    replaceAll(copy, search, replacement);
    return copy;
}

std::string Util::escapeXml(const std::string& text) {
    std::string out = text;
    replaceAll(out, "&", "&amp;");
    replaceAll(out, "<", "&lt;");
    replaceAll(out, ">", "&gt;");
    replaceAll(out, "\"", "&quot;");
    replaceAll(out, "'", "&apos;");
    return out;
}

std::vector<std::string>& Util::split(const std::string& text, const std::string& separator,
                                      std::vector<std::string>& out) {
    if (separator.empty()) {
        out.push_back(text);
        return out;
    }
    size_t start = 0;
    size_t pos;
    while ((pos = text.find(separator, start)) != std::string::npos) {
        out.push_back(text.substr(start, pos - start));
        start = pos + separator.size();
    }
    out.push_back(text.substr(start));
    return out;
}

bool Util::isInteger(const std::string& text) {
    return !text.empty() && integerPrefix(text, 0) == text.size();
}

bool Util::isNumber(const std::string& text) {
    size_t n = integerPrefix(text, 0);
    if (n == 0) return false;
    if (n == text.size()) return true;
    if (text[n] != '.') return false;
    size_t i = n + 1;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i])) return false;
    }
    return true;
}

std::string Util::groupThousands(const std::string& digits, const std::string& separator) {
    size_t start = 0;
    while (start < digits.size() && digits[start] == '0') ++start;
    if (start > 0 && (start == digits.size() || !isDigit(digits[start]))) --start;
    const std::string rest = digits.substr(start);

    std::string out;
    const size_t n = rest.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += separator;
        out += rest[i];
    }
    return out;
}

std::string Util::formatNumber(const std::string& number, const std::string& thousands,
                               const std::string& decimal) {
    if (isInteger(number)) {
        if (number[0] == '+' || number[0] == '-') {
            return number.substr(0, 1) + groupThousands(number.substr(1), thousands);
        }
        return groupThousands(number, thousands);
    }
    if (!isNumber(replaceAllCopy(number, decimal, "."))) return number;

    std::vector<std::string> pieces;
    split(number, decimal, pieces);
    if (pieces.size() != 2 || !isInteger(pieces[0])) return number;
    return formatNumber(pieces[0], thousands, decimal) + decimal + pieces[1];
}

std::string Util::latin1CharToUtf8(unsigned char c) {
    if (c < 128) return std::string(1, static_cast<char>(c));
    switch (c) {
    case 193: case 201: case 205: case 209: case 211: case 218: case 220:
    case 225: case 233: case 237: case 241: case 243: case 250: case 252: {
        // Latin-1 0xC0..0xFF map to U+00C0..U+00FF: C3 followed by c - 0x40.
        std::string out;
        out += static_cast<char>(0xC3);
        out += static_cast<char>(c - 0x40);
        return out;
    }
    default:
        return "?";
    }
}

std::string Util::latin1ToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) out += latin1CharToUtf8(static_cast<unsigned char>(c));
    return out;
}

std::string Util::stripUtf8Bom(const std::string& text) {
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) return text.substr(3);
    return text;
}

std::string Util::sanitizeName(const std::string& text) {
    static const std::string kSafe =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_";
    std::string out = text;
    for (char& c : out) {
        if (kSafe.find(c) == std::string::npos) c = '_';
    }
    return out;
}

std::string Util::toString(CURLcode value) { return decimal(static_cast<int>(value)); }
std::string Util::toString(int value) { return decimal(value); }
std::string Util::toString(unsigned int value) { return decimal(value); }
std::string Util::toString(long value) { return decimal(value); }
std::string Util::toString(unsigned long value) { return decimal(value); }

std::string Util::scramble(const std::string& text) {
    bool present[256] = {};
    for (char c : text) present[static_cast<unsigned char>(c)] = true;
    // Key 0 would leave the text in the clear and put a zero byte first.
    std::vector<unsigned char> candidates;
    for (int k = 1; k < 256; ++k) {
        if (!present[k]) candidates.push_back(static_cast<unsigned char>(k));
    }
    if (candidates.empty()) {
        throw std::invalid_argument(
            "No es posible cifrar el texto: contiene todos los valores de byte");
    }

    std::seed_seq seed{static_cast<unsigned long long>(std::random_device{}()),
                       static_cast<unsigned long long>(
                           std::chrono::steady_clock::now().time_since_epoch().count())};
    std::mt19937 generator(seed);
    std::uniform_int_distribution<size_t> pick(0, candidates.size() - 1);
    const unsigned char key = candidates[pick(generator)];

    std::string out;
    out.reserve(text.size() + 1);
    out += static_cast<char>(key);
    for (char c : text) out += static_cast<char>(static_cast<unsigned char>(c) ^ key);
    return out;
}

std::string Util::unscramble(const std::string& scrambled) {
    if (scrambled.empty()) return std::string();
    const unsigned char key = static_cast<unsigned char>(scrambled[0]);
    std::string out;
    out.reserve(scrambled.size() - 1);
    for (size_t i = 1; i < scrambled.size(); ++i) {
        out += static_cast<char>(static_cast<unsigned char>(scrambled[i]) ^ key);
    }
    return out;
}

std::string Util::md5(const std::string& text) {
    MD5 digest;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
    size_t left = text.size();
    while (left > 0) {
        const unsigned int chunk = left > (1u << 30) ? (1u << 30) : static_cast<unsigned int>(left);
        digest.update(bytes, chunk);
        bytes += chunk;
        left -= chunk;
    }
    digest.finalize();
    return digest.hex_digest();
}
