// The stack of values on which the XPath evaluator computes. Every value
// pushed takes the stack's order root (the base node of the evaluation), so
// node sets sort under it. Reading or popping an empty stack throws
// execution_error and leaves the stack as it was.

#ifndef TARNEL_SUPPORT_RESULT_STACK_H
#define TARNEL_SUPPORT_RESULT_STACK_H

#include <cstdint>
#include <string>
#include <vector>

#include "xpath_value.h"

namespace XPathEngine {

class result_stack {
public:
    explicit result_stack(const TiXmlNode* order_root = nullptr) : order_root_(order_root) {}

    void set_order_root(const TiXmlNode* root) { order_root_ = root; }

    void push(const xpath_value& value);
    void push_bool(bool flag) { push(xpath_value::from_bool(flag)); }
    void push_int(std::int64_t integer) { push(xpath_value::from_int(integer)); }
    void push_double(double number) { push(xpath_value::from_double(number)); }
    void push_string(const std::string& text) { push(xpath_value::from_string(text)); }
    void push_node_set(const node_list& nodes) { push(xpath_value::from_nodes(nodes)); }

    unsigned count() const { return static_cast<unsigned>(values_.size()); }
    xpath_value& top();
    void pop();
    void pop(unsigned n);
    void clear() { values_.clear(); }

    // Read the top converted to that kind, then pop it.
    xpath_value pop_value();
    bool pop_bool();
    std::int64_t pop_int();
    std::string pop_string();
    // The top's node set whatever its kind (empty unless a node set).
    node_list pop_node_set();

private:
    std::vector<xpath_value> values_;
    const TiXmlNode* order_root_;
};

}  // namespace XPathEngine

#endif  // TARNEL_SUPPORT_RESULT_STACK_H
