#include "xpath_processor.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <tinyxml.h>

using namespace XPathEngine;

namespace {

// Evaluations on a small document, with its root element as base node.
class XPathEvaluationTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc_.Parse(
            "<r n=\"5.9\">"
            "<b id=\"1\">one</b><c>x</c><b id=\"2\">two</b>"
            "<v>1</v><v>2.5</v><w>1</w><w>2</w>"
            "<g><h><k id=\"deep\"/></h><!--note--></g><k id=\"top\"/>"
            "</r>");
        ASSERT_FALSE(doc_.Error()) << doc_.ErrorDesc();
        root_ = doc_.RootElement();
    }

    xpath_processor* make(const char* expression) {
        processor_.reset(new xpath_processor(root_, expression));
        return processor_.get();
    }
    std::string str(const char* e) { return make(e)->compute_string(); }
    std::int64_t integer(const char* e) { return make(e)->compute_int(); }
    int state(const char* e) {
        make(e)->compute();
        return processor_->error_state();
    }
    unsigned count(const char* e) { return make(e)->count_nodes(); }
    // The entries of the last count(): "name" for nodes (with their id
    // attribute, when any), "@name=value" for attributes.
    std::string entries() const {
        std::string out;
        for (unsigned i = 0;; ++i) {
            TiXmlBase* base;
            bool is_attribute;
            processor_->get_node_at(i, base, is_attribute);
            if (base == nullptr) break;
            if (i != 0) out += ",";
            if (is_attribute) {
                const TiXmlAttribute* a = static_cast<const TiXmlAttribute*>(base);
                out += "@" + a->NameTStr() + "=" + a->ValueStr();
                continue;
            }
            const TiXmlNode* n = static_cast<const TiXmlNode*>(base);
            out += n->ValueStr();
            if (const TiXmlElement* e = n->ToElement()) {
                if (const char* id = e->Attribute("id")) out += std::string("#") + id;
            }
        }
        return out;
    }

    TiXmlDocument doc_;
    TiXmlElement* root_ = nullptr;
    std::unique_ptr<xpath_processor> processor_;
};

TEST_F(XPathEvaluationTest, PathsAndAxes) {
    const struct {
        const char* expression;
        const char* entries;
    } cases[] = {
        {"/r/b", "b#1,b#2"},
        {"/r/b/@id", "@id=1,@id=2"},
        {"/r/@*", "@n=5.9"},
        {"b", "b#1,b#2"},  // relative: from the base element
        {"/r/*[2]", "c"},
        {"/r/b[2]", "b#2"},  // counts among the b elements only
        {"/r/b[last()]", ""},
        {"/r/b[position() = 2]", "b#2"},
        {"/r/b[@id = '2']", "b#2"},
        {"/r/b[@id = 1]", "b#1"},
        {"/r/b[text() = 'two']", "b#2"},
        {"/r/b[1]/text()", "one"},
        {"/r/g/node()", "h,note"},
        {"/r/g/comment()", "note"},
        {"/r/b[1]/following-sibling::b", "b#2"},
        {"/r/c/preceding-sibling::*", "b#1"},
        {"/r/g/h/k/ancestor::*", "h,g,r"},
        {"/r/g/h/ancestor-or-self::*", "h,g,r"},
        {"/r/c/parent::r", "r"},
        {"/r/self::r", "r"},
        {"/r/descendant::k", "k#deep,k#top"},
        {"/r/g/descendant-or-self::*", "g,h,k#deep"},
        {"/r/g/following::*", "k#top"},
        {"/r/c/preceding::*", "b#1"},
        {"/descendant::k", ""},  // the document is no element
        {"/r/b/attribute::id", "@id=1,@id=2"},
        // Grouped by parent in a pre-order walk: r's k before g's inner k.
        {"//k", "k#top,k#deep"},
        {"//r", "r"},
        {"//@id", "@id=1,@id=2,@id=deep,@id=top"},
        // "//" between steps reaches every descendant.
        {"/r//k", "k#top,k#deep"},
        {"/r/g//k", "k#deep"},
        // Union: the right operand's nodes first.
        {"/r/c | /r/b", "b#1,b#2,c"},
        {"/r/b | /r/b[1]", "b#1,b#2"},
        // Every predicate must hold, each on what the one before kept.
        {"/r/b[@id = '1'][2]", ""},
        {"/r/b[@id][2]", "b#2"},
        // Predicates holding paths, unions and unary minus are passed over
        // whole while the step is read.
        {"/r/b[count(/r/b | /r/c) = 3]", "b#1,b#2"},
        {"/r/b[-(-2)]", "b#2"},
        {"/r/b[/r/c/text() = 'x'][1]", "b#1"},
        {"(/r/b)/@id", "@id=1,@id=2"},
        {"(/r/b)[@id = '2']", "b#2"},
        {"/r/nothing", ""},
        // A refused form inside a predicate that is never tested.
        {"/r/nothing[$v]", ""},
        {"/r/nothing[name() = $v]", ""},
    };
    for (const auto& c : cases) {
        count(c.expression);
        EXPECT_EQ(c.entries, entries()) << c.expression;
        EXPECT_EQ(xpath_processor::e_no_error, processor_->error_state()) << c.expression;
    }
}

