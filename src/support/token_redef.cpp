/*
 * Readies the scanned tokens for the grammar and starts the decoding. decode() has redefine() drop
 * spaces and fuse operator pairs in place, then applies rule 14 from the first token; recorded
 * actions go to the owner.
 */
#include "token_redef.h"

#include <iterator>

#include "xpath_errors.h"
#include "xpath_lexical.h"
#include "xpath_stream.h"

namespace XPathEngine {

int token_redef::store_action(int rule, int sub, int ref, const std::string& literal) {
    return owner_->store_action(rule, sub, ref, literal);
}

int token_redef::get_action_count() const { return owner_->get_action_count(); }

namespace {

// The class of the fused operator of two adjacent tokens, or 0.
int fused_class(int first, int second) {
    // A fused class starts no further pair, so "///" becomes "//" and "/".
    if (first == lex_slash && second == lex_slash) return lex_2_slash;
    if (first == lex_dot && second == lex_dot) return lex_2_dot;
    if (first == lex_colon && second == lex_colon) return lex_2_colon;
    if (first == lex_less_than && second == lex_equal) return lex_less_or_equal;
    if (first == lex_greater_than && second == lex_equal) return lex_greater_or_equal;
    if (first == lex_exclamation && second == lex_equal) return lex_not_equal;
    return 0;
}

}  // namespace

void token_redef::redefine() {
    // A second pass could change the result: "< =" loses its space but stays two tokens, which a
    // new pass would find adjacent and fuse.
    if (redefined_) return;
    redefined_ = true;
    auto current = tokens_.begin();
    while (current != tokens_.end()) {
        auto successor = std::next(current);
        if (successor == tokens_.end()) break;  // the last token stays as it is
        if (current->lex == lex_space) {
            current = tokens_.erase(current);
            continue;
        }
        int fused = fused_class(current->lex, successor->lex);
        if (fused != 0) {
            current->lex = fused;
            current->text += successor->text;
            tokens_.erase(successor);
            continue;  // the fused token is passed over on the next round
        }
        ++current;
    }
}

void token_redef::decode() {
    redefine();
    // Must follow redefine(), which may erase the token under the cursor.
    rewind();
    reset_rule_count();
    if (!decode_rule(14, true)) throw syntax_error("main level");
}

}  // namespace XPathEngine
