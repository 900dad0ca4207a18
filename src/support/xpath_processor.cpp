#include "xpath_processor.h"

#include <cmath>
#include <limits>

#include "xpath_errors.h"

namespace XPathEngine {

namespace {

// "=" as the engine defines it: node sets compare entry by entry, numbers
// against node sets as integers.
bool equal_values(xpath_value& left, xpath_value& right) {
    const bool left_set = left.kind() == xpath_value::kind_node_set;
    const bool right_set = right.kind() == xpath_value::kind_node_set;
    if (left_set && right_set) throw error_not_yet();
    if (left_set || right_set) {
        xpath_value& set = left_set ? left : right;
        xpath_value& other = left_set ? right : left;
        const node_list& nodes = set.nodes();
        switch (other.kind()) {
            case xpath_value::kind_bool: return set.to_bool() == other.to_bool();
            case xpath_value::kind_string: {
                const std::string text = other.to_string();
                for (unsigned i = 0; i < nodes.count(); ++i) {
                    if (nodes.string_value(i) == text) return true;
                }
                return false;
            }
            case xpath_value::kind_int:
            case xpath_value::kind_double: {
                const std::int64_t number = other.to_int();
                for (unsigned i = 0; i < nodes.count(); ++i) {
                    if (text_to_int(nodes.string_value(i)) == number) return true;
                }
                return false;
            }
            default: return false;
        }
    }
    if (left.kind() == xpath_value::kind_bool || right.kind() == xpath_value::kind_bool) {
        return left.to_bool() == right.to_bool();
    }
    if (left.is_number() || right.is_number()) return left.to_double() == right.to_double();
    return left.to_string() == right.to_string();
}

enum relation { rel_less, rel_greater, rel_less_equal, rel_greater_equal };

template <typename T>
bool relate(T a, T b, relation r) {
    switch (r) {
        case rel_less: return a < b;
        case rel_greater: return a > b;
        case rel_less_equal: return a <= b;
        case rel_greater_equal: return a >= b;
    }
    return false;
}

bool compare_values(xpath_value& left, xpath_value& right, relation r) {
    if (left.kind() == xpath_value::kind_double || right.kind() == xpath_value::kind_double) {
        return relate(left.to_double(), right.to_double(), r);
    }
    return relate(left.to_int(), right.to_int(), r);
}

enum arithmetic { op_add, op_subtract, op_multiply };

xpath_value combine(xpath_value& left, xpath_value& right, arithmetic op) {
    if (left.kind() == xpath_value::kind_double || right.kind() == xpath_value::kind_double) {
        const double a = left.to_double();
        const double b = right.to_double();
        switch (op) {
            case op_add: return xpath_value::from_double(a + b);
            case op_subtract: return xpath_value::from_double(a - b);
            case op_multiply: return xpath_value::from_double(a * b);
        }
    }
    const std::int64_t a = left.to_int();
    const std::int64_t b = right.to_int();
    std::int64_t r = 0;
    bool overflow = false;
    switch (op) {
        case op_add: overflow = __builtin_add_overflow(a, b, &r); break;
        case op_subtract: overflow = __builtin_sub_overflow(a, b, &r); break;
        case op_multiply: overflow = __builtin_mul_overflow(a, b, &r); break;
    }
    if (overflow) throw execution_error(exec_overflow);
    return xpath_value::from_int(r);
}

xpath_value modulo(xpath_value& left, xpath_value& right) {
    const bool as_double =
        left.kind() == xpath_value::kind_double || right.kind() == xpath_value::kind_double;
    const std::int64_t a = left.to_int();
    const std::int64_t b = right.to_int();
    if (b == 0) throw execution_error(exec_zero_divisor);
    const std::int64_t r = b == -1 ? 0 : a % b;  // INT64_MIN % -1 would trap
    return as_double ? xpath_value::from_double(static_cast<double>(r)) : xpath_value::from_int(r);
}

xpath_value divide(xpath_value& left, xpath_value& right) {
    const double b = right.to_double();
    if (std::fabs(b) < 0.000001) throw execution_error(exec_zero_divisor);
    return xpath_value::from_double(left.to_double() / b);
}

// Each entry followed by its descendant elements: what "//" between two
// steps continues from.
node_list with_descendants(const node_list& nodes) {
    node_list out;
    for (unsigned i = 0; i < nodes.count(); ++i) {
        out.add_node(nodes.node(i), nodes.is_attribute(i));
        if (nodes.is_attribute(i)) continue;
        TiXmlNode* node = static_cast<TiXmlNode*>(nodes.node(i));
        if (node->ToElement() != nullptr) out.add_descendant_elements(node, nullptr);
    }
    return out;
}

// Restores the context element and same-name flag when a predicate ends,
// so a later relative path or context function still finds them.
class context_guard {
public:
    context_guard(TiXmlElement*& context, bool& same_name, TiXmlElement* element, bool flag)
        : context_(context), same_name_(same_name), saved_context_(context), saved_flag_(same_name) {
        context_ = element;
        same_name_ = flag;
    }
    ~context_guard() {
        context_ = saved_context_;
        same_name_ = saved_flag_;
    }
    context_guard(const context_guard&) = delete;
    context_guard& operator=(const context_guard&) = delete;

private:
    TiXmlElement*& context_;
    bool& same_name_;
    TiXmlElement* saved_context_;
    bool saved_flag_;
};

}  // namespace

xpath_processor::xpath_processor(TiXmlNode* base, const char* expression)
    : xpath_stream(expression), stack_(base), base_(base) {
    result_.set_order_root(base);
}

xpath_processor::~xpath_processor() = default;

int xpath_processor::store_action(int rule, int sub, int ref, const std::string& literal) {
    return actions_.add(rule, sub, ref, literal);
}

int xpath_processor::get_action_count() const { return actions_.count(); }

xpath_value xpath_processor::compute() {
    stack_.clear();
    context_ = nullptr;
    same_name_ = false;
    try {
        if (base_ == nullptr || base_->Parent() == nullptr) throw execution_error(exec_no_root);
        root_ = base_->Parent();
        context_ = base_->ToElement();
        tokenize();
        tokens().decode();
        actions_.set_cursor(actions_.count() - 1);
        execute_action(14, false);
        if (stack_.count() == 1) {
            result_ = stack_.pop_value();
            error_state_ = e_no_error;
        } else {
            result_ = xpath_value();
            error_state_ = e_no_single_value;
        }
    } catch (const syntax_error&) {
        result_ = xpath_value();
        error_state_ = e_syntax_error;
    } catch (const syntax_overflow&) {
        result_ = xpath_value();
        error_state_ = e_syntax_overflow;
    } catch (const execution_error&) {
        result_ = xpath_value();
        error_state_ = e_execution_error;
    }
    stack_.clear();
    return result_;
}

unsigned xpath_processor::count_nodes() {
    compute();
    return result_.kind() == xpath_value::kind_node_set ? result_.nodes().count() : 0;
}

void xpath_processor::get_node_at(unsigned index, TiXmlBase*& node, bool& is_attribute) const {
    node = nullptr;
    is_attribute = false;
    if (result_.kind() != xpath_value::kind_node_set || index >= result_.nodes().count()) return;
    node = result_.nodes().node(index);
    is_attribute = result_.nodes().is_attribute(index);
}

TiXmlNode* xpath_processor::node_at(unsigned index) const {
    TiXmlBase* node;
    bool is_attribute;
    get_node_at(index, node, is_attribute);
    return is_attribute ? nullptr : static_cast<TiXmlNode*>(node);
}

TiXmlAttribute* xpath_processor::attribute_at(unsigned index) const {
    TiXmlBase* node;
    bool is_attribute;
    get_node_at(index, node, is_attribute);
    return is_attribute ? static_cast<TiXmlAttribute*>(node) : nullptr;
}

std::string xpath_processor::compute_string() { return compute().to_string(); }

std::int64_t xpath_processor::compute_int() {
    xpath_value value = compute();
    try {
        return value.to_int();
    } catch (const execution_error&) {
        result_ = xpath_value();
        error_state_ = e_execution_error;
        return 0;
    }
}

double xpath_processor::compute_double() { return compute().to_double(); }

bool xpath_processor::compute_bool() { return compute().to_bool(); }

void xpath_processor::read_action(int rule, action& out) {
    const int index = actions_.cursor();
    out = actions_.at(index);
    actions_.set_cursor(index - 1);
    if (out.rule != rule) throw execution_error(exec_wrong_rule);
}

template <typename Combine>
void xpath_processor::binary(int right_rule, int left_rule, bool skip, Combine combine_values) {
    execute_action(right_rule, skip);
    xpath_value right;
    if (!skip) right = stack_.pop_value();
    execute_action(left_rule, skip);
    if (skip) return;
    xpath_value left = stack_.pop_value();
    combine_values(left, right);
}

void xpath_processor::execute_action(int rule, bool skip) {
    action a;
    read_action(rule, a);
    const int self = actions_.cursor() + 1;
    auto push_bool = [this](bool flag) { stack_.push_bool(flag); };
    auto logical_or = [&](xpath_value& l, xpath_value& r) { push_bool(l.to_bool() || r.to_bool()); };
    auto logical_and = [&](xpath_value& l, xpath_value& r) { push_bool(l.to_bool() && r.to_bool()); };
    auto equal = [&](xpath_value& l, xpath_value& r) { push_bool(equal_values(l, r)); };
    auto not_equal = [&](xpath_value& l, xpath_value& r) { push_bool(!equal_values(l, r)); };
    auto relational = [&](relation rel) {
        return [this, rel](xpath_value& l, xpath_value& r) { stack_.push_bool(compare_values(l, r, rel)); };
    };
    auto arithmetic_op = [&](arithmetic op) {
        return [this, op](xpath_value& l, xpath_value& r) { stack_.push(combine(l, r, op)); };
    };
    auto div_op = [&](xpath_value& l, xpath_value& r) { stack_.push(divide(l, r)); };
    auto mod_op = [&](xpath_value& l, xpath_value& r) { stack_.push(modulo(l, r)); };

    switch (a.rule) {
        case 14:
        case 17:
        case 9:
            if (a.sub == 0) return execute_action(14 == a.rule ? 21 : 14, skip);
            break;
        case 8:
            if (a.sub == 0) return execute_action(9, skip);
            break;
        case 21:
            if (a.sub == 43) return execute_action(22, skip);
            if (a.sub == 44) return binary(22, 22, skip, logical_or);
            if (a.sub == 45) return binary(22, 21, skip, logical_or);
            break;
        case 22:
            if (a.sub == 46) return execute_action(23, skip);
            if (a.sub == 47) return binary(23, 23, skip, logical_and);
            if (a.sub == sub_and_chain) return binary(23, 22, skip, logical_and);
            break;
        case 23:
            if (a.sub == 35) return execute_action(24, skip);
            if (a.sub == 33) return binary(24, 24, skip, equal);
            if (a.sub == 34) return binary(24, 24, skip, not_equal);
            if (a.sub == sub_equal_chain) return binary(24, 23, skip, equal);
            if (a.sub == sub_not_equal_chain) return binary(24, 23, skip, not_equal);
            break;
        case 24:
            if (a.sub == 48) return execute_action(25, skip);
            if (a.sub >= 49 && a.sub <= 52) {
                return binary(25, 25, skip, relational(static_cast<relation>(a.sub - 49)));
            }
            if (a.sub >= sub_less_chain && a.sub <= sub_greater_equal_chain) {
                return binary(25, 24, skip, relational(static_cast<relation>(a.sub - sub_less_chain)));
            }
            break;
        case 25:
            if (a.sub == 38) return execute_action(26, skip);
            if (a.sub == 39) return binary(26, 26, skip, arithmetic_op(op_add));
            if (a.sub == 40) return binary(26, 26, skip, arithmetic_op(op_subtract));
            if (a.sub == 41) return binary(26, 25, skip, arithmetic_op(op_add));
            if (a.sub == 42) return binary(26, 25, skip, arithmetic_op(op_subtract));
            break;
        case 26:
            if (a.sub == 55) return execute_action(27, skip);
            if (a.sub == 56) return binary(27, 27, skip, arithmetic_op(op_multiply));
            if (a.sub == 57) return binary(27, 27, skip, div_op);
            if (a.sub == 58) return binary(27, 27, skip, mod_op);
            if (a.sub == sub_multiply_chain) return binary(27, 26, skip, arithmetic_op(op_multiply));
            if (a.sub == sub_div_chain) return binary(27, 26, skip, div_op);
            if (a.sub == sub_mod_chain) return binary(27, 26, skip, mod_op);
            break;
        case 27:
            if (a.sub == 53) return execute_action(18, skip);
            if (a.sub == 54) {
                execute_action(27, skip);
                if (skip) return;
                xpath_value v = stack_.pop_value();
                if (v.kind() == xpath_value::kind_double) {
                    stack_.push_double(-v.to_double());
                } else {
                    const std::int64_t i = v.to_int();
                    if (i == std::numeric_limits<std::int64_t>::min()) throw execution_error(exec_overflow);
                    stack_.push_int(-i);
                }
                return;
            }
            break;
        case 18:
            if (a.sub == 36) return execute_action(19, skip);
            if (a.sub == 37) {
                execute_action(18, skip);
                node_list right;
                if (!skip) {
                    if (stack_.top().kind() != xpath_value::kind_node_set) {
                        throw execution_error(exec_not_node_set);
                    }
                    right = stack_.pop_node_set();
                }
                execute_action(19, skip);
                if (skip) return;
                node_list left = stack_.pop_node_set();
                for (unsigned i = 0; i < left.count(); ++i) right.add_node(left.node(i), left.is_attribute(i));
                stack_.push_node_set(right);
                return;
            }
            break;
        case 19:
            if (a.sub == 21) return execute_action(1, skip);
            if (a.sub == 22) return execute_action(20, skip);
            if (a.sub == 23 || a.sub == 24) return filter_path(a.sub == 24, skip);
            break;
        case 20:
            if (a.sub == 25) return execute_action(15, skip);
            if (a.sub == 26) return filter_predicate(skip);
            break;
        case 15:
            if (a.sub == 9) return execute_action(14, skip);
            if (a.sub == 12) return execute_action(16, skip);
            if (a.sub == 8 && skip) return execute_action(36, skip);  // refused only when run
            if (a.sub == 10) {
                if (!skip) stack_.push_string(a.literal);
                return;
            }
            if (a.sub == 11) {
                if (skip) return;
                if (a.literal.find('.') != std::string::npos) stack_.push_double(text_to_double(a.literal));
                else stack_.push_int(text_to_int(a.literal));
                return;
            }
            break;
        case 16:
            if ((a.sub == 0 || a.sub == 1) && a.ref >= 0) {
                const int count = a.sub == 1 ? a.ref : 0;
                std::vector<xpath_value> arguments(static_cast<std::size_t>(count));
                for (int i = count - 1; i >= 0; --i) {
                    execute_action(17, skip);
                    if (!skip) arguments[static_cast<std::size_t>(i)] = stack_.pop_value();
                }
                execute_action(206, skip);
                if (skip) return;
                const std::string name = stack_.pop_string();
                call_function(name, arguments);
                return;
            }
            break;
        case 1:
            if (a.sub == 27) return execute_action(3, skip);
            if (a.sub == 28) return execute_action(2, skip);
            break;
        case 2:
            if (a.sub >= 0 && a.sub <= 2) return evaluate_absolute_path(a.ref, a.sub != 1, a.sub == 2, skip);
            break;
        case 3:
            if (a.sub >= 3 && a.sub <= 5) {
                evaluate_steps(self, -2, skip);
                return;
            }
            break;
        case 5:
            if (a.sub == 18) {
                if (!skip) stack_.push_int(1);
                return;
            }
            if (a.sub == 19) return execute_action(6, skip);
            if (a.sub == 20) {
                action empty_axis;  // the abbreviated specifier recorded just before
                read_action(13, empty_axis);
                if (!skip) stack_.push_int(0);
                return;
            }
            break;
        case 6:
            if (a.sub == 0) {
                if (!skip) stack_.push_int(a.ref);
                return;
            }
            break;
        case 7:
            if (a.sub == 29 || a.sub == 30 || a.sub == 31) {
                // A node-type test takes the place of the axis.
                if (skip) return;
                stack_.pop();
                stack_.push_int(a.sub == 29 ? a.ref : 54);
                stack_.push_string("*");
                return;
            }
            if (a.sub == 32) return execute_action(37, skip);
            break;
        case 37:
            if (a.sub == 13) {
                if (!skip) stack_.push_string("*");
                return;
            }
            if (a.sub == 15) return execute_action(206, skip);
            if (a.sub == 14) {
                if (skip) return;
                throw error_not_yet();  // "prefix:*" without namespaces
            }
            break;
        case 36:
            if (a.sub == 0 && skip) return execute_action(206, skip);
            break;
        case 206:
            if (a.sub == 17) return execute_action(208, skip);
            if (a.sub == 16) {
                execute_action(208, skip);
                execute_action(207, skip);
                return;
            }
            break;
        case 207:
            if (a.sub == 0) {
                if (skip) return;
                const std::string local = stack_.pop_string();
                stack_.push_string(a.literal + ":" + local);
                return;
            }
            break;
        case 208:
            if (a.sub == 0) {
                if (!skip) stack_.push_string(a.literal);
                return;
            }
            break;
        default: break;
    }
    // Variables, "." and "..", and the rules that only mark the grammar.
    throw execution_error(exec_not_executable);
}

void xpath_processor::evaluate_step(int& start_mode, bool skip) {
    action step;
    read_action(4, step);
    if (step.sub != 7 || step.ref < 0) throw execution_error(exec_not_executable);
    const int predicates = step.ref;
    const int after_step = actions_.cursor();
    // Where each predicate's action is, in source order.
    std::vector<int> predicate_at(static_cast<std::size_t>(predicates));
    for (int i = predicates - 1; i >= 0; --i) {
        predicate_at[static_cast<std::size_t>(i)] = actions_.cursor();
        execute_action(8, true);
    }
    const int node_test_at = actions_.cursor();
    execute_action(7, true);
    execute_action(5, skip);
    const int before_step = actions_.cursor();
    actions_.set_cursor(node_test_at);
    execute_action(7, skip);
    actions_.set_cursor(after_step);

    if (!skip) {
        const std::string name = stack_.pop_string();
        const std::int64_t axis = stack_.pop_int();
        node_list start;
        switch (start_mode) {
            case -1: start.add_node_and_all_descendants(root_, base_); break;
            case 0: start.add_node(root_, false); break;
            case -2: start.add_node(context_, false); break;
            default: start = stack_.pop_node_set(); break;
        }
        node_list result;
        for (unsigned i = 0; i < start.count(); ++i) {
            if (start.is_attribute(i)) continue;
            add_axis(result, static_cast<TiXmlNode*>(start.node(i)), static_cast<int>(axis), name);
        }
        // Every predicate must hold; each filters what the one before kept.
        for (int p = 0; p < predicates; ++p) {
            node_list kept;
            for (unsigned i = 0; i < result.count(); ++i) {
                if (result.is_attribute(i)) continue;
                TiXmlElement* element = static_cast<TiXmlNode*>(result.node(i))->ToElement();
                if (element == nullptr) continue;
                actions_.set_cursor(predicate_at[static_cast<std::size_t>(p)]);
                if (test_predicate(element, name != "*")) kept.add_node(element, false);
            }
            result = kept;
        }
        stack_.push_node_set(result);
    }
    if (start_mode == -1 || start_mode == 0 || start_mode == -2) start_mode = 1;
    actions_.set_cursor(before_step);
}

void xpath_processor::add_axis(node_list& result, TiXmlNode* s, int axis, const std::string& name) {
    const bool any = name == "*";
    const char* filter = any ? nullptr : name.c_str();
    auto matches = [&](const TiXmlNode* n) { return any || n->ValueStr() == name; };
    switch (axis) {
        case 0:
        case 44: result.add_child_elements(s, filter); return;
        case 1:
        case 43:
            if (TiXmlElement* e = s->ToElement()) {
                for (TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
                    if (any || a->NameTStr() == name) result.add_node(a, true);
                }
            }
            return;
        case 42:
            if (s->ToElement() != nullptr && s != root_ && matches(s)) result.add_node(s, false);
            [[fallthrough]];  // then as ancestor
        case 41:
            for (TiXmlNode* p = s->Parent(); p != nullptr && p != root_; p = p->Parent()) {
                if (matches(p)) result.add_node(p, false);
            }
            return;
        case 45:
            if (s->ToElement() != nullptr) result.add_descendant_elements(s, filter);
            return;
        case 46:
            if (s->ToElement() != nullptr) {
                if (s != root_ && matches(s)) result.add_node(s, false);
                result.add_descendant_elements(s, filter);
            }
            return;
        case 47: result.add_following(s, name); return;
        case 48:
            for (TiXmlNode* n = s->NextSibling(); n; n = n->NextSibling()) {
                if (n->ToElement() != nullptr && matches(n)) result.add_node(n, false);
            }
            return;
        case 50:
            if (TiXmlNode* p = s->Parent()) {
                if (matches(p)) result.add_node(p, false);
            }
            return;
        case 51: result.add_preceding(s, name); return;
        case 52:
            for (TiXmlNode* n = s->PreviousSibling(); n; n = n->PreviousSibling()) {
                if (n->ToElement() != nullptr && matches(n)) result.add_node(n, false);
            }
            return;
        case 53:
            if (s->ToElement() != nullptr && s != root_ && matches(s)) result.add_node(s, false);
            return;
        case 55:
        case 56:
        case 57:
            for (TiXmlNode* n = s->FirstChild(); n; n = n->NextSibling()) {
                if (axis == 56 || (axis == 55 && n->Type() == TiXmlNode::TINYXML_COMMENT) ||
                    (axis == 57 && n->Type() == TiXmlNode::TINYXML_TEXT)) {
                    result.add_node(n, false);
                }
            }
            return;
        default: throw error_not_yet();  // namespace, processing-instruction
    }
}

void xpath_processor::evaluate_absolute_path(int start_index, bool has_path, bool double_slash, bool skip) {
    if (has_path && !skip) {
        int top = actions_.cursor();
        if (double_slash) {
            if (actions_.at(top).rule != 10) throw execution_error(exec_wrong_rule);
            --top;
        }
        evaluate_steps(top, double_slash ? -1 : 0, false);
    }
    actions_.set_cursor(start_index - 1);
}

int xpath_processor::evaluate_steps(int top_index, int start_mode, bool skip) {
    struct link {
        int index;
        int sub;
        int ref;
    };
    std::vector<link> chain;
    for (int i = top_index;; --i) {
        const action& a = actions_.at(i);
        if (a.rule != 3) throw execution_error(exec_wrong_rule);
        if (a.sub < 3 || a.sub > 5 || a.ref > i) throw execution_error(exec_not_executable);
        chain.push_back(link{i, a.sub, a.ref});
        if (a.sub == 5) break;
    }
    if (!skip) {
        int mode = start_mode;
        for (std::size_t s = 0; s < chain.size(); ++s) {
            const bool last = s + 1 == chain.size();
            actions_.set_cursor(last ? chain[s].index - 1 : chain[s + 1].ref - 1);
            evaluate_step(mode, false);
            if (!last && chain[s].sub == 4) stack_.push_node_set(with_descendants(stack_.pop_node_set()));
        }
    }
    const int first = chain.front().ref;
    actions_.set_cursor(first - 1);
    return first;
}

bool xpath_processor::test_predicate(TiXmlElement* element, bool same_name) {
    {
        context_guard guard(context_, same_name_, element, same_name);
        execute_action(8, false);
    }
    xpath_value& value = stack_.top();
    bool pass;
    if (value.is_number()) pass = value.to_int() == position_of(element, same_name);
    else pass = value.to_bool();
    stack_.pop();
    return pass;
}

int xpath_processor::position_of(const TiXmlElement* element, bool same_name) const {
    const TiXmlNode* parent = element->Parent();
    if (parent == nullptr) return -1;
    int position = 0;
    for (const TiXmlElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (same_name && e->ValueStr() != element->ValueStr()) continue;
        ++position;
        if (e == element) return position;
    }
    return -1;
}

void xpath_processor::filter_path(bool double_slash, bool skip) {
    const int top = actions_.cursor();
    const action& path = actions_.at(top);
    if (path.rule != 3) throw execution_error(exec_wrong_rule);
    actions_.set_cursor(path.ref - 1);
    execute_action(20, skip);
    const int after = actions_.cursor();
    if (!skip) {
        if (stack_.top().kind() != xpath_value::kind_node_set) throw execution_error(exec_not_node_set);
        if (double_slash) stack_.push_node_set(with_descendants(stack_.pop_node_set()));
        evaluate_steps(top, 1, false);
    }
    actions_.set_cursor(after);
}

void xpath_processor::filter_predicate(bool skip) {
    const int predicate_at = actions_.cursor();
    execute_action(8, true);
    execute_action(15, skip);
    const int after = actions_.cursor();
    if (!skip) {
        if (stack_.top().kind() != xpath_value::kind_node_set) throw execution_error(exec_not_node_set);
        const node_list nodes = stack_.pop_node_set();
        node_list kept;
        for (unsigned i = 0; i < nodes.count(); ++i) {
            if (nodes.is_attribute(i)) continue;
            TiXmlElement* element = static_cast<TiXmlNode*>(nodes.node(i))->ToElement();
            if (element == nullptr) continue;
            actions_.set_cursor(predicate_at);
            if (test_predicate(element, false)) kept.add_node(element, false);
        }
        stack_.push_node_set(kept);
    }
    actions_.set_cursor(after);
}

// One-call queries.

namespace {

// Computes once and writes the converted result; true when the
// computation had no error.
template <typename T>
bool computed(TiXmlNode* base, const char* expression, T (xpath_processor::*compute)(), T& out) {
    xpath_processor p(base, expression);
    out = (p.*compute)();
    return p.error_state() == xpath_processor::e_no_error;
}

// Writes the first entry as read by `entry` (null when of the other kind);
// false, writing nothing, when there is no entry.
template <typename T>
bool first_entry(TiXmlNode* base, const char* expression, T* (xpath_processor::*entry)(unsigned) const,
                 T*& out) {
    xpath_processor p(base, expression);
    if (p.count_nodes() == 0) return false;
    out = (p.*entry)(0);
    return true;
}

}  // namespace

std::int64_t query_int(TiXmlNode* base, const char* expression) {
    return xpath_processor(base, expression).compute_int();
}

bool query_int(TiXmlNode* base, const char* expression, std::int64_t& out) {
    return computed(base, expression, &xpath_processor::compute_int, out);
}

double query_double(TiXmlNode* base, const char* expression) {
    return xpath_processor(base, expression).compute_double();
}

bool query_double(TiXmlNode* base, const char* expression, double& out) {
    return computed(base, expression, &xpath_processor::compute_double, out);
}

bool query_bool(TiXmlNode* base, const char* expression) {
    return xpath_processor(base, expression).compute_bool();
}

bool query_bool(TiXmlNode* base, const char* expression, bool& out) {
    return computed(base, expression, &xpath_processor::compute_bool, out);
}

std::string query_string(TiXmlNode* base, const char* expression) {
    return xpath_processor(base, expression).compute_string();
}

bool query_string(TiXmlNode* base, const char* expression, std::string& out) {
    return computed(base, expression, &xpath_processor::compute_string, out);
}

TiXmlNode* query_node(TiXmlNode* base, const char* expression) {
    TiXmlNode* node = nullptr;
    first_entry(base, expression, &xpath_processor::node_at, node);
    return node;
}

bool query_node(TiXmlNode* base, const char* expression, TiXmlNode*& out) {
    return first_entry(base, expression, &xpath_processor::node_at, out);
}

TiXmlAttribute* query_attribute(TiXmlNode* base, const char* expression) {
    TiXmlAttribute* attribute = nullptr;
    first_entry(base, expression, &xpath_processor::attribute_at, attribute);
    return attribute;
}

bool query_attribute(TiXmlNode* base, const char* expression, TiXmlAttribute*& out) {
    return first_entry(base, expression, &xpath_processor::attribute_at, out);
}

}  // namespace XPathEngine
