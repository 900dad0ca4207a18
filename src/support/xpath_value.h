// One value of the XPath engine: a boolean, a string, an integer, a double,
// a node set or none (what a failed evaluation leaves). The evaluator
// computes with these and xpath_processor hands the last one to callers.
// Integers are 64-bit; a conversion to integer that cannot be represented
// throws execution_error rather than wrapping.

#ifndef TARNEL_SUPPORT_XPATH_VALUE_H
#define TARNEL_SUPPORT_XPATH_VALUE_H

#include <cstdint>
#include <string>

#include "node_list.h"

namespace XPathEngine {

class xpath_value {
public:
    enum kind_type {
        kind_bool = 0,
        kind_string = 1,
        kind_int = 2,
        kind_double = 3,
        kind_node_set = 4,
        kind_none = 5
    };

    // A value of kind none.
    xpath_value() = default;
    static xpath_value from_bool(bool flag);
    static xpath_value from_string(const std::string& text);
    static xpath_value from_int(std::int64_t integer);
    static xpath_value from_double(double number);
    static xpath_value from_nodes(const node_list& nodes);

    kind_type kind() const { return kind_; }
    bool is_number() const { return kind_ == kind_int || kind_ == kind_double; }

    // The node under which document order is computed: the base node of the
    // evaluation that made the value.
    const TiXmlNode* order_root() const { return order_root_; }
    void set_order_root(const TiXmlNode* root) { order_root_ = root; }

    // Conversions. A node set converts to string through its first entry in
    // document order, and is sorted in place for that; its integer and double
    // conversions read that string. to_int throws execution_error when the
    // value is outside the 64-bit range (or NaN).
    bool to_bool() const;
    std::string to_string();
    std::int64_t to_int();
    double to_double();

    // The node set of kind 4; empty for every other kind.
    node_list& nodes() { return nodes_; }
    const node_list& nodes() const { return nodes_; }

private:
    kind_type kind_ = kind_none;
    std::string text_;
    bool flag_ = false;
    std::int64_t integer_ = 0;
    double number_ = 0.0;
    node_list nodes_;
    const TiXmlNode* order_root_ = nullptr;
};

// "%d" of the integer.
void format_int(std::int64_t value, std::string& out);
// Six decimals, then trailing "0"s and a trailing "." removed: 2.5, 3, 0.1,
// -0. Whole at any size. NaN and the infinities give "NaN", "Infinity" and
// "-Infinity".
void format_double(double value, std::string& out);

// Blanks and tabs trimmed at both ends and each inner run of them made one
// blank; line feeds and carriage returns are ordinary characters.
std::string normalize_space(const std::string& text);

// The C library readings of a number text in the C locale: leading blanks,
// an optional sign, digits; 0 when nothing is read. text_to_int throws
// execution_error when the number does not fit 64 bits.
std::int64_t text_to_int(const std::string& text);
double text_to_double(const std::string& text);

// Truncates toward zero; throws execution_error outside the 64-bit range or
// for NaN.
std::int64_t double_to_int(double value);

}  // namespace XPathEngine

#endif  // TARNEL_SUPPORT_XPATH_VALUE_H
