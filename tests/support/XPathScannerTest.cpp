#include "xpath_stream.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "action_list.h"
#include "xpath_errors.h"
#include "xpath_lexical.h"

using namespace XPathEngine;

namespace {

// A stream that keeps its actions, to look at what an expression decodes to.
class recording_stream : public xpath_stream {
public:
    explicit recording_stream(const char* expression) : xpath_stream(expression) {}
    int store_action(int rule, int sub, int ref, const std::string& literal) override {
        actions_.push_back(action{rule, sub, ref, literal});
        return get_action_count();
    }
    int get_action_count() const override { return static_cast<int>(actions_.size()); }

    // "rule,sub[,ref][:literal]" per action, blank-separated.
    std::string actions() const {
        std::string out;
        for (const action& a : actions_) {
            if (!out.empty()) out += " ";
            out += std::to_string(a.rule) + "," + std::to_string(a.sub);
            if (a.ref != 0) out += "," + std::to_string(a.ref);
            if (!a.literal.empty()) out += ":" + a.literal;
        }
        return out;
    }

private:
    std::vector<action> actions_;
};

// "class:text" per token, blank-separated.
std::string tokens_of(const char* expression, bool redefine) {
    recording_stream stream(expression);
    stream.tokenize();
    if (redefine) stream.tokens().redefine();
    std::string out;
    for (const token& t : stream.tokens().tokens()) {
        if (!out.empty()) out += " ";
        out += std::to_string(t.lex) + ":" + t.text;
    }
    return out;
}

std::string decoded(const char* expression) {
    recording_stream stream(expression);
    stream.tokenize();
    stream.tokens().decode();
    return stream.actions();
}

// The actions every expression that is a single path ends with.
const std::string kPathTail = "19,21 18,36 27,53 26,55 25,38 24,48 23,35 22,46";
// A relative step naming `name`, as a bare path starting at action 0.
std::string name_step(const std::string& name) {
    return "13,1 5,20 208,0:" + name + " 206,17 37,15 7,32 4,7";
}

TEST(XPathScannerTest, ByteClassesAndNames) {
    const struct {
        int byte;
        int lex;
    } cases[] = {
        {0, lex_null},     {1, lex_none},        {'\t', lex_space},    {'\r', lex_space},
        {' ', lex_space},  {'#', lex_none},      {'?', lex_none},      {'\\', lex_none},
        {'{', lex_none},   {'}', lex_none},      {'~', lex_none},      {'7', lex_digit},
        {'Q', lex_base_char}, {'z', lex_base_char}, {183, lex_extender}, {182, lex_none},
        {184, lex_none},   {192, lex_base_char}, {215, lex_none},      {247, lex_none},
        {255, lex_base_char}, {'|', lex_or_char}, {'!', lex_exclamation}, {'_', lex_under},
    };
    for (const auto& c : cases) EXPECT_EQ(c.lex, byte_class(static_cast<unsigned char>(c.byte))) << c.byte;
    EXPECT_STREQ("null", lex_name(0));
    EXPECT_STREQ("or character (|)", lex_name(26));
    EXPECT_STREQ("ancestor-or-self", lex_name(42));
    EXPECT_STREQ("text", lex_name(57));
    EXPECT_STREQ("???", lex_name(58));
    EXPECT_STREQ("???", lex_name(-1));
    EXPECT_TRUE(is_axis_name(41));
    EXPECT_TRUE(is_axis_name(53));
    EXPECT_FALSE(is_axis_name(54));
}

TEST(XPathScannerTest, Tokens) {
    const struct {
        const char* expression;
        bool redefine;
        const char* tokens;
    } cases[] = {
        {"a  or b", true, "28:a 37:or 28:b"},
        {"a or b", true, "28:a 37:or 28:b"},
        {"text ()", true, "28:text 16:( 17:)"},
        {"text()", true, "57:text 16:( 17:)"},
        {"1.2.3", false, "29:1.2 29:.3"},
        {".5", false, "29:.5"},
        {"'abc", false, ""},
        {"'a b'\"c'd\"", false, "30:a b 30:c'd"},
        {"< =", true, "21:< 23:="},
        {"<=", true, "35:<="},
        {"a!=b>=c", true, "28:a 34:!= 28:b 36:>= 28:c"},
        {"//x/..", true, "32:// 28:x 6:/ 33:.."},
        {"child::p:q", true, "44:child 31::: 28:p 11:: 28:q"},
        {"a-b.c_d", false, "28:a-b.c_d"},
        {"div mod and", true, "40:div 39:mod 38:and"},
        {"a ", true, "28:a 2: "},  // a blank that ends the text stays
        {"\xc3\xa9t\xc3\xa9", false, "28:\xc3 1:\xa9 28:t\xc3 1:\xa9"},
        {"", false, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.tokens, tokens_of(c.expression, c.redefine)) << c.expression;
}

TEST(XPathDecoderTest, ActionLists) {
    const std::string a_or_b = name_step("a") + " 3,5 1,27 " + kPathTail + " " + name_step("b") +
                               " 3,5,17 1,27 " + kPathTail + " 21,44 14,0";
    const struct {
        const char* expression;
        std::string actions;
    } cases[] = {
        {"a or b", a_or_b},
        {"/", "2,1 1,28 " + kPathTail + " 21,43 14,0"},
        {"//x", name_step("x") + " 3,5 10,0 2,2 1,28 " + kPathTail + " 21,43 14,0"},
        {"/a/b", name_step("a") + " " + name_step("b") + " 3,5,7 3,3 2,0 1,28 " + kPathTail + " 21,43 14,0"},
        {"/a/", "2,1 1,28 " + kPathTail + " 21,43 14,0"},
        {"f()", "208,0:f 206,17 16,0 15,12 20,25 19,22 18,36 27,53 26,55 25,38 24,48 23,35 22,46 21,43 14,0"},
        {"@id", "5,18 208,0:id 206,17 37,15 7,32 4,7 3,5 1,27 " + kPathTail + " 21,43 14,0"},
        {"*", "13,1 5,20 37,13 7,32 4,7 3,5 1,27 " + kPathTail + " 21,43 14,0"},
        {"text()", "208,0:text 206,17 16,0 15,12 20,25 19,22 18,36 27,53 26,55 25,38 24,48 23,35 22,46 21,43 14,0"},
        {"p:q", "13,1 5,20 207,0:p 208,0:q 206,16 37,15 7,32 4,7 3,5 1,27 " + kPathTail + " 21,43 14,0"},
        {"'s'", "15,10:s 20,25 19,22 18,36 27,53 26,55 25,38 24,48 23,35 22,46 21,43 14,0"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actions, decoded(c.expression)) << c.expression;
}

TEST(XPathDecoderTest, StepsWithAxesPredicatesAndNodeTests) {
    EXPECT_EQ("13,1 5,20 208,0:b 206,17 37,15 7,32 15,11:2 20,25 19,22 18,36 27,53 26,55 25,38 24,48 "
              "23,35 22,46 21,43 14,0 9,0 8,0 4,7,1 3,5 1,27 " + kPathTail + " 21,43 14,0",
              decoded("b[2]"));
    EXPECT_EQ("6,0,48 5,19 7,29,57 4,7 3,5 1,27 " + kPathTail + " 21,43 14,0",
              decoded("following-sibling::text()"));
    EXPECT_EQ(name_step("a") + " 13,1 5,20 7,30,54 4,7 3,5,7 3,3 1,27 " + kPathTail + " 21,43 14,0",
              decoded("a/processing-instruction()"));
    EXPECT_NE(std::string::npos, decoded("a/processing-instruction('x')").find("7,31,54:x 4,7"));
    EXPECT_EQ("12,0 4,6 3,5 1,27 " + kPathTail + " 21,43 14,0", decoded("."));
    EXPECT_EQ("12,1 4,6 3,5 1,27 " + kPathTail + " 21,43 14,0", decoded(".."));
    EXPECT_NE(std::string::npos, decoded("f(a,)").find("16,1,2"));
    EXPECT_NE(std::string::npos, decoded("$v").find("208,0:v 206,17 36,0 15,8"));
}

TEST(XPathDecoderTest, OperatorChainsAreDecodedWhole) {
    const std::string three = "15,11:3 20,25 19,22 18,36 27,53";
    const std::string four = "15,11:4 20,25 19,22 18,36 27,53";
    EXPECT_EQ("15,11:2 20,25 19,22 18,36 27,53 " + three + " 26,56 " + four +
                  " 26,66 25,38 24,48 23,35 22,46 21,43 14,0",
              decoded("2*3*4"));
    const std::string and_chain = decoded("a and b and c");
    EXPECT_NE(std::string::npos, and_chain.find("22,47"));
    EXPECT_NE(std::string::npos, and_chain.find("208,0:c"));
    EXPECT_NE(std::string::npos, and_chain.find("22,59 21,43 14,0"));
    const std::string equality = decoded("1 = 2 != 3");
    EXPECT_NE(std::string::npos, equality.find("24,48 23,33 15,11:3"));
    EXPECT_NE(std::string::npos, equality.find("24,48 23,61 22,46"));
    const std::string relational = decoded("1 < 2 >= 3");
    EXPECT_NE(std::string::npos, relational.find("25,38 24,49 15,11:3"));
    EXPECT_NE(std::string::npos, relational.find("25,38 24,65 23,35"));
    const std::string additive = decoded("1 - 2 + 3");
    EXPECT_NE(std::string::npos, additive.find("26,55 25,40 15,11:3"));
    EXPECT_NE(std::string::npos, additive.find("26,55 25,41 24,48"));
    const std::string or_chain = decoded("a or b or c");
    EXPECT_NE(std::string::npos, or_chain.find("22,46 21,44"));
    EXPECT_NE(std::string::npos, or_chain.find("22,46 21,45 14,0"));
}

TEST(XPathDecoderTest, SyntaxErrors) {
    const char* refused[] = {
        "",      "a or", "a/node", "comment", "text(", "node(", "child", "p:", "1 +",
        "processing-instruction", "processing-instruction(",
    };
    for (const char* expression : refused) {
        recording_stream stream(expression);
        stream.tokenize();
        EXPECT_THROW(stream.tokens().decode(), syntax_error) << expression;
    }
    try {
        recording_stream stream("");
        stream.tokenize();
        stream.tokens().decode();
    } catch (const syntax_error& e) {
        EXPECT_STREQ("main level", e.what());
    }
    // Leftovers after a complete expression are not looked at.
    EXPECT_EQ(decoded("a"), decoded("a ]]"));
    // A blank-only expression passes the decoder (the evaluation refuses it).
    EXPECT_NO_THROW(decoded(" "));
}

TEST(XPathDecoderTest, TooManyRuleDecodingsOverflow) {
    // Every level of parentheses is tried before it is decoded, so the work
    // doubles per level.
    std::string nested = std::string(20, '(') + "1" + std::string(20, ')');
    recording_stream deep(nested.c_str());
    deep.tokenize();
    EXPECT_THROW(deep.tokens().decode(), syntax_overflow);

    std::string shallow = std::string(3, '(') + "1" + std::string(3, ')');
    EXPECT_NO_THROW(decoded(shallow.c_str()));

    // Cheap to decode but nested too deep for the recursion of the decoder
    // and the evaluator.
    std::string minus = std::string(5000, '-') + "1";
    recording_stream signs(minus.c_str());
    signs.tokenize();
    EXPECT_THROW(signs.tokens().decode(), syntax_overflow);
}

}  // namespace
