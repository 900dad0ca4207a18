// Recursive-descent decoder of the XPath grammar over a token list. Each
// rule carries the production number of the XPath 1.0 grammar and, when
// decoded in record mode, stores one action after its parts (postfix), so
// the evaluator meets a parent before its children. Subclasses decide where
// the actions go.

#ifndef TARNEL_SUPPORT_TOKEN_SYNTAX_DECODER_H
#define TARNEL_SUPPORT_TOKEN_SYNTAX_DECODER_H

#include <string>

#include "token_list.h"

namespace XPathEngine {

// Variants recorded for the second and further operators of a chain at
// one precedence level («a and b and c», «2 * 3 * 4»). The first operator
// of a chain keeps its own variant; the evaluator takes the left operand
// of one of these from the chain so far.
enum chain_sub {
    sub_and_chain = 59,
    sub_equal_chain = 60,
    sub_not_equal_chain = 61,
    sub_less_chain = 62,
    sub_greater_chain = 63,
    sub_less_equal_chain = 64,
    sub_greater_equal_chain = 65,
    sub_multiply_chain = 66,
    sub_div_chain = 67,
    sub_mod_chain = 68
};

class token_syntax_decoder : public token_list {
public:
    // More rule decodings than this for one expression throw syntax_overflow.
    static constexpr int max_rule_decodings = 10000;
    // Rules nested deeper than this throw syntax_overflow too: the decoder
    // and the evaluator recurse once per level, and a long run of unary
    // minus signs would otherwise exhaust the stack within the first cap.
    static constexpr int max_rule_depth = 1000;

    ~token_syntax_decoder() override = default;

    // Appends one action; returns the new number of actions.
    virtual int store_action(int rule, int sub, int ref, const std::string& literal) = 0;
    virtual int get_action_count() const = 0;

    // Decodes `rule` at the cursor and moves the cursor over what it accepts.
    // With `record` false the rule is only tried: nothing is stored. Counts
    // every call (trials included) and throws syntax_overflow past either
    // cap.
    bool decode_rule(int rule, bool record);

protected:
    void reset_rule_count() {
        rule_count_ = 0;
        depth_ = 0;
    }

private:
    void store(bool record, int rule, int sub, int ref = 0, const std::string& literal = std::string());
    // Tries `rule` at the cursor and puts the cursor back.
    bool trial(int rule);
    // Skips `count` tokens; false when the input ends first.
    bool skip_tokens(int count);

    bool location_path(bool record);
    bool absolute_location_path(bool record);
    bool relative_location_path(bool record);
    bool step(bool record);
    bool axis_specifier(bool record);
    bool axis_name(bool record);
    bool node_test(bool record);
    bool predicate(bool record);
    bool abbreviated_absolute_location_path(bool record);
    bool abbreviated_step(bool record);
    bool expr(bool record);
    bool primary_expr(bool record);
    bool function_call(bool record);
    bool union_expr(bool record);
    bool path_expr(bool record);
    bool filter_expr(bool record);
    // Rules 21 to 26: an operand, then any number of the level's operators
    // each followed by an operand; the first operator records its own
    // variant, each further one its chain variant.
    bool operator_chain(int rule, bool record);
    bool unary_expr(bool record);
    bool variable_reference(bool record);
    bool name_test(bool record);
    bool qname(bool record);

    bool decode_rule_at_depth(int rule, bool record);

    int rule_count_ = 0;
    int depth_ = 0;
};

}  // namespace XPathEngine

#endif  // TARNEL_SUPPORT_TOKEN_SYNTAX_DECODER_H
