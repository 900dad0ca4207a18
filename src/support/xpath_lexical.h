// Lexical classes of the XPath scanner: the class of every byte, the names
// of the classes and the keyword table. Shared by the scanner, the
// redefinition pass and the syntax decoder; the tables are constant.

#ifndef TARNEL_SUPPORT_XPATH_LEXICAL_H
#define TARNEL_SUPPORT_XPATH_LEXICAL_H

#include <cstddef>

namespace XPathEngine {

// Class codes. 0-27 classify single bytes, 28-30 are scanned tokens, 31-36
// fused operators and 37-57 keywords.
enum lex_code {
    lex_null = 0,
    lex_none = 1,
    lex_space = 2,
    lex_digit = 3,
    lex_base_char = 4,
    lex_extender = 5,
    lex_slash = 6,
    lex_at = 7,
    lex_dot = 8,
    lex_minus = 9,
    lex_under = 10,
    lex_colon = 11,
    lex_semi_colon = 12,
    lex_double_quote = 13,
    lex_simple_quote = 14,
    lex_dollar = 15,
    lex_opening_parenthesis = 16,
    lex_closing_parenthesis = 17,
    lex_star = 18,
    lex_plus = 19,
    lex_comma = 20,
    lex_less_than = 21,
    lex_greater_than = 22,
    lex_equal = 23,
    lex_opening_bracket = 24,
    lex_closing_bracket = 25,
    lex_or_char = 26,
    lex_exclamation = 27,
    lex_ncname = 28,
    lex_number = 29,
    lex_literal = 30,
    lex_2_colon = 31,
    lex_2_slash = 32,
    lex_2_dot = 33,
    lex_not_equal = 34,
    lex_less_or_equal = 35,
    lex_greater_or_equal = 36,
    lex_or = 37,
    lex_and = 38,
    lex_mod = 39,
    lex_div = 40,
    lex_ancestor = 41,
    lex_ancestor_or_self = 42,
    lex_attribute = 43,
    lex_child = 44,
    lex_descendant = 45,
    lex_descendant_or_self = 46,
    lex_following = 47,
    lex_following_sibling = 48,
    lex_namespace = 49,
    lex_parent = 50,
    lex_preceding = 51,
    lex_preceding_sibling = 52,
    lex_self = 53,
    lex_processing_instruction = 54,
    lex_comment = 55,
    lex_node = 56,
    lex_text = 57
};

// The class of one byte; bytes above 127 are classified one by one as
// Latin-1, never combined into characters.
int byte_class(unsigned char byte);

// The name of a class code; "???" for any code outside 0-57.
const char* lex_name(int code);

// The class of a scanned word: the keyword it spells (37-57) or 28. "text"
// is a keyword only when the byte right after it is "(" (`next_class` 16).
int keyword_code(const char* word, std::size_t length, int next_class);

// True for the axis keywords, codes 41-53.
bool is_axis_name(int code);

}  // namespace XPathEngine

#endif  // TARNEL_SUPPORT_XPATH_LEXICAL_H
