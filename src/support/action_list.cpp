/*
 * Stores decoded actions in a vector and hands them back by checked index.
 */
#include "action_list.h"

#include "xpath_errors.h"

namespace XPathEngine {

int action_list::add(int rule, int sub, int ref, const std::string& literal) {
    actions_.push_back(action{rule, sub, ref, literal});
    // One more than the index of the new action: the first add returns 1 for index 0.
    return count();
}

const action& action_list::at(int index) const {
    if (index < 0 || index >= count()) throw execution_error(exec_no_action);
    return actions_[static_cast<std::size_t>(index)];
}

void action_list::get(int index, int& rule, int& sub, int& ref, std::string& literal) const {
    const action& a = at(index);
    rule = a.rule;
    sub = a.sub;
    ref = a.ref;
    literal = a.literal;
}

}  // namespace XPathEngine
