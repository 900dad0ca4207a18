// The tokens of one XPath expression, in order, with the cursor that the
// syntax decoder moves over them. The end of the list plays the part of the
// "null" token (class 0) that marks the end of input.

#ifndef TARNEL_SUPPORT_TOKEN_LIST_H
#define TARNEL_SUPPORT_TOKEN_LIST_H

#include <list>
#include <string>

namespace XPathEngine {

struct token {
    int lex;           // lexical class code (xpath_lexical.h)
    std::string text;  // literals without their quotes
};

class token_list {
public:
    using position = std::list<token>::iterator;

    token_list();
    virtual ~token_list() = default;

    token_list(const token_list&) = delete;
    token_list& operator=(const token_list&) = delete;

    // Appends at the end of input.
    void append(int lex, const std::string& text);
    const std::list<token>& tokens() const { return tokens_; }

    // Cursor. At the end the current token reads as class 0 with empty text,
    // and advancing does nothing.
    void rewind() { cursor_ = tokens_.begin(); }
    bool at_end() const { return cursor_ == tokens_.end(); }
    int current_class() const { return at_end() ? 0 : cursor_->lex; }
    const std::string& current_text() const;
    // The class `ahead` tokens after the current one; 0 beyond the end.
    int class_ahead(int ahead) const;
    void advance() {
        if (!at_end()) ++cursor_;
    }
    position save() const { return cursor_; }
    void restore(position saved) { cursor_ = saved; }

protected:
    std::list<token> tokens_;
    position cursor_;
};

}  // namespace XPathEngine

#endif  // TARNEL_SUPPORT_TOKEN_LIST_H
