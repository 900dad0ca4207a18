/*
 * Steps a cursor through a private copy of the text, up to its terminating zero.
 */
#include "byte_stream.h"

namespace XPathEngine {

byte_stream::byte_stream(const char* text) : text_(text ? text : ""), more_(!text_.empty()) {}

void byte_stream::advance() {
    if (!more_) return;
    ++cursor_;
    if (cursor_ >= text_.size()) more_ = false;
}

}  // namespace XPathEngine
