/*
 * Keeps evaluation values in a vector whose back is the top; the typed pops read through top(),
 * which throws when there is nothing to read.
 */
#include "result_stack.h"

#include "xpath_errors.h"

namespace XPathEngine {

void result_stack::push(const xpath_value& value) {
    values_.push_back(value);
    // Set on the stored copy, so the caller's value keeps its own root.
    values_.back().set_order_root(order_root_);
}

xpath_value& result_stack::top() {
    if (values_.empty()) throw execution_error(exec_empty_stack);
    return values_.back();
}

void result_stack::pop() {
    if (values_.empty()) throw execution_error(exec_empty_stack);
    values_.pop_back();
}

void result_stack::pop(unsigned n) {
    for (unsigned i = 0; i < n; ++i) pop();
}

xpath_value result_stack::pop_value() {
    xpath_value value = top();
    values_.pop_back();
    return value;
}

bool result_stack::pop_bool() {
    // Converts before removing: if the conversion throws, the value is still on the stack.
    bool flag = top().to_bool();
    values_.pop_back();
    return flag;
}

std::int64_t result_stack::pop_int() {
    std::int64_t integer = top().to_int();
    values_.pop_back();
    return integer;
}

std::string result_stack::pop_string() {
    std::string text = top().to_string();
    values_.pop_back();
    return text;
}

node_list result_stack::pop_node_set() {
    node_list nodes = top().nodes();
    values_.pop_back();
    return nodes;
}

}  // namespace XPathEngine
