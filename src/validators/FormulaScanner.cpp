/*
 * Cuts formula text into tokens in a single left-to-right pass. Each call of next() skips blanks,
 * looks at the first byte to choose a family (word or number, #-form, quoted text, symbol),
 * settles length and kind there, then stores the bytes and moves the position past them. The
 * position and the last token are the only state that changes, so calls on one scanner must come
 * one after another. Keywords are looked up in a fixed table.
 */
#include "FormulaScanner.h"

#include <cstring>

namespace {

// These tests cover ASCII only and ignore the locale. They take unsigned char so that bytes from
// 0x80 up stay positive and fail every range; an accented letter therefore ends a word.
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isWordByte(unsigned char c) { return isDigit(c) || isLetter(c) || c == '_'; }
bool isBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

struct Keyword {
    const char* text;
    FormulaToken kind;
};

// Every keyword is made of word bytes, so a keyword only wins when the whole
// word run equals it (a longer run is a WORD: SIX, FECHA_EXISTEX).
const Keyword kKeywords[] = {
    {"SI", FormulaToken::SI},
    {"COND", FormulaToken::COND},
    {"Y", FormulaToken::Y},
    {"O", FormulaToken::O},
    {"NO", FormulaToken::NO},
    {"EN", FormulaToken::EN},
    {"VERDADERO", FormulaToken::BOOLEAN},
    {"FALSO", FormulaToken::BOOLEAN},
    {"UNICO", FormulaToken::UNICO},
    {"RUT_VALIDO", FormulaToken::RUT_VALIDO},
    {"FECHA_EXISTE", FormulaToken::FECHA_EXISTE},
    {"ES_NULO", FormulaToken::ES_NULO},
    {"AHORA", FormulaToken::NOW},
    {"FECHA_CIERRE", FormulaToken::NOW},
    {"FECHA", FormulaToken::FECHA},
    {"APROX", FormulaToken::APROX},
    {"SUBSTR", FormulaToken::SUBSTR},
};

// Counts the consecutive bytes from p that satisfy pred. A p at or beyond the end gives 0, so
// callers may pass the position after a final character.
std::size_t run(const std::string& s, std::size_t p, bool (*pred)(unsigned char)) {
    std::size_t q = p;
    while (q < s.size() && pred(static_cast<unsigned char>(s[q]))) ++q;
    return q - p;
}

}  // namespace

const char* formulaTokenName(FormulaToken kind) {
    // Indexed by the enum's numeric value, so the order here must match FormulaToken exactly; a
    // kind added in the middle of one list and not the other shifts every later name.
    static const char* const names[] = {
        "END",     "VARIABLE", "NUMBER",    "MONTHS",     "DAYS",         "WORD",    "COMPARE",
        "PLUS",    "MINUS",    "TIMES",     "DIVIDE",     "LPAREN",       "RPAREN",  "COMMA",
        "SEMICOLON", "SI",     "COND",      "Y",          "O",            "NO",      "EN",
        "UNICO",   "RUT_VALIDO", "FECHA_EXISTE", "ES_NULO", "FECHA",      "APROX",   "SUBSTR",
        "NOW",     "BOOLEAN",  "OTHER"};
    auto i = static_cast<std::size_t>(kind);
    return i < sizeof names / sizeof names[0] ? names[i] : "?";
}

FormulaScanner::FormulaScanner(const char* text) : input_(text ? text : "") {}

