// The XPath query object over a TinyXML document: built on a base node (the
// document's root element, usually) and an expression, computed once, then
// read. Used by the rules reader, the financial report, the attachments,
// the report catalogue and the signature check. No exception leaves it:
// every failure becomes an error state and a result of kind none, which
// reads as zero entries, empty text, 0 or false.
//
// The engine follows XPath 1.0 in grammar and names with simpler semantics
// the program relies on: an element's string value is its tag name (select
// text() for its content), position() counts among same-name siblings, a
// leading "//" groups its results by parent, a union lists its right operand
// first, and a node set compares with a number as integers. Node sets
// keep the order in which they were built; only their string conversion
// sorts them into document order.

#ifndef TARNEL_SUPPORT_XPATH_PROCESSOR_H
#define TARNEL_SUPPORT_XPATH_PROCESSOR_H

#include <cstdint>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "action_list.h"
#include "result_stack.h"
#include "xpath_stream.h"
#include "xpath_value.h"

namespace XPathEngine {

class xpath_processor : public xpath_stream {
public:
    enum error_state_type {
        e_no_error = 0,
        e_syntax_error = 1,
        e_syntax_overflow = 2,
        e_execution_error = 3,
        e_no_single_value = 4  // the evaluation did not leave exactly one value
    };

    // The expression is evaluated with `base` as its base node and the
    // base's parent as the root of absolute paths: with the document's root
    // element as base, "/validaciones/archivo" starts from the document. A
    // null base or a null expression makes every computation fail.
    xpath_processor(TiXmlNode* base, const char* expression);
    ~xpath_processor() override;

    int store_action(int rule, int sub, int ref, const std::string& literal) override;
    int get_action_count() const override;

    // Evaluates and returns a copy of the result. Meant to be called once;
    // each of the computing operations below calls it.
    xpath_value compute();
    // Computes; the number of entries of a node-set result, else 0.
    unsigned count_nodes();
    // Entry `index` of the last result: a TiXmlNode, or a TiXmlAttribute
    // when `is_attribute`. None and false when the result is no node set or
    // the index is out of range. Entries are in evaluation order.
    void get_node_at(unsigned index, TiXmlBase*& node, bool& is_attribute) const;
    // Entry `index` as a node (null for an attribute or no entry) or as an
    // attribute (null for a node or no entry).
    TiXmlNode* node_at(unsigned index) const;
    TiXmlAttribute* attribute_at(unsigned index) const;

    // Compute and convert the result. A conversion that cannot be
    // represented (an integer out of 64-bit range) is an execution error.
    std::string compute_string();
    std::int64_t compute_int();
    double compute_double();
    bool compute_bool();

    // 0 until the first computation, then the state of the last one.
    int error_state() const { return error_state_; }
    const action_list& actions() const { return actions_; }

private:
    // Runs one action at the cursor, which must be of `rule`; with `skip` it
    // only moves the cursor over the action and what it covers.
    void execute_action(int rule, bool skip);
    // One Step action at the cursor, from the start set given by
    // `start_mode` (-1 document and everything under the base, 0 root,
    // -2 context element, else the node set on the stack).
    void evaluate_step(int& start_mode, bool skip);
    void evaluate_absolute_path(int start_index, bool has_path, bool double_slash, bool skip);
    // The steps of the location path whose top rule-3 action is at
    // `top_index`; returns the index of the path's first action.
    int evaluate_steps(int top_index, int start_mode, bool skip);
    bool test_predicate(TiXmlElement* element, bool same_name);
    void call_function(const std::string& name, std::vector<xpath_value>& arguments);

    void read_action(int rule, action& out);
    template <typename Combine>
    void binary(int right_rule, int left_rule, bool skip, Combine combine);
    void filter_predicate(bool skip);
    void filter_path(bool double_slash, bool skip);
    void add_axis(node_list& result, TiXmlNode* start, int axis, const std::string& name);
    int position_of(const TiXmlElement* element, bool same_name) const;

    int error_state_ = e_no_error;
    result_stack stack_;
    action_list actions_;
    TiXmlElement* context_ = nullptr;
    xpath_value result_;
    bool same_name_ = false;
    TiXmlNode* base_;
    TiXmlNode* root_ = nullptr;
};

// One-call queries: build a processor on (base, expression), compute once.
// The value forms return the conversion (0, 0.0, false, empty, null on
// failure); the reporting forms write the output and return true when the
// computation had no error.
std::int64_t query_int(TiXmlNode* base, const char* expression);
bool query_int(TiXmlNode* base, const char* expression, std::int64_t& out);
double query_double(TiXmlNode* base, const char* expression);
bool query_double(TiXmlNode* base, const char* expression, double& out);
bool query_bool(TiXmlNode* base, const char* expression);
bool query_bool(TiXmlNode* base, const char* expression, bool& out);
std::string query_string(TiXmlNode* base, const char* expression);
bool query_string(TiXmlNode* base, const char* expression, std::string& out);
// The first entry as a node (null when it is an attribute). The reporting
// form returns false without writing when there is no entry.
TiXmlNode* query_node(TiXmlNode* base, const char* expression);
bool query_node(TiXmlNode* base, const char* expression, TiXmlNode*& out);
// The first entry as an attribute (null when it is a node).
TiXmlAttribute* query_attribute(TiXmlNode* base, const char* expression);
bool query_attribute(TiXmlNode* base, const char* expression, TiXmlAttribute*& out);

}  // namespace XPathEngine

#endif  // TARNEL_SUPPORT_XPATH_PROCESSOR_H
