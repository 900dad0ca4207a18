/*
 * Checks the XPath value layer from the outside: conversions between scalar kinds, the collecting
 * and ordering of TinyXML nodes, and the stack that carries results. The scalar tests need no
 * document; the node list tests share one small tree parsed afresh for each test. Node lists are
 * built first, then wrapped with from_nodes to see what a node set gives as text, number or
 * boolean. The order root ties the parts together: it decides document order, and the stack hands
 * it to the value it holds.
 */
#include "xpath_value.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "node_list.h"
#include "result_stack.h"
#include "xpath_errors.h"

using namespace XPathEngine;

namespace {

std::string text_of(double d) {
    std::string out;
    format_double(d, out);
    return out;
}

TEST(XPathValueTest, ConversionsOfScalarKinds) {
    // Numbers are read from the front of a string and stop at the first character that does not
    // fit: "  -7x" gives -7, "abc" gives 0. Truth of a string depends on its being non-empty, not
    // on its number, so "abc" is true. Doubles lose their fraction toward zero, so -2.9 becomes
    // -2.
    struct Case {
        xpath_value value;
        bool as_bool;
        const char* as_string;
        std::int64_t as_int;
        double as_double;
    } cases[] = {
        {xpath_value::from_bool(true), true, "true", 1, 1.0},
        {xpath_value::from_bool(false), false, "false", 0, 0.0},
        {xpath_value::from_string("1.5"), true, "1.5", 1, 1.5},
        {xpath_value::from_string("  -7x"), true, "  -7x", -7, -7.0},
        {xpath_value::from_string("abc"), true, "abc", 0, 0.0},
        {xpath_value::from_string(""), false, "", 0, 0.0},
        {xpath_value::from_int(0), false, "0", 0, 0.0},
        {xpath_value::from_int(-42), true, "-42", -42, -42.0},
        {xpath_value::from_double(2.5), true, "2.5", 2, 2.5},
        {xpath_value::from_double(-2.9), true, "-2.9", -2, -2.9},
        {xpath_value::from_double(0.0), false, "0", 0, 0.0},
        {xpath_value::from_double(0.5), true, "0.5", 0, 0.5},
        {xpath_value(), false, "", 0, 0.0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.as_string);
        EXPECT_EQ(c.as_bool, c.value.to_bool());
        EXPECT_EQ(c.as_string, c.value.to_string());
        EXPECT_EQ(c.as_int, c.value.to_int());
        EXPECT_DOUBLE_EQ(c.as_double, c.value.to_double());
    }
    // NaN stays out of the table because it equals nothing, itself included, and because to_int
    // throws for it.
    EXPECT_FALSE(xpath_value::from_double(std::nan("")).to_bool());
    EXPECT_EQ(xpath_value::kind_none, xpath_value().kind());
}

TEST(XPathValueTest, FormatDoubleTrimsZerosAndStaysWhole) {
    EXPECT_EQ("2.5", text_of(2.5));
    EXPECT_EQ("3", text_of(3.0));
    EXPECT_EQ("0.1", text_of(0.1));
    // The sign of a negative zero survives the trimming.
    EXPECT_EQ("-0", text_of(-0.0));
    EXPECT_EQ("0.000001", text_of(0.000001));
    // Six decimals are kept: 0.000001 above still shows, while this value rounds to 0.000000 and
    // is trimmed to "0".
    EXPECT_EQ("0", text_of(0.0000001));
    EXPECT_EQ("1000000", text_of(1e6));
    // The largest double: 309 digits, no truncation.
    std::string big = text_of(std::numeric_limits<double>::max());
    EXPECT_EQ(309u, big.size());
    EXPECT_EQ("17976931348623157", big.substr(0, 17));
    EXPECT_EQ("-" + big, text_of(-std::numeric_limits<double>::max()));
    EXPECT_EQ("NaN", text_of(std::nan("")));
    EXPECT_EQ("Infinity", text_of(std::numeric_limits<double>::infinity()));
    EXPECT_EQ("-Infinity", text_of(-std::numeric_limits<double>::infinity()));

    std::string i;
    // The lowest 64-bit integer has no positive counterpart, so a formatter that simply negated it
    // would overflow.
    format_int(std::numeric_limits<std::int64_t>::min(), i);
    EXPECT_EQ("-9223372036854775808", i);
}

TEST(XPathValueTest, IntegerConversionsOutOfRangeAreErrors) {
    EXPECT_EQ(9223372036854775807LL, text_to_int("9223372036854775807"));
    EXPECT_EQ(std::numeric_limits<std::int64_t>::min(), text_to_int("-9223372036854775808"));
    // One past the largest value must throw rather than wrap or clamp; the two lines above pin
    // both ends of the valid range.
    EXPECT_THROW(text_to_int("9223372036854775808"), execution_error);
    EXPECT_THROW(xpath_value::from_double(1e19).to_int(), execution_error);
    EXPECT_THROW(xpath_value::from_double(std::nan("")).to_int(), execution_error);
    // This is -2^53, which a double holds exactly, so every digit must come back.
    EXPECT_EQ(-9007199254740992LL, xpath_value::from_double(-9007199254740992.0).to_int());
    // Readings that stop early still read what they can.
    EXPECT_EQ(12, text_to_int("+12abc"));
    // Only one sign is accepted: reading stops at the "-" before any digit, which leaves 0.
    EXPECT_EQ(0, text_to_int("+-3"));
    EXPECT_DOUBLE_EQ(0.5, text_to_double(" .5"));
}

TEST(XPathValueTest, NormalizeSpace) {
    EXPECT_EQ("a b", normalize_space(" a  b "));
    EXPECT_EQ("a b c", normalize_space("\ta \t b\t\tc\t"));
    // Runs of spaces and tabs fold into one space, but a newline is kept as it is.
    EXPECT_EQ("a\nb", normalize_space("a\nb"));
    EXPECT_EQ("", normalize_space(" \t "));
}

class XPathNodeListTest : public ::testing::Test {
protected:
    // The node pointers belong to doc_ and stay valid only while it lives unchanged. A parse error
    // ends the set-up here, before a null root could be dereferenced.
    void SetUp() override {
        doc_.Parse("<r k=\"v\"><a>x</a><b id=\"1\"><c/></b><!--note--><d/></r>");
        ASSERT_FALSE(doc_.Error());
        r_ = doc_.RootElement();
        a_ = r_->FirstChildElement("a");
        b_ = r_->FirstChildElement("b");
        c_ = b_->FirstChildElement("c");
        d_ = r_->FirstChildElement("d");
    }
    // Makes a list comparable as one string: an element shows its tag name, a text node its text,
    // and an attribute its value after "@", so id="1" reads "@1".
    static std::string names(const node_list& nodes) {
        std::string out;
        for (unsigned i = 0; i < nodes.count(); ++i) {
            if (i != 0) out += ",";
            out += (nodes.is_attribute(i) ? "@" : "") + nodes.string_value(i);
        }
        return out;
    }
    TiXmlDocument doc_;
    TiXmlElement* r_ = nullptr;
    TiXmlElement* a_ = nullptr;
    TiXmlElement* b_ = nullptr;
    TiXmlElement* c_ = nullptr;
    TiXmlElement* d_ = nullptr;
};

TEST_F(XPathNodeListTest, AddsEachNodeOnceWhateverItsFlag) {
    node_list nodes;
    // The node pointer alone decides what is a duplicate: the second add changes neither the count
    // nor the flag, and a null is ignored.
    nodes.add_node(a_, false);
    nodes.add_node(a_, true);
    nodes.add_node(nullptr, false);
    ASSERT_EQ(1u, nodes.count());
    EXPECT_FALSE(nodes.is_attribute(0));
    EXPECT_TRUE(nodes.contains(a_));
    EXPECT_FALSE(nodes.contains(b_));
}

TEST_F(XPathNodeListTest, TreeWalks) {
    node_list children;
    children.add_child_elements(r_, nullptr);
    EXPECT_EQ("a,b,d", names(children));

    node_list descendants;
    descendants.add_descendant_elements(r_, nullptr);
    EXPECT_EQ("a,b,c,d", names(descendants));

    // First child of any kind (the text of a), then element children only:
    // the comment after b is not visited.
    node_list subtree;
    subtree.add_node_and_all_descendants(&doc_, r_);
    // The leading comma comes from the document node, whose string value is empty. Attributes
    // follow their element and precede its children.
    EXPECT_EQ(",r,@v,a,x,b,@1,c,d", names(subtree));

    node_list following;
    // c has no later sibling, so the walk must climb to b to find d.
    following.add_following(c_, "*");
    EXPECT_EQ("d", names(following));
    node_list following_a;
    following_a.add_following(a_, "c");
    EXPECT_EQ("c", names(following_a));

    node_list preceding;
    preceding.add_preceding(d_, "*");
    // Siblings come nearest first, but each is followed by its own descendants, hence b before c.
    // The ancestor r is left out.
    EXPECT_EQ("b,c,a", names(preceding));
}

TEST_F(XPathNodeListTest, DocumentOrderSortAndStringValue) {
    TiXmlAttribute* id = b_->FirstAttribute();
    // The result is 1 or 2 for whichever argument the walk from the root meets first, 3 when both
    // are the same node, and 0 when neither lies under the root.
    EXPECT_EQ(1, node_list::document_position(r_, b_, id));
    EXPECT_EQ(2, node_list::document_position(r_, id, b_));
    EXPECT_EQ(3, node_list::document_position(r_, c_, c_));
    EXPECT_EQ(0, node_list::document_position(c_, a_, b_));

    // An attribute added before its element: the element sorts first.
    node_list nodes;
    nodes.add_node(id, true);
    nodes.add_node(b_, false);
    xpath_value value = xpath_value::from_nodes(nodes);
    value.set_order_root(r_);
    EXPECT_EQ("b", value.to_string());
    EXPECT_TRUE(value.nodes().contains(id));
    // The attribute flag moves with its node during the sort; otherwise "@" would land on b.
    EXPECT_EQ("b,@1", names(value.nodes()));

    // Nodes the walk does not meet go last, keeping their order.
    TiXmlDocument other;
    other.Parse("<z/>");
    node_list mixed;
    mixed.add_node(other.RootElement(), false);
    mixed.add_node(d_, false);
    mixed.add_node(a_, false);
    mixed.sort_document_order(r_);
    EXPECT_EQ("a,d,z", names(mixed));
}

TEST_F(XPathNodeListTest, NodeSetConversions) {
    node_list element;
    element.add_node(a_, false);
    EXPECT_EQ("a", xpath_value::from_nodes(element).to_string());  // the tag name

    node_list text;
    // No child has this name, so the set is empty and converts to "", 0 and false.
    text.add_child_elements(r_, "nothing");
    xpath_value empty = xpath_value::from_nodes(text);
    EXPECT_EQ("", empty.to_string());
    EXPECT_EQ(0, empty.to_int());
    EXPECT_FALSE(empty.to_bool());

    text.add_node(a_->FirstChild(), false);
    xpath_value x = xpath_value::from_nodes(text);
    EXPECT_EQ("x", x.to_string());
    EXPECT_TRUE(x.to_bool());
    EXPECT_EQ("x", text.text_values());

    node_list attribute;
    attribute.add_node(b_->FirstAttribute(), true);
    xpath_value one = xpath_value::from_nodes(attribute);
    EXPECT_EQ(1, one.to_int());
    EXPECT_DOUBLE_EQ(1.0, one.to_double());
}

TEST_F(XPathNodeListTest, Dump) {
    node_list nodes;
    nodes.add_node(b_, false);
    nodes.add_node(b_->FirstAttribute(), true);
    std::ostringstream out;
    nodes.dump(out);
    // The dump shows an attribute as name=value, unlike string_value, which gives the value alone.
    EXPECT_EQ(
        "-- start node set (2 items) --\n"
        "   [0] : Node : b\n"
        "   [1] : Attribute : id=1\n"
        "-- end node set --\n",
        out.str());
}

TEST(XPathResultStackTest, PushesPopsAndRefusesAnEmptyStack) {
    TiXmlDocument doc;
    doc.Parse("<r/>");
    result_stack stack(doc.RootElement());
    EXPECT_THROW(stack.top(), execution_error);
    EXPECT_THROW(stack.pop(), execution_error);
    EXPECT_THROW(stack.pop_int(), execution_error);

    stack.push_string("12");
    stack.push_double(2.5);
    stack.push_bool(true);
    EXPECT_EQ(doc.RootElement(), stack.top().order_root());
    // Values come back last in, first out, and the pop converts: the string "12" leaves as the
    // integer 12.
    EXPECT_TRUE(stack.pop_bool());
    EXPECT_EQ("2.5", stack.pop_string());
    EXPECT_EQ(12, stack.pop_int());
    EXPECT_EQ(0u, stack.count());

    stack.push_int(1);
    EXPECT_EQ(0u, stack.pop_node_set().count());  // not a node set: empty
    stack.push_int(1);
    stack.push_int(2);
    // Two values are present, which also shows that pop_node_set removed the earlier integer: had
    // it stayed, popping three would succeed.
    EXPECT_THROW(stack.pop(3), execution_error);
    stack.push_int(1);
    stack.clear();
    EXPECT_EQ(0u, stack.count());
}

}  // namespace
