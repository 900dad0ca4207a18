// The actions that the syntax decoder records for one expression, in
// postfix order, with the cursor the evaluator moves from the last action
// towards the first. Owned by xpath_processor.

#ifndef TARNEL_SUPPORT_ACTION_LIST_H
#define TARNEL_SUPPORT_ACTION_LIST_H

#include <string>
#include <vector>

namespace XPathEngine {

struct action {
    int rule;             // grammar production
    int sub;              // variant of the rule
    int ref;              // a count, a class code or an action index; 0 when unused
    std::string literal;  // a name, number or literal text; empty when unused
};

class action_list {
public:
    // Appends one action; returns the new count.
    int add(int rule, int sub, int ref, const std::string& literal);
    // Copies out the action at `index`; throws execution_error when there
    // is none.
    void get(int index, int& rule, int& sub, int& ref, std::string& literal) const;
    const action& at(int index) const;

    int count() const { return static_cast<int>(actions_.size()); }
    int cursor() const { return cursor_; }
    void set_cursor(int index) { cursor_ = index; }

private:
    std::vector<action> actions_;
    int cursor_ = -1;
};

}  // namespace XPathEngine

#endif  // TARNEL_SUPPORT_ACTION_LIST_H
