#include "XmlNesting.h"

#include <strings.h>

#include <cstring>

namespace {

const size_t kPadding = 8;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isHigh(char c) { return static_cast<unsigned char>(c) >= 0x80; }

bool isAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isAsciiAlnum(char c) { return isAsciiAlpha(c) || (c >= '0' && c <= '9'); }

// TinyXML starts an element at '<' followed by a letter, '_' or any byte
// from 127 up.
bool startsElement(const char* p) {
    return p[0] == '<' &&
           (isAsciiAlpha(p[1]) || p[1] == '_' || static_cast<unsigned char>(p[1]) >= 127);
}

// Every element start from `p` on, as if none of them closed.
size_t elementStarts(const char* p) {
    size_t count = 0;
    for (; *p != '\0'; ++p) {
        if (startsElement(p)) ++count;
    }
    return count;
}

// Just past the first `mark` at or after `p`, or the end of the text.
const char* past(const char* p, const char* mark) {
    const char* found = std::strstr(p, mark);
    return found != nullptr ? found + std::strlen(mark) : p + std::strlen(p);
}

const char* past(const char* p, char mark) {
    const char* found = std::strchr(p, mark);
    return found != nullptr ? found + 1 : p + std::strlen(p);
}

// TinyXML steps over a UTF-8 sequence, or an "&#...;" reference, as one
// character wherever it reads text, so markup inside one is not markup to
// it. True when that can never hide an ASCII byte: every lead byte has its
// continuation bytes, and no "&#" runs over anything but letters, digits
// and '#' to a later ';'.
bool readsAsBytes(const char* text) {
    const char* lastSemicolon = std::strrchr(text, ';');
    for (const char* p = text; *p != '\0'; ++p) {
        const unsigned char byte = static_cast<unsigned char>(*p);
        if (byte >= 0xC0) {
            const int continuations = byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
            for (int i = 1; i <= continuations; ++i) {
                const unsigned char next = static_cast<unsigned char>(p[i]);
                if (next < 0x80 || next >= 0xC0) return false;
            }
            p += continuations;
        } else if (p[0] == '&' && p[1] == '#') {
            const char* end = p + 2;
            while (isAsciiAlnum(*end) || *end == '#') ++end;
            if (*end != ';' && *end != '\0' && lastSemicolon != nullptr && lastSemicolon > end)
                return false;
            p = end - 1;
        }
    }
    return true;
}

// Just past a start tag whose name begins at `p`: quoted values may hold '>'.
const char* pastStartTag(const char* p, bool& selfClosing) {
    char previous = '\0';
    selfClosing = false;
    while (*p != '\0') {
        if (*p == '"' || *p == '\'') {
            previous = *p;
            p = past(p + 1, *p);
            continue;
        }
        if (*p == '>') {
            selfClosing = previous == '/';
            return p + 1;
        }
        previous = *p++;
    }
    return p;
}

const char* const kDeclarationKeywords[] = {"version", "encoding", "standalone"};

// Just past an "<?xml" declaration whose text after the "<?xml" begins at
// `p`, read as TinyXML reads one: the values of version, encoding and
// standalone may hold '>', nothing else may. Null when the declaration is
// not of the plain kind this reading is sure about (keywords in other
// case, unquoted values, stray quotes, bytes above ASCII).
const char* pastDeclaration(const char* p) {
    while (*p != '\0') {
        if (*p == '>') return p + 1;
        while (isSpace(*p)) ++p;
        const char* keyword = nullptr;
        for (const char* candidate : kDeclarationKeywords) {
            const size_t length = std::strlen(candidate);
            if (std::strncmp(p, candidate, length) == 0) keyword = candidate;
            else if (strncasecmp(p, candidate, length) == 0) return nullptr;
        }
        if (keyword != nullptr) {
            while (isAsciiAlnum(*p) || *p == '_' || *p == '-' || *p == '.' || *p == ':') ++p;
            while (isSpace(*p)) ++p;
            if (*p != '=') return nullptr;
            ++p;
            while (isSpace(*p)) ++p;
            if (*p != '"' && *p != '\'') return nullptr;
            p = past(p + 1, *p);
        } else {
            for (; *p != '\0' && *p != '>' && !isSpace(*p); ++p) {
                if (*p == '"' || *p == '\'' || isHigh(*p)) return nullptr;
            }
        }
    }
    return p;
}

}  // namespace

bool XmlNesting::depthWithin(const std::string& text, size_t limit) {
    const char* p = text.c_str();
    if (!readsAsBytes(p)) return elementStarts(p) <= limit;
    size_t depth = 0;
    while (*p != '\0') {
        if (*p != '<') {
            ++p;
        } else if (std::strncmp(p, "<!--", 4) == 0) {
            p = past(p + 4, "-->");
        } else if (std::strncmp(p, "<![CDATA[", 9) == 0) {
            p = past(p + 9, "]]>");
        } else if (p[1] == '/') {
            // Inside an element this ends it (or TinyXML stops on a wrong
            // name); outside any it is skipped like other unknown markup.
            if (depth > 0) --depth;
            p = past(p + 2, '>');
        } else if (startsElement(p)) {
            if (depth >= limit) return false;
            bool selfClosing = false;
            p = pastStartTag(p + 1, selfClosing);
            if (!selfClosing) ++depth;
        } else if (p[1] == '?' && strncasecmp(p + 2, "xml", 3) == 0) {
            const char* end =
                std::strncmp(p + 2, "xml", 3) == 0 ? pastDeclaration(p + 5) : nullptr;
            if (end == nullptr) return depth + elementStarts(p) <= limit;
            p = end;
        } else {
            // "<!DOCTYPE", "<?target", a stray '<': TinyXML skips to '>'.
            p = past(p + 1, '>');
        }
    }
    return true;
}

bool XmlNesting::parse(TiXmlDocument& document, const std::string& text,
                       TiXmlEncoding encoding) {
    if (!depthWithin(text, kDepthLimit)) {
        document.Clear();
        document.ClearError();
        document.SetError(TiXmlBase::TIXML_ERROR, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    // TinyXML steps over a UTF-8 sequence as a whole, the byte that ends
    // the text included: a lead byte at the very end (a truncated document
    // declared UTF-8) sends it up to three bytes past that NUL, and it looks
    // a byte or two further ahead. It reads up to the first NUL anyway, so
    // it gets that much, followed by NULs enough to stop it wherever it
    // lands.
    std::string padded(text.c_str());
    padded.append(kPadding, '\0');
    document.Parse(padded.c_str(), nullptr, encoding);
    return !document.Error();
}