TEST_F(XPathEvaluationTest, StringValues) {
    const struct {
        const char* expression;
        const char* text;
    } cases[] = {
        {"/r/c", "c"},  // an element's string value is its tag name
        {"/r/c/text()", "x"},
        {"/r/@n", "5.9"},
        {"'1.5' + 1", "2"},
        {"1.5 + 1", "2.5"},
        {"7 mod 2.5", "1"},
        {"1 div 0.000001", "1000000"},
        {"3.0", "3"},
        {"-0.0", "-0"},
        {"-'3.7'", "-3"},
        {"2*3*4", "24"},
        {"100 div 5 div 2", "10"},
        {"17 mod 7 mod 2", "1"},
        {"1 - 2 - 3", "-4"},
        {"sum(/r/v/text())", "3.5"},
        {"sum(/r/w/text())", "3"},
        {"sum(/r/nothing)", "0"},
        {"substring('12345', 2, 3)", "234"},
        {"substring('12345', 0)", ""},
        {"substring('12345', 1.9)", "12345"},
        {"substring('12345', 5)", "5"},
        {"substring('12345', 6)", ""},
        {"substring('12345', 2, 0)", ""},
        {"substring('12345', 2, -1)", ""},
        {"substring('12345', 2, 99)", "2345"},
        {"translate('abc', 'ab', 'x')", "xc"},
        {"normalize-space(' a  b ')", "a b"},
        {"concat('a', 1, true())", "a1true"},
        {"ceiling('2.5')", "0"},
        {"ceiling(2.1)", "3"},
        {"floor(-2.5)", "-3"},
        {"ceiling(true())", "1"},
        {"string-length('abc')", "3"},
        {"name(/r/b/@id)", "id"},
        {"name(/r/nothing)", ""},
        {"name()", "r"},
        {"count(/r/b)", "2"},
        {"count(1)", "0"},
        {"last()", "1"},
        {"text()", ""},
        {"/r/b[1]/text() | /r/c/text()", "one"},  // sorted by the string conversion
        {"2 = 2 = 1", "true"},
        {"1 < 2 < 3", "true"},
        // The context element survives a predicate: a relative path and a
        // context function evaluated afterwards still find it.
        {"count(b) + count(/r/b[1])", "3"},
        {"concat(name(), name(/r/b[2]))", "rb"},
        {"name() = 'r' and count(/r/b[1]) = 1", "true"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, str(c.expression)) << c.expression;
        EXPECT_EQ(xpath_processor::e_no_error, processor_->error_state()) << c.expression;
    }
}

TEST_F(XPathEvaluationTest, BooleansAndComparisons) {
    const struct {
        const char* expression;
        bool value;
    } cases[] = {
        {"/r/@n = 5", true},  // integer comparison after text-to-int
        {"/r/@n = '5.9'", true},
        {"/r/@n = '5'", false},
        {"/r/@n != '5'", true},
        {"/r/b/@id = 2", true},
        {"/r/b/@id != 2", false},  // the negation of "="
        {"/r/b = true()", true},
        {"/r/nothing = false()", true},
        {"/r/@n > 5", false},  // 5 > 5 as integers
        {"/r/@n > 5.5", true},  // as doubles
        {"2 >= 2", true},
        {"'abc' = 'abc'", true},
        {"'abc' = 'abcd'", false},
        {"1 = '1.0'", true},
        {"true() = 'x'", true},
        {"not(0.0)", true},
        {"not(0.5)", false},
        {"not('')", true},
        {"contains('abc', '')", true},
        {"contains('abc', 'bd')", false},
        {"starts-with('abc', 'ab')", true},
        {"1 and 1 and 0", false},
        {"true() and true() and true()", true},
        {"0 or 0 or 1", true},
        {"false() or false() or false()", false},
        {"/r/b", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value, make(c.expression)->compute_bool()) << c.expression;
        EXPECT_EQ(xpath_processor::e_no_error, processor_->error_state()) << c.expression;
    }
}

TEST_F(XPathEvaluationTest, ExecutionErrors) {
    const char* failing[] = {
        "1 div 0.0000005",
        "1 div 0",
        "5 mod 0",
        "5.5 mod 0.5",  // integer conversion of the divisor is 0
        "9223372036854775807 + 1",
        "-9223372036854775807 - 2",
        "9223372036854775807 * 2",
        "-(-9223372036854775807 - 1)",
        "9223372036854775808",
        "$v",
        ".",
        "..",
        "/r/.",
        " ",
        "f(a,)",
        "node()",
        "comment()",
        "unknown()",
        "p:f()",
        "true(1)",
        "concat()",
        "substring('a')",
        "sum(1)",
        "/r/b | 1",
        "/r/b = /r/c",
        "/r/namespace::*",
        "/r/p:*",
        "/r/processing-instruction()",
        "(1)/b",
        "(1)[1]",
    };
    for (const char* expression : failing) {
        EXPECT_EQ(xpath_processor::e_execution_error, state(expression)) << expression;
        EXPECT_EQ(0u, processor_->count_nodes()) << expression;
    }
    // Defined results at the edges of the range.
    EXPECT_EQ(0, integer("(-9223372036854775807 - 1) mod -1"));
    EXPECT_EQ(xpath_processor::e_no_error, processor_->error_state());
    EXPECT_EQ(-9223372036854775807LL - 1, integer("-9223372036854775807 - 1"));
    // A double result that no integer can hold.
    EXPECT_EQ(0, integer("99999999999999999999.0 * 1"));
    EXPECT_EQ(xpath_processor::e_execution_error, processor_->error_state());
}

}  // namespace