FormulaToken FormulaScanner::next() {
    const std::string& s = input_;
    pos_ += run(s, pos_, isBlank);
    // Cleared before the end test so that END leaves an empty text. The position stays at the end,
    // so further calls return END again.
    token_.clear();
    if (pos_ >= s.size()) return FormulaToken::END;

    const std::size_t p = pos_;
    const unsigned char c = static_cast<unsigned char>(s[p]);
    // Lookahead that reads 0 past the end; 0 equals none of the characters compared below, so no
    // branch needs its own bounds check.
    auto at = [&](std::size_t i) -> unsigned char { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0; };

    // Longest match; on equal length the earlier rule wins, which is the
    // order in which the alternatives below are tried against each other.
    std::size_t len = 1;
    FormulaToken kind = FormulaToken::OTHER;

    if (isWordByte(c)) {
        // The digits are a prefix of the word run, and comparing both lengths decides the kind: 12
        // is a NUMBER, 12M is MONTHS, but 12Mx is one WORD.
        const std::size_t word = run(s, p, isWordByte);
        const std::size_t digits = run(s, p, isDigit);
        len = word;
        kind = FormulaToken::WORD;
        if (digits > 0) {
            const unsigned char after = at(p + digits);
            std::size_t fraction = 0;
            if (after == '.') fraction = run(s, p + digits + 1, isDigit);
            // The point is not a word byte, so 12.5 has a word run of 2 and a decimal length of 4.
            // Without a digit after the point, 12. yields NUMBER 12 and leaves the point for the
            // next call.
            if (fraction > 0 && digits + 1 + fraction >= len) {
                len = digits + 1 + fraction;
                kind = FormulaToken::NUMBER;
            } else if ((after == 'M' || after == 'D') && digits + 1 == word) {
                kind = after == 'M' ? FormulaToken::MONTHS : FormulaToken::DAYS;
            } else if (digits == word) {
                kind = FormulaToken::NUMBER;
            }
        } else {
            for (const Keyword& k : kKeywords) {
                // The comparison is case-sensitive: si stays a WORD.
                if (std::strlen(k.text) == word && s.compare(p, word, k.text) == 0) {
                    kind = k.kind;
                    break;
                }
            }
        }
    } else if (c == '#') {
        const std::size_t digits = run(s, p + 1, isDigit);
        if (digits > 0) {
            const unsigned char after = at(p + 1 + digits);
            // Unlike the bare form, what follows the suffix is not checked: #12Mx gives MONTHS
            // #12M, then WORD x.
            if (after == 'M' || after == 'D') {
                len = digits + 2;
                kind = after == 'M' ? FormulaToken::MONTHS : FormulaToken::DAYS;
            } else {
                len = digits + 1;
                kind = FormulaToken::VARIABLE;
            }
        } else if (at(p + 1) == 'A') {
            len = 2;
            kind = FormulaToken::VARIABLE;
        }
    } else if (c == '"') {
        // A quoted text runs to the next unescaped quote; a backslash takes
        // the following byte with it unless that is a line feed or the end.
        std::size_t q = p + 1;
        bool closed = false;
        while (q < s.size()) {
            const unsigned char b = static_cast<unsigned char>(s[q]);
            if (b == '"') {
                closed = true;
                break;
            }
            if (b == '\\') {
                if (q + 1 >= s.size() || s[q + 1] == '\n') break;
                q += 2;
            } else {
                ++q;
            }
        }
        // The token keeps its quotes and backslashes. Without a closing quote, len stays 1 and the
        // kind OTHER, so only the quote is consumed and scanning resumes right after it.
        if (closed) {
            len = q + 1 - p;
            kind = FormulaToken::WORD;
        }
    } else {
        switch (c) {
        case '=': kind = FormulaToken::COMPARE; break;
        case '<':
            kind = FormulaToken::COMPARE;
            // Two-character operators must be adjacent: <= is one COMPARE, while < = gives two.
            if (at(p + 1) == '=' || at(p + 1) == '>') len = 2;
            break;
        case '>':
            kind = FormulaToken::COMPARE;
            if (at(p + 1) == '=') len = 2;
            break;
        case '+': kind = FormulaToken::PLUS; break;
        case '-': kind = FormulaToken::MINUS; break;
        case '*': kind = FormulaToken::TIMES; break;
        case '/': kind = FormulaToken::DIVIDE; break;
        case ';': kind = FormulaToken::SEMICOLON; break;
        case ',': kind = FormulaToken::COMMA; break;
        case '(': kind = FormulaToken::LPAREN; break;
        case ')': kind = FormulaToken::RPAREN; break;
        default: break;
        }
    }

    // len is at least 1 on every path, so each call that finds a token advances and a loop until
    // END terminates.
    token_.assign(s, p, len);
    pos_ = p + len;
    return kind;
}
