// Exceptions of the XPath engine. They travel only inside the engine:
// xpath_processor catches every one of them and turns it into its error
// state, so no caller of the query interface ever sees them.

#ifndef TARNEL_SUPPORT_XPATH_ERRORS_H
#define TARNEL_SUPPORT_XPATH_ERRORS_H

#include <exception>
#include <string>

namespace XPathEngine {

// The expression does not fit the grammar. The only message used is
// "main level".
class syntax_error : public std::exception {
public:
    explicit syntax_error(const std::string& message) : message_(message.substr(0, 200)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// Decoding needed more rule decodings than the decoder allows; bounds the
// work of the backtracking decoder on pathological input.
class syntax_overflow : public std::exception {
public:
    const char* what() const noexcept override { return "syntax overflow"; }
};

// Codes of execution_error: which check failed. Kept for debugging only;
// the engine never reads them back.
enum execution_code {
    exec_wrong_rule = 1,    // the action at the cursor is not the one expected
    exec_no_action,         // the cursor left the action list
    exec_not_executable,    // a rule or variant without execution
    exec_empty_stack,       // a value was needed and the stack is empty
    exec_not_node_set,      // a node set was required
    exec_bad_function,      // unknown function, wrong arguments or no context
    exec_zero_divisor,      // div or mod by zero
    exec_overflow,          // an integer result or conversion out of range
    exec_no_root,           // the base node is missing or has no parent
    exec_not_yet = -2       // a refused feature (see error_not_yet)
};

// Any failure while executing the actions of an expression.
class execution_error : public std::exception {
public:
    explicit execution_error(int code) : code_(code) {}
    int code() const { return code_; }
    const char* what() const noexcept override { return "execution error"; }

private:
    int code_;
};

// A feature the engine refuses: the namespace and processing-instruction
// axes, a prefixed "*" name test, and "=" or "!=" between two node sets.
class error_not_yet : public execution_error {
public:
    error_not_yet() : execution_error(exec_not_yet) {}
};

}  // namespace XPathEngine

#endif  // TARNEL_SUPPORT_XPATH_ERRORS_H
