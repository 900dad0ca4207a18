/*
 * Classifies single bytes and whole words for the scanner and gives each class code a printable
 * name. One table serves both purposes: lex_name indexes it by code, and keyword_code searches its
 * tail for the spelling of a word. The order of the table therefore has to match the numbering of
 * the class codes.
 */
#include "xpath_lexical.h"

#include <cstring>

namespace XPathEngine {

namespace {

// From "or" to "text" the entries are the exact keyword spellings that keyword_code compares with,
// so rewording one changes what is recognised.
const char* const kNames[] = {
    "null", "<small>none</small>", "space", "digit", "base char", "extender", "slash", "at",
    "dot", "minus", "under", "colon", "semi colon", "double quote", "simple quote", "dollar",
    "opening parenthesis", "closing parenthesis", "star", "plus", "comma", "less than",
    "greater than", "equal", "opening bracket", "closing bracket", "or character (|)",
    "exclamation (!)", "NCName", "Number", "literal", "::", "//", "..", "!=", "<=", ">=", "or",
    "and", "mod", "div", "ancestor", "ancestor-or-self", "attribute", "child", "descendant",
    "descendant-or-self", "following", "following-sibling", "namespace", "parent", "preceding",
    "preceding-sibling", "self", "processing-instruction", "comment", "node", "text"};

constexpr int kNameCount = static_cast<int>(sizeof(kNames) / sizeof(kNames[0]));
// Catches a missing or extra name at compile time, but not two swapped ones.
static_assert(kNameCount == 58, "one name per class code");

}  // namespace

int byte_class(unsigned char b) {
    if (b == 0) return lex_null;
    if (b == '\t' || b == '\n' || b == '\r' || b == ' ') return lex_space;
    if (b >= '0' && b <= '9') return lex_digit;
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) return lex_base_char;
    // The remaining bytes above 127, apart from 183, end up as lex_none.
    if (b >= 192 && b != 215 && b != 247) return lex_base_char;
    if (b == 183) return lex_extender;
    switch (b) {
        case '/': return lex_slash;
        case '@': return lex_at;
        case '.': return lex_dot;
        case '-': return lex_minus;
        case '_': return lex_under;
        case ':': return lex_colon;
        case ';': return lex_semi_colon;
        case '"': return lex_double_quote;
        case '\'': return lex_simple_quote;
        case '$': return lex_dollar;
        case '(': return lex_opening_parenthesis;
        case ')': return lex_closing_parenthesis;
        case '*': return lex_star;
        case '+': return lex_plus;
        case ',': return lex_comma;
        case '<': return lex_less_than;
        case '>': return lex_greater_than;
        case '=': return lex_equal;
        case '[': return lex_opening_bracket;
        case ']': return lex_closing_bracket;
        case '|': return lex_or_char;
        case '!': return lex_exclamation;
        default: return lex_none;
    }
}

const char* lex_name(int code) {
    if (code < 0 || code >= kNameCount) return "???";
    return kNames[code];
}

// The word is passed with its length and need not end in a zero byte. Comparing lengths first
// keeps "order" from matching "or".
int keyword_code(const char* word, std::size_t length, int next_class) {
    for (int code = lex_or; code <= lex_text; ++code) {
        const char* name = kNames[code];
        if (std::strlen(name) == length && std::memcmp(name, word, length) == 0) {
            // "text" is a keyword only in front of "("; elsewhere it stays an ordinary name, so
            // "a/text" selects elements called text.
            if (code == lex_text && next_class != lex_opening_parenthesis) return lex_ncname;
            return code;
        }
    }
    return lex_ncname;
}

// Relies on the axis codes being contiguous from ancestor to self.
bool is_axis_name(int code) { return code >= lex_ancestor && code <= lex_self; }

}  // namespace XPathEngine
