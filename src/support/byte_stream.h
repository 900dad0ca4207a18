// The bytes of one XPath expression with a read cursor: the input of the
// scanner (xpath_stream::tokenize). It keeps its own copy of the text, so
// the caller's buffer need not outlive it.

#ifndef TARNEL_SUPPORT_BYTE_STREAM_H
#define TARNEL_SUPPORT_BYTE_STREAM_H

#include <cstddef>
#include <string>

namespace XPathEngine {

class byte_stream {
public:
    // A null text reads as the empty text.
    explicit byte_stream(const char* text);
    virtual ~byte_stream() = default;

    byte_stream(const byte_stream&) = delete;
    byte_stream& operator=(const byte_stream&) = delete;

    // The byte at the cursor; the terminating zero once everything is read.
    unsigned char current() const { return static_cast<unsigned char>(text_[cursor_]); }
    // The byte after the cursor, or zero at the end.
    unsigned char next() const {
        return cursor_ < text_.size() ? static_cast<unsigned char>(text_[cursor_ + 1]) : 0;
    }
    // Moves one byte on; stays on the terminating zero at the end.
    void advance();
    // False once the cursor reached the terminating zero (at once for "").
    bool more() const { return more_; }
    std::size_t position() const { return cursor_; }
    // The expression text (without its terminating zero).
    const std::string& text() const { return text_; }

private:
    std::string text_;  // std::string keeps a terminating zero after size()
    std::size_t cursor_ = 0;
    bool more_;
};

}  // namespace XPathEngine

#endif  // TARNEL_SUPPORT_BYTE_STREAM_H
