/*
 * Decodes an expression by mutual recursion over the token cursor: decode_rule counts the call,
 * decode_rule_at_depth picks the method for the production number, and that method calls
 * decode_rule again for its parts. A rule that succeeds leaves the cursor behind its tokens and
 * hands its own action to store last, which forwards it only in record mode. A rule that fails may
 * leave the cursor anywhere, so a caller with an alternative has to save and restore it. Recorded
 * actions are not withdrawn here, so choices are settled by lookahead or by a pass with record
 * false before the chosen rule is decoded again.
 */
#include "token_syntax_decoder.h"

#include <cstddef>

#include "xpath_errors.h"
#include "xpath_lexical.h"

namespace XPathEngine {

bool token_syntax_decoder::decode_rule(int rule, bool record) {
    // All attempts spend from one budget, and path_expr decodes a filter expression twice, so each
    // nesting level roughly doubles the count. Counting from zero at rule 14, a number inside
    // eight pairs of parentheses takes 7154 decodings and fits, while nine pairs would need 14322
    // and throw.
    if (++rule_count_ > max_rule_decodings) throw syntax_overflow();
    if (depth_ >= max_rule_depth) throw syntax_overflow();
    // Paired with the decrement after the call, so depth_ is the length of the current chain of
    // nested rules and not a total. One pair of parentheses adds twelve levels: from rule 15
    // through 14, 21 to 27, 18, 19 and 20 to the next 15.
    ++depth_;
    bool ok = decode_rule_at_depth(rule, record);  // an exception ends the whole decoding
    --depth_;
    return ok;
}

bool token_syntax_decoder::decode_rule_at_depth(int rule, bool record) {
    switch (rule) {
        case 1: return location_path(record);
        case 2: return absolute_location_path(record);
        case 3: return relative_location_path(record);
        case 4: return step(record);
        case 5: return axis_specifier(record);
        case 6: return axis_name(record);
        case 7: return node_test(record);
        case 8: return predicate(record);
        // Rules 9 and 17 are a plain expression followed by an action of their own, which marks it
        // as the content of a predicate or as one function argument.
        case 9:
            if (!decode_rule(14, record)) return false;
            store(record, 9, 0);
            return true;
        case 10: return abbreviated_absolute_location_path(record);
        case 12: return abbreviated_step(record);
        case 14: return expr(record);
        case 15: return primary_expr(record);
        case 16: return function_call(record);
        case 17:
            if (!decode_rule(14, record)) return false;
            store(record, 17, 0);
            return true;
        case 18: return union_expr(record);
        case 19: return path_expr(record);
        case 20: return filter_expr(record);
        case 21:
        case 22:
        case 23:
        case 24:
        case 25:
        case 26: return operator_chain(rule, record);
        case 27: return unary_expr(record);
        case 36: return variable_reference(record);
        case 37: return name_test(record);
        case 206: return qname(record);
        default:
            store(record, 0, 0);
            return false;
    }
}

void token_syntax_decoder::store(bool record, int rule, int sub, int ref, const std::string& literal) {
    if (record) store_action(rule, sub, ref, literal);
}

// The cursor goes back after a success too, so the caller must decode the rule again to consume
// its tokens.
bool token_syntax_decoder::trial(int rule) {
    position saved = save();
    bool ok = decode_rule(rule, false);
    restore(saved);
    return ok;
}

// On false the cursor has already run to the end of the input and is not put back.
bool token_syntax_decoder::skip_tokens(int count) {
    for (int i = 0; i < count; ++i) {
        if (at_end()) return false;
        advance();
    }
    return true;
}

bool token_syntax_decoder::location_path(bool record) {
    int c = current_class();
    if (c == lex_null) return false;
    if (c == lex_slash || c == lex_2_slash) {
        if (!decode_rule(2, record)) return false;
        store(record, 1, 28);
    } else {
        if (!decode_rule(3, record)) return false;
        store(record, 1, 27);
    }
    return true;
}

bool token_syntax_decoder::absolute_location_path(bool record) {
    // Taken before any part is stored, so the ref of the final action is the index at which the
    // actions of this path begin.
    int start = get_action_count();
    if (current_class() == lex_slash) {
        advance();
        // A lone "/" is a complete path: at the end of the input rule 3 fails in the trial and
        // variant 1 is recorded. Decoding rule 3 without the trial would reject it.
        if (trial(3)) {
            if (!decode_rule(3, record)) return false;
            store(record, 2, 0, start);
        } else {
            store(record, 2, 1, start);
        }
        return true;
    }
    if (current_class() == lex_2_slash) {
        if (!decode_rule(10, record)) return false;
        store(record, 2, 2, start);
        return true;
    }
    return false;
}

// Right-recursive: the rest of the path is another rule 3, and the action for the separator
// follows both sides. For "a/b" on an empty action list, step a stores actions 0 to 6 and step b 7
// to 13; then come variant 5 with ref 7 and variant 3 with ref 0.
bool token_syntax_decoder::relative_location_path(bool record) {
    int start = get_action_count();
    if (!decode_rule(4, record)) return false;
    // Kept in a variable because the cursor is past the separator when the variant is chosen.
    int c = current_class();
    if (c == lex_slash || c == lex_2_slash) {
        advance();
        if (!decode_rule(3, record)) return false;
        store(record, 3, c == lex_slash ? 3 : 4, start);
    } else {
        store(record, 3, 5, start);
    }
    return true;
}

bool token_syntax_decoder::step(bool record) {
    int c = current_class();
    if (c == lex_dot || c == lex_2_dot) {
        if (!decode_rule(12, record)) return false;
        store(record, 4, 6);
        return true;
    }
    if (!decode_rule(5, record)) return false;
    if (!decode_rule(7, record)) return false;
    int predicates = 0;
    // The trial keeps a malformed predicate from failing the whole step: the loop ends and the
    // bracket stays at the cursor.
    while (current_class() == lex_opening_bracket && trial(8)) {
        if (!decode_rule(8, record)) return false;
        ++predicates;
    }
    // The predicates have stored their actions by now, so ref tells a reader how many of them
    // belong to this step; "a[1][2]" gives 2.
    store(record, 4, 7, predicates);
    return true;
}

bool token_syntax_decoder::axis_specifier(bool record) {
    int c = current_class();
    if (c == lex_at) {
        advance();
        store(record, 5, 18);
        return true;
    }
    if (is_axis_name(c)) {
        if (!decode_rule(6, record)) return false;
        if (current_class() != lex_2_colon) return false;
        advance();
        store(record, 5, 19);
        return true;
    }
    // No axis is written, so no token is consumed, but an axis action is stored all the same: each
    // step that is not "." or ".." has a rule 5 action ahead of its node test.
    store(record, 13, 1);
    store(record, 5, 20);
    return true;
}

bool token_syntax_decoder::axis_name(bool record) {
    int c = current_class();
    if (!is_axis_name(c)) return false;
    advance();
    store(record, 6, 0, c);
    return true;
}

bool token_syntax_decoder::node_test(bool record) {
    int c = current_class();
    if (c == lex_processing_instruction) {
        // processing-instruction ( ) or processing-instruction ( literal ).
        if (class_ahead(2) == lex_closing_parenthesis) {
            if (!skip_tokens(3)) return false;
            store(record, 7, 30, lex_processing_instruction);
            return true;
        }
        if (!skip_tokens(2) || at_end()) return false;
        // Copied before the skip, because current_text follows the cursor.
        std::string literal = current_text();
        if (!skip_tokens(2)) return false;
        store(record, 7, 31, lex_processing_instruction, literal);
        return true;
    }
    if (c == lex_comment || c == lex_node || c == lex_text) {
        // The keyword and its two parentheses, which are not checked. Input
        // that ends before them is refused.
        if (!skip_tokens(3)) return false;
        store(record, 7, 29, c);
        return true;
    }
    if (!decode_rule(37, record)) return false;
    store(record, 7, 32);
    return true;
}

bool token_syntax_decoder::predicate(bool record) {
    // A bracket that is the last token is refused here, before the cursor moves.
    if (current_class() != lex_opening_bracket || class_ahead(1) == lex_null) return false;
    advance();
    if (!decode_rule(9, record)) return false;
    if (current_class() != lex_closing_bracket) return false;
    advance();
    store(record, 8, 0);
    return true;
}

bool token_syntax_decoder::abbreviated_absolute_location_path(bool record) {
    if (current_class() != lex_2_slash) return false;
    advance();
    if (!decode_rule(3, record)) return false;
    store(record, 10, 0);
    return true;
}

bool token_syntax_decoder::abbreviated_step(bool record) {
    int c = current_class();
    if (c != lex_dot && c != lex_2_dot) return false;
    advance();
    store(record, 12, c == lex_dot ? 0 : 1);
    return true;
}

bool token_syntax_decoder::expr(bool record) {
    if (at_end()) return false;
    if (!decode_rule(21, record)) return false;
    store(record, 14, 0);
    return true;
}

bool token_syntax_decoder::primary_expr(bool record) {
    switch (current_class()) {
        case lex_dollar:
            if (!decode_rule(36, record)) return false;
            store(record, 15, 8);
            return true;
        case lex_opening_parenthesis:
            advance();
            // Parentheses start again at rule 14, so even the loosest operator may appear inside
            // them and is applied before the ones outside.
            if (!decode_rule(14, record)) return false;
            if (current_class() != lex_closing_parenthesis) return false;
            advance();
            store(record, 15, 9);
            return true;
        case lex_number: {
            std::string text = current_text();
            advance();
            store(record, 15, 11, 0, text);
            return true;
        }
        case lex_literal: {
            std::string text = current_text();
            advance();
            store(record, 15, 10, 0, text);
            return true;
        }
        default:
            // No other token opens a primary expression, so this must be a function call. A plain
            // name such as "a" fails there for want of a parenthesis, which sends path_expr on to
            // rule 1.
            if (!decode_rule(16, record)) return false;
            store(record, 15, 12);
            return true;
    }
}

bool token_syntax_decoder::function_call(bool record) {
    int c = current_class();
    // These four words have token classes of their own, so qname would refuse them; the actions
    // stored here are those of an unprefixed qname. Since path_expr tries a filter expression
    // first, "text()" at the start of an expression becomes a function call, while in "a/text()"
    // it is a node test.
    if (c >= lex_processing_instruction && c <= lex_text) {
        std::string name = current_text();
        advance();
        store(record, 208, 0, 0, name);
        store(record, 206, 17);
    } else if (!decode_rule(206, record)) {
        return false;
    }
    if (current_class() != lex_opening_parenthesis) return false;
    advance();
    if (current_class() == lex_closing_parenthesis) {
        advance();
        store(record, 16, 0);
        return true;
    }
    int arguments = 0;
    for (;;) {
        if (!decode_rule(17, record)) return false;
        ++arguments;
        if (current_class() == lex_comma) {
            advance();
        } else if (current_class() == lex_closing_parenthesis) {
            advance();
            break;
        } else {
            return false;
        }
    }
    // The count tells a reader how many rule 17 actions belong to this call: "f(1, 2)" records
    // variant 1 with ref 2, "f()" variant 0.
    store(record, 16, 1, arguments);
    return true;
}

// Recurses on the right, so "a|b|c" groups as a|(b|c). The last operand records variant 36, and
// each "|" then adds a variant 37 on the way out.
bool token_syntax_decoder::union_expr(bool record) {
    if (!decode_rule(19, record)) return false;
    if (current_class() == lex_or_char) {
        advance();
        if (!decode_rule(18, record)) return false;
        store(record, 18, 37);
    } else {
        store(record, 18, 36);
    }
    return true;
}

// Chooses between a filter expression, a filter expression followed by a path, and a plain
// location path. The choice shows only after several tokens ("f(x)/a" against "a/b"), so the first
// pass runs with record false; recording it directly would leave the actions of a failed attempt
// in the list.
bool token_syntax_decoder::path_expr(bool record) {
    position start = save();
    if (decode_rule(20, false)) {
        int c = current_class();
        if (c == lex_slash || c == lex_2_slash) {
            advance();
            bool path = decode_rule(3, false);
            restore(start);
            if (path) {
                // Both parts were just accepted from the same position, so this pass repeats them
                // with recording on. The separator is stepped over unchecked, since c already
                // holds its class.
                if (!decode_rule(20, record)) return false;
                advance();
                if (!decode_rule(3, record)) return false;
                store(record, 19, c == lex_slash ? 23 : 24);
                return true;
            }
        } else {
            restore(start);
            if (!decode_rule(20, record)) return false;
            store(record, 19, 22);
            return true;
        }
    }
    // Reached when no filter expression fits or when no relative path follows its separator. The
    // failed attempt may have moved the cursor, so it has to go back before rule 1 reads the same
    // tokens.
    restore(start);
    if (!decode_rule(1, record)) return false;
    store(record, 19, 21);
    return true;
}

bool token_syntax_decoder::filter_expr(bool record) {
    if (!decode_rule(15, record)) return false;
    if (current_class() == lex_opening_bracket) {
        if (!decode_rule(8, record)) return false;
        store(record, 20, 26);
    } else {
        store(record, 20, 25);
    }
    return true;
}

namespace {

// One operator of a precedence level: its token class, the variant recorded
// for the first operator of a chain and the one for each further operator.
struct chain_operator {
    int lex;
    int first;
    int further;
};

// A precedence level: its rule, the rule of its operands, the variant
// recorded when no operator follows the first operand, and its operators.
struct chain_level {
    int rule;
    int operand;
    int alone;
    const chain_operator* operators;
    int operator_count;
};

const chain_operator kOr[] = {{lex_or, 44, 45}};
const chain_operator kAnd[] = {{lex_and, 47, sub_and_chain}};
const chain_operator kEquality[] = {{lex_equal, 33, sub_equal_chain},
                                    {lex_not_equal, 34, sub_not_equal_chain}};
const chain_operator kRelational[] = {{lex_less_than, 49, sub_less_chain},
                                      {lex_greater_than, 50, sub_greater_chain},
                                      {lex_less_or_equal, 51, sub_less_equal_chain},
                                      {lex_greater_or_equal, 52, sub_greater_equal_chain}};
const chain_operator kAdditive[] = {{lex_plus, 39, 41}, {lex_minus, 40, 42}};
const chain_operator kMultiplicative[] = {{lex_star, 56, sub_multiply_chain},
                                          {lex_div, 57, sub_div_chain},
                                          {lex_mod, 58, sub_mod_chain}};

// N comes from the array itself, so the operator count follows when a row is added to a table.
template <std::size_t N>
constexpr chain_level make_level(int rule, int operand, int alone, const chain_operator (&operators)[N]) {
    return chain_level{rule, operand, alone, operators, static_cast<int>(N)};
}

// Rules 21 (OrExpr) to 26 (MultiplicativeExpr), in that order.
const chain_level kChainLevels[] = {
    make_level(21, 22, 43, kOr),
    make_level(22, 23, 46, kAnd),
    make_level(23, 24, 35, kEquality),
    make_level(24, 25, 48, kRelational),
    make_level(25, 26, 38, kAdditive),
    make_level(26, 27, 55, kMultiplicative),
};

// A null result is what ends the loop in operator_chain: the token belongs to a looser level or
// closes the expression.
const chain_operator* find_operator(const chain_level& level, int lex) {
    for (int i = 0; i < level.operator_count; ++i) {
        if (level.operators[i].lex == lex) return &level.operators[i];
    }
    return nullptr;
}

}  // namespace

bool token_syntax_decoder::operator_chain(int rule, bool record) {
    // Indexed by rule number, so the table rows must stay in order from 21 to 26, the only values
    // decode_rule_at_depth passes in.
    const chain_level& chain = kChainLevels[rule - 21];
    if (!decode_rule(chain.operand, record)) return false;
    bool any = false;
    // Iterates instead of recursing, which makes the operators group from the left. "1 + 2 - 3"
    // stores operand 1, operand 2, variant 39, operand 3 and then variant 42, because "-" is the
    // second operator of the chain; as the first it would be 40.
    while (const chain_operator* op = find_operator(chain, current_class())) {
        advance();
        if (!decode_rule(chain.operand, record)) return false;
        store(record, chain.rule, any ? op->further : op->first);
        any = true;
    }
    if (!any) store(record, chain.rule, chain.alone);
    return true;
}

// The sign binds tighter than the binary operators but looser than "|": "-a + b" negates only a,
// and "-a|b" negates the union. Each further sign is one more nested rule 27, which is why the
// depth cap matters here.
bool token_syntax_decoder::unary_expr(bool record) {
    if (current_class() == lex_minus) {
        advance();
        if (!decode_rule(27, record)) return false;
        store(record, 27, 54);
        return true;
    }
    if (!decode_rule(18, record)) return false;
    store(record, 27, 53);
    return true;
}

bool token_syntax_decoder::variable_reference(bool record) {
    if (current_class() != lex_dollar || class_ahead(1) == lex_null) return false;
    advance();
    if (!decode_rule(206, record)) return false;
    store(record, 36, 0);
    return true;
}

bool token_syntax_decoder::name_test(bool record) {
    int c = current_class();
    if (c == lex_null) return false;
    // A "*" in operand position is consumed here before an operator chain sees it, so in "* * 2"
    // the first is a name test and the second a multiplication.
    if (c == lex_star) {
        advance();
        store(record, 37, 13);
        return true;
    }
    // All three tokens are known from looking ahead, so the skip cannot run out of input and its
    // result is not needed.
    if (c == lex_ncname && class_ahead(1) == lex_colon && class_ahead(2) == lex_star) {
        skip_tokens(3);
        store(record, 37, 14);
        return true;
    }
    if (c == lex_ncname) {
        if (!decode_rule(206, record)) return false;
        store(record, 37, 15);
        return true;
    }
    // Any other token is left for the rules above, which then fail or stop
    // at it.
    return true;
}

bool token_syntax_decoder::qname(bool record) {
    if (current_class() != lex_ncname) return false;
    if (class_ahead(1) == lex_colon) {
        // After a colon a second name is required; the rule fails instead of accepting the prefix
        // alone as a name.
        if (class_ahead(2) != lex_ncname) return false;
        std::string prefix = current_text();
        advance();
        advance();
        std::string local = current_text();
        advance();
        store(record, 207, 0, 0, prefix);
        store(record, 208, 0, 0, local);
        // Variant 16 says that a prefix action (207) stands before the local name (208); variant
        // 17 says there is only the local name.
        store(record, 206, 16);
        return true;
    }
    std::string name = current_text();
    advance();
    store(record, 208, 0, 0, name);
    store(record, 206, 17);
    return true;
}

}  // namespace XPathEngine
