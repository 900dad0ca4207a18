/*
 * Splits the bytes of an XPath expression into tokens with a small state machine and appends them
 * to the token_redef that the stream owns. The scanner moves through the byte_stream cursor one
 * byte at a time and chooses its state by byte class. The scan starts at the cursor and stops at
 * the null byte, so it has to run before the tokens are decoded.
 */
#include "xpath_stream.h"

#include "xpath_lexical.h"

namespace XPathEngine {

// token_redef receives this stream while the derived object does not exist yet, so its constructor
// must not call store_action, which is still pure virtual here.
xpath_stream::xpath_stream(const char* expression)
    : byte_stream(expression), tokens_(new token_redef(this)) {}

xpath_stream::~xpath_stream() = default;

void xpath_stream::tokenize() {
    enum { start, name, number, single_quoted, double_quoted } state = start;
    std::size_t begin = 0;  // first byte of the token being scanned
    bool dot_seen = false;
    const std::string& bytes = text();
    for (;;) {
        unsigned char byte = current();
        int lex = byte_class(byte);
        switch (state) {
            case start:
                if (lex == lex_null) return;
                if (lex == lex_digit) {
                    begin = position();
                    dot_seen = false;
                    state = number;
                } else if (lex == lex_base_char || lex == lex_under) {
                    begin = position();
                    state = name;
                } else if (lex == lex_dot && byte_class(next()) == lex_digit) {
                    // The digit test keeps a lone "." or ".." out of the numbers. The leading dot
                    // uses up the one allowed, so ".5.2" scans as ".5" and ".2".
                    begin = position();
                    dot_seen = true;
                    state = number;
                } else if (lex == lex_double_quote) {
                    // Skips the opening quote, so the literal's text carries no quotes.
                    begin = position() + 1;
                    state = double_quoted;
                } else if (lex == lex_simple_quote) {
                    begin = position() + 1;
                    state = single_quoted;
                } else {
                    // Takes one byte per token, so "//" leaves here as two.
                    tokens_->append(lex, std::string(1, static_cast<char>(byte)));
                }
                advance();
                break;
            case name:
                if (lex == lex_digit || lex == lex_base_char || lex == lex_extender ||
                    lex == lex_dot || lex == lex_minus || lex == lex_under) {
                    advance();
                } else {
                    std::size_t length = position() - begin;
                    // The byte after the name goes to keyword_code by its class and is not
                    // consumed; start reads it again, or "a/b" would lose its slash.
                    tokens_->append(keyword_code(bytes.data() + begin, length, lex),
                                    bytes.substr(begin, length));
                    state = start;
                }
                break;
            case number:
                if (lex == lex_digit || (lex == lex_dot && !dot_seen)) {
                    if (lex == lex_dot) dot_seen = true;
                    advance();
                } else {
                    tokens_->append(lex_number, bytes.substr(begin, position() - begin));
                    state = start;
                }
                break;
            case single_quoted:
            case double_quoted: {
                if (lex == lex_null) return;  // unterminated: dropped
                int quote = state == single_quoted ? lex_simple_quote : lex_double_quote;
                if (lex == quote) {
                    tokens_->append(lex_literal, bytes.substr(begin, position() - begin));
                    state = start;
                }
                advance();
                break;
            }
        }
    }
}

}  // namespace XPathEngine
