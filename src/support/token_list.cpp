/*
 * Reads tokens at and beyond the cursor without moving it; the end reads as class 0.
 */
#include "token_list.h"

namespace XPathEngine {

token_list::token_list() : cursor_(tokens_.end()) {}

void token_list::append(int lex, const std::string& text) { tokens_.push_back(token{lex, text}); }

const std::string& token_list::current_text() const {
    // Static because the function returns a reference, which must stay valid after the call.
    static const std::string empty;
    return at_end() ? empty : cursor_->text;
}

int token_list::class_ahead(int ahead) const {
    position p = cursor_;
    for (int i = 0; i < ahead; ++i) {
        if (p == tokens_.end()) return 0;
        ++p;
    }
    return p == tokens_.end() ? 0 : p->lex;
}

}  // namespace XPathEngine
