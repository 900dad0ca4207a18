// The front end of the XPath engine: scans the bytes of one expression into
// tokens and decodes them into actions, which a concrete stream (the query
// object, xpath_processor) keeps through store_action.

#ifndef TARNEL_SUPPORT_XPATH_STREAM_H
#define TARNEL_SUPPORT_XPATH_STREAM_H

#include <memory>
#include <string>

#include "byte_stream.h"
#include "token_redef.h"

namespace XPathEngine {

class xpath_stream : public byte_stream {
public:
    // A null text reads as the empty expression (which fails to decode).
    explicit xpath_stream(const char* expression);
    ~xpath_stream() override;

    // Appends one action; returns the new number of actions.
    virtual int store_action(int rule, int sub, int ref, const std::string& literal) = 0;
    virtual int get_action_count() const = 0;

    // Scans the rest of the bytes and appends their tokens. An unterminated
    // literal yields no token; nothing else is refused here.
    void tokenize();

    // The scanned tokens; decode() runs the syntax decoder over them.
    token_redef& tokens() { return *tokens_; }
    const token_redef& tokens() const { return *tokens_; }

private:
    std::unique_ptr<token_redef> tokens_;
};

}  // namespace XPathEngine

#endif  // TARNEL_SUPPORT_XPATH_STREAM_H
