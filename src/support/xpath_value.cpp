/*
 * Holds the conversions between the kinds of XPath value, plus the number and text formatting they
 * share. The from_ functions set the kind and its one field, and the to_ functions switch on the
 * kind, so a value of kind none falls through to false, empty or zero. A node set reaches a number
 * by way of its string, and integer conversions throw rather than return a wrong number.
 */
#include "xpath_value.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

#include "xpath_errors.h"

namespace XPathEngine {

namespace {

// Number texts are read in the C locale whatever the process locale is.
locale_t c_locale() {
    // Made once and kept for the life of the process. Under a locale with a decimal comma, strtod
    // would stop at the point and read "2.5" as 2.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

}  // namespace

xpath_value xpath_value::from_bool(bool flag) {
    xpath_value v;
    v.kind_ = kind_bool;
    v.flag_ = flag;
    return v;
}

xpath_value xpath_value::from_string(const std::string& text) {
    xpath_value v;
    v.kind_ = kind_string;
    v.text_ = text;
    return v;
}

xpath_value xpath_value::from_int(std::int64_t integer) {
    xpath_value v;
    v.kind_ = kind_int;
    v.integer_ = integer;
    return v;
}

xpath_value xpath_value::from_double(double number) {
    xpath_value v;
    v.kind_ = kind_double;
    v.number_ = number;
    return v;
}

xpath_value xpath_value::from_nodes(const node_list& nodes) {
    xpath_value v;
    v.kind_ = kind_node_set;
    v.nodes_ = nodes;
    return v;
}

bool xpath_value::to_bool() const {
    switch (kind_) {
        case kind_bool: return flag_;
        case kind_string: return !text_.empty();
        case kind_int: return integer_ != 0;
        // NaN compares unequal to zero, so it needs its own test to read as false.
        case kind_double: return number_ != 0.0 && !std::isnan(number_);
        case kind_node_set: return nodes_.count() != 0;
        case kind_none: break;
    }
    return false;
}

std::string xpath_value::to_string() {
    std::string text;
    switch (kind_) {
        case kind_bool: text = flag_ ? "true" : "false"; break;
        case kind_string: text = text_; break;
        case kind_int: format_int(integer_, text); break;
        case kind_double: format_double(number_, text); break;
        case kind_node_set:
            if (nodes_.count() != 0) {
                // Reorders the value's own list, so indexes into nodes() taken before this call
                // may name other entries after it.
                nodes_.sort_document_order(order_root_);
                text = nodes_.string_value(0);
            }
            break;
        case kind_none: break;
    }
    return text;
}

std::int64_t xpath_value::to_int() {
    switch (kind_) {
        case kind_bool: return flag_ ? 1 : 0;
        case kind_string: return text_to_int(text_);
        case kind_int: return integer_;
        case kind_double: return double_to_int(number_);
        case kind_node_set: return text_to_int(to_string());
        case kind_none: break;
    }
    return 0;
}

double xpath_value::to_double() {
    switch (kind_) {
        case kind_bool: return flag_ ? 1.0 : 0.0;
        case kind_string: return text_to_double(text_);
        case kind_int: return static_cast<double>(integer_);
        case kind_double: return number_;
        case kind_node_set: return text_to_double(to_string());
        case kind_none: break;
    }
    return 0.0;
}

void format_int(std::int64_t value, std::string& out) { out = std::to_string(value); }

void format_double(double value, std::string& out) {
    if (std::isnan(value)) {
        out = "NaN";
        return;
    }
    if (std::isinf(value)) {
        out = value < 0 ? "-Infinity" : "Infinity";
        return;
    }
    // Grown until the fixed-point text fits: a large double has hundreds of
    // digits before the point.
    std::string text(32, '\0');
    for (;;) {
        // A short buffer is reported as an error and doubled: 1e40 needs 48 characters, so it
        // fails at 32 and fits at 64.
        auto result = std::to_chars(&text[0], &text[0] + text.size(), value, std::chars_format::fixed, 6);
        if (result.ec == std::errc()) {
            text.resize(static_cast<std::size_t>(result.ptr - text.data()));
            break;
        }
        text.resize(text.size() * 2);
    }
    while (!text.empty() && text.back() == '0') text.pop_back();
    // The six decimals guarantee a point, which stops the zero removal: "100.000000" is now "100."
    // and loses only the point.
    if (!text.empty() && text.back() == '.') text.pop_back();
    out = text;
}

std::string normalize_space(const std::string& text) {
    std::string out;
    bool pending_blank = false;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            // A blank becomes pending only after some output, which drops leading ones, and is
            // written only before another character, which drops trailing ones.
            pending_blank = !out.empty();
            continue;
        }
        if (pending_blank) out += ' ';
        pending_blank = false;
        out += c;
    }
    return out;
}

std::int64_t text_to_int(const std::string& text) {
    // strtoll reports overflow through errno but does not clear it on success, so an old ERANGE
    // would throw here.
    errno = 0;
    long long value = strtoll_l(text.c_str(), nullptr, 10, c_locale());
    if (errno == ERANGE) throw execution_error(exec_overflow);
    return static_cast<std::int64_t>(value);
}

// Unlike text_to_int this does not throw on overflow: "1e999" gives infinity.
double text_to_double(const std::string& text) { return strtod_l(text.c_str(), nullptr, c_locale()); }

std::int64_t double_to_int(double value) {
    const double limit = 9223372036854775808.0;  // 2^63, exact as a double
    // The upper bound is excluded because 2^63 does not fit while -2^63 does; casting a value
    // outside the range would be undefined behaviour.
    if (!(value >= -limit && value < limit)) throw execution_error(exec_overflow);  // NaN too
    return static_cast<std::int64_t>(value);
}

}  // namespace XPathEngine
