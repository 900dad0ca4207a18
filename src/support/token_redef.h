// The token list of an xpath_stream after scanning: drops blanks, fuses the
// two-character operators and then decodes the whole expression, sending
// every action to the stream that owns it.

#ifndef TARNEL_SUPPORT_TOKEN_REDEF_H
#define TARNEL_SUPPORT_TOKEN_REDEF_H

#include <string>

#include "token_syntax_decoder.h"

namespace XPathEngine {

class xpath_stream;

class token_redef : public token_syntax_decoder {
public:
    // `owner` receives the actions and must outlive this list.
    explicit token_redef(xpath_stream* owner) : owner_(owner) {}
    ~token_redef() override = default;

    int store_action(int rule, int sub, int ref, const std::string& literal) override;
    int get_action_count() const override;

    // Removes blanks (except one that ends the text) and fuses "//", "..",
    // "::", "<=", ">=" and "!=" when their two characters are adjacent.
    // Runs once per list: a second pass would fuse operators that blanks
    // kept apart in the text («< =»), so a repeated computation would read
    // other tokens than the first.
    void redefine();

    // Redefines, then decodes an Expr from the first token in record mode.
    // Throws syntax_error("main level") when the expression does not decode
    // and syntax_overflow when decoding takes too many rule decodings.
    // Tokens after a complete expression are ignored.
    void decode();

private:
    xpath_stream* owner_;
    bool redefined_ = false;
};

}  // namespace XPathEngine

#endif  // TARNEL_SUPPORT_TOKEN_REDEF_H
