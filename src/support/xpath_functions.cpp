// The function library of xpath_processor.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "xpath_errors.h"
#include "xpath_processor.h"

namespace XPathEngine {

namespace {

// Turns a failed check on argument count, argument kind or context node into one error code. The
// branches of call_function run it before they index args or follow context_, which keeps both
// accesses valid.
void require(bool condition) {
    if (!condition) throw execution_error(exec_bad_function);
}

// Only a double goes through the rounding function: with ceil 2.1 becomes 3, with floor 2.
// Booleans and integers are whole already and are just converted.
std::int64_t rounded(xpath_value& value, double (*round)(double)) {
    switch (value.kind()) {
        case xpath_value::kind_bool:
        case xpath_value::kind_int: return value.to_int();
        case xpath_value::kind_double: return double_to_int(round(value.to_double()));
        default: return 0;  // strings and node sets are not converted
    }
}

// Positions count from 1, so the offset is from - 1: for "abcde", from 2 and length 3 the rest is
// "bcde" and the result "bcd".
std::string substring(const std::string& text, std::int64_t from, bool has_length, std::int64_t length) {
    const std::int64_t size = static_cast<std::int64_t>(text.size());
    // Also keeps the offset within the text, since std::string::substr throws for a position
    // beyond the end.
    if (from < 1 || from - 1 >= size) return std::string();
    std::string rest = text.substr(static_cast<std::size_t>(from - 1));
    if (!has_length) return rest;
    // Must come before the cast below, where a negative length would turn into a huge unsigned one
    // and return the whole rest.
    if (length <= 0) return std::string();
    if (static_cast<std::uint64_t>(length) >= rest.size()) return rest;
    return rest.substr(0, static_cast<std::size_t>(length));
}

// A character found in `from` is replaced by the one at the same index in `to`, or dropped when
// `to` is shorter. "abcabc" with "ab" and "x" gives "xcxc". If `from` repeats a character, its
// first position counts.
std::string translate(const std::string& text, const std::string& from, const std::string& to) {
    std::string out;
    for (char c : text) {
        const std::size_t at = from.find(c);
        if (at == std::string::npos) out += c;
        else if (at < to.size()) out += to[at];
    }
    return out;
}

// One value with a "." makes the whole sum a double, so the values are scanned before anything is
// added: "1" and "2" give the integer 3, "1" and "2.5" the double 3.5. An empty set gives the
// integer 0.
xpath_value sum(const node_list& nodes) {
    bool decimal = false;
    for (unsigned i = 0; i < nodes.count(); ++i) {
        if (nodes.string_value(i).find('.') != std::string::npos) decimal = true;
    }
    if (decimal) {
        double total = 0.0;
        for (unsigned i = 0; i < nodes.count(); ++i) total += text_to_double(nodes.string_value(i));
        return xpath_value::from_double(total);
    }
    std::int64_t total = 0;
    for (unsigned i = 0; i < nodes.count(); ++i) {
        // The builtin returns true when the sum does not fit 64 bits, so an overflow ends the
        // execution instead of wrapping.
        if (__builtin_add_overflow(total, text_to_int(nodes.string_value(i)), &total)) {
            throw execution_error(exec_overflow);
        }
    }
    return xpath_value::from_int(total);
}

}  // namespace

// Names are matched exactly, case included. Each branch checks its arguments and then pushes one
// result on stack_; an unknown name throws. A new function must keep to one push, so that the call
// stands for a single value.
void xpath_processor::call_function(const std::string& name, std::vector<xpath_value>& args) {
    const std::size_t n = args.size();
    if (name == "ceiling" || name == "floor") {
        require(n == 1);
        // std::ceil and std::floor are overloaded, and the casts select the double versions that
        // `rounded` takes.
        stack_.push_int(rounded(args[0], name == "ceiling" ? static_cast<double (*)(double)>(std::ceil)
                                                           : static_cast<double (*)(double)>(std::floor)));
    } else if (name == "concat") {
        require(n >= 1);
        std::string text;
        for (xpath_value& v : args) text += v.to_string();
        stack_.push_string(text);
    } else if (name == "contains") {
        require(n == 2);
        stack_.push_bool(args[0].to_string().find(args[1].to_string()) != std::string::npos);
    } else if (name == "count") {
        require(n >= 1);
        const bool set = args[0].kind() == xpath_value::kind_node_set;
        stack_.push_int(set ? args[0].nodes().count() : 0);
    } else if (name == "false") {
        require(n == 0);
        stack_.push_bool(false);
    } else if (name == "last") {
        require(n == 0 && context_ != nullptr);
        std::int64_t count = 0;
        // Counts the element children of the context's parent, whatever their names; without a
        // parent the result stays 0.
        if (const TiXmlNode* parent = context_->Parent()) {
            for (const TiXmlElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) ++count;
        }
        stack_.push_int(count);
    } else if (name == "name") {
        require(n <= 1);
        if (n == 0) {
            require(context_ != nullptr);
            stack_.push_string(context_->ValueStr());
        } else if (args[0].kind() == xpath_value::kind_node_set && args[0].nodes().count() != 0) {
            const node_list& nodes = args[0].nodes();  // first as stored, not sorted
            // is_attribute decides which type the stored pointer is cast to, so the test and the
            // two casts must stay matched.
            stack_.push_string(nodes.is_attribute(0)
                                   ? static_cast<const TiXmlAttribute*>(nodes.node(0))->NameTStr()
                                   : static_cast<const TiXmlNode*>(nodes.node(0))->ValueStr());
        } else {
            stack_.push_string(std::string());
        }
    } else if (name == "normalize-space") {
        require(n == 1);
        stack_.push_string(normalize_space(args[0].to_string()));
    } else if (name == "not") {
        require(n == 1);
        stack_.push_bool(!args[0].to_bool());
    } else if (name == "position") {
        require(n == 0 && context_ != nullptr);
        stack_.push_int(position_of(context_, same_name_));
    } else if (name == "starts-with") {
        require(n == 2);
        const std::string text = args[0].to_string();
        const std::string prefix = args[1].to_string();
        // compare stops at the end of a shorter text, so a prefix longer than the text gives false
        // without an exception, and an empty prefix gives true.
        stack_.push_bool(text.compare(0, prefix.size(), prefix) == 0);
    } else if (name == "string-length") {
        require(n == 1);
        stack_.push_int(static_cast<std::int64_t>(args[0].to_string().size()));
    } else if (name == "substring") {
        require(n == 2 || n == 3);
        const std::string text = args[0].to_string();
        const std::int64_t from = args[1].to_int();
        // The 0 for a missing third argument is never used as a length, because has_length is
        // false then.
        const std::int64_t length = n == 3 ? args[2].to_int() : 0;
        stack_.push_string(substring(text, from, n == 3, length));
    } else if (name == "sum") {
        require(n == 1 && args[0].kind() == xpath_value::kind_node_set);
        stack_.push(sum(args[0].nodes()));
    } else if (name == "text") {
        require(n == 0 && context_ != nullptr);
        std::string text;
        // Joins the direct text children in document order; text inside child elements is not
        // included.
        for (const TiXmlNode* c = context_->FirstChild(); c; c = c->NextSibling()) {
            if (c->Type() == TiXmlNode::TINYXML_TEXT) text += c->ValueStr();
        }
        stack_.push_string(text);
    } else if (name == "translate") {
        require(n == 3);
        stack_.push_string(translate(args[0].to_string(), args[1].to_string(), args[2].to_string()));
    } else if (name == "true") {
        require(n == 0);
        stack_.push_bool(true);
    } else {
        throw execution_error(exec_bad_function);
    }
}

}  // namespace XPathEngine
