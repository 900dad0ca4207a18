/*
 * Checks parseFormula by turning each tree it returns into one line of text and comparing that
 * with an expected string. show() prints a node and its children recursively, and parse() adds the
 * agreement between the returned pointer and the error flag, so table tests compare plain strings.
 * The remaining tests cover what a printed tree cannot show: output on stdout, the nesting limit,
 * who frees which node, and parsing from two threads. Trees are held in FormulaTree, except where
 * a test frees the root by hand.
 */
#include "FormulaParser.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// name(child,child) for inner nodes, the text for leaves, ~ for a null child.
std::string show(const FormulaNode* n) {
    if (!n) return "~";
    std::string out = n->name;
    if (n->childCount == 0) {
        // A leaf must carry a null child array as well as a zero count. The suffix makes the
        // printed text differ from every expected tree, so a leaf with a leftover array fails the
        // comparison.
        if (n->children != nullptr) out += "!children";
        return out;
    }
    out += '(';
    for (uint32_t i = 0; i < n->childCount; ++i) {
        if (i) out += ',';
        out += show(n->children[i]);
    }
    return out + ')';
}

// The printed tree, or "error" when parsing fails (checking the flag agrees).
std::string parse(const std::string& text) {
    // 7 is neither of the two values checked below, so a parser that leaves the flag unwritten
    // fails on both paths.
    uint32_t error = 7;
    FormulaTree tree(parseFormula(text.c_str(), &error));
    if (!tree) {
        EXPECT_EQ(error, 1u) << text;
        return "error";
    }
    EXPECT_EQ(error, 0u) << text;
    return show(tree.get());
}

struct ParseCase {
    const char* text;
    const char* tree;
};

// The trees fix precedence and grouping. Y binds tighter than O, and chains group to the left: "10
// - 4 - 3" becomes -(-(10,4),3), which is 3 and not 9. Redundant parentheses leave no node. A
// keyword without its call parentheses can be plain text, so "FECHA_CIERRE() = FECHA_CIERRE"
// compares FUNC_NOW with str(FECHA_CIERRE). An empty first item in a list is dropped, so "(, 2)"
// holds just 2.
const ParseCase kParses[] = {
    {"#1 = 2", "root(=(#1,2))"},
    {"#1 EN ()", "root(en(#1,plist))"},
    {"UNICO(#1, #A)", "root(UNICO(plist(#1,#A)))"},
    {"UNICO()", "root(UNICO(plist))"},
    {"#3 >= 12M", "root(>=(#3,month_expression(12)))"},
    {"#3 >= #4M", "root(>=(#3,month_expression(#4)))"},
    {"#3 < 30D - #2D", "root(<(#3,-(day_expression(30),day_expression(#2))))"},
    {"COND(#1 = 1, #2 = 2; VERDADERO, #2 = 3)",
     "root(cond(cond_segment(=(#1,1),=(#2,2)),cond_segment(VERDADERO,=(#2,3))))"},
    {"COND(FALSO, VERDADERO)", "root(cond(cond_segment(FALSO,VERDADERO)))"},
    {"#1 = SI", "root(=(#1,str(SI)))"},
    {"#1 = AHORA", "root(=(#1,str(AHORA)))"},
    {"#1 = 2 + 3 * 4", "root(=(#1,+(2,*(3,4))))"},
    {"#1 = 10 - 4 - 3", "root(=(#1,-(-(10,4),3)))"},
    {"#1 = 8 / 4 / 2", "root(=(#1,/(/(8,4),2)))"},
    {"-#1 * 2 <> 0", "root(<>(*(unary_expression(-,#1),2),0))"},
    {"#1 = 1 - -2", "root(=(#1,-(1,unary_expression(-,2))))"},
    {"+#1 <= 2", "root(<=(unary_expression(+,#1),2))"},
    {"#1 = 1 O #2 = 2 Y #3 = 3", "root(or(=(#1,1),and(=(#2,2),=(#3,3))))"},
    {"#1 = 1 O #2 = 2 O #3 = 3", "root(or(or(=(#1,1),=(#2,2)),=(#3,3)))"},
    {"(#1 = 1 O #2 = 2) Y #3 = 3", "root(and(or(=(#1,1),=(#2,2)),=(#3,3)))"},
    {"((#1 = 2))", "root(=(#1,2))"},
    {"(#1 + 2) * 3 = ((#2))", "root(=(*(+(#1,2),3),#2))"},
    {"NO(#1 = 2)", "root(no(=(#1,2)))"},
    {"SI(#1 = 1; #2 = 2; VERDADERO)", "root(if(=(#1,1),=(#2,2),VERDADERO))"},
    {"RUT_VALIDO(#1) Y FECHA_EXISTE(#2) O ES_NULO(#A)",
     "root(or(and(RUT_VALIDO(#1),FECHA_EXISTE(#2)),ES_NULO(#A)))"},
    {"FECHA(#1 + 1) > AHORA()", "root(>(fecha(+(#1,1)),FUNC_NOW))"},
    {"FECHA_CIERRE() = FECHA_CIERRE", "root(=(FUNC_NOW,str(FECHA_CIERRE)))"},
    {"APROX(#1 / 3) = 2.50", "root(=(round_nearest_integer(/(#1,3)),2.50))"},
    {"SUBSTR(#1, 1, 2 + 1) = \"ab\"", "root(=(SUBSTR(#1,1,+(2,1)),str(\"ab\")))"},
    {"SUBSTR = SUBSTR(SUBSTR, 0, 1)", "root(=(str(SUBSTR),SUBSTR(str(SUBSTR),0,1)))"},
    {"#1 EN (1, \"x\", AHORA, #2, -)", "error"},
    {"#1 EN (1, \"x\", AHORA, #2)", "root(en(#1,plist(1,str(\"x\"),str(AHORA),#2)))"},
    {"#1 EN (, 2)", "root(en(#1,plist(2)))"},
    {"UNICO(, #2)", "root(UNICO(plist(#2)))"},
    {"UNICO = 1", "root(=(str(UNICO),1))"},
    {"VERDADERO", "root(VERDADERO)"},
    {"\"a\" = si", "root(=(str(\"a\"),str(si)))"},
    {"#1 = Y Y #2 = O", "root(and(=(#1,str(Y)),=(#2,str(O))))"},
    {"EN EN (EN)", "root(en(str(EN),plist(str(EN))))"},
    {"\n#1\t=\r\n2\n", "root(=(#1,2))"},
};

// Several entries sit next to a form that does parse. "#1 = - -2" fails although "#1 = 1 - -2" is
// valid, because an operand takes one sign at most. "#1" and "#1 + 2" are values and not
// conditions, UNICO has to be the whole formula, and NO needs its parentheses.
const char* const kSyntaxErrors[] = {
    "",
    "   \n\t ",
    "#1 = 2 = 3",
    "#1 == 2",
    "#1 = 1.5.3",
    "#1",
    "#1 + 2",
    "NO #1 = 2",
    "#1 = - -2",
    "#1 = $",
    "#1 = 2 Y $",
    "#1 = \xc3\xa9",
    "#1 = \"abc",
    "- (#1 = 2)",
    "#1 = VERDADERO",
    "#1 = APROX",
    "UNICO(#1) Y #1 = 1",
    "#1 = 2 Y UNICO(#1)",
    "UNICO(#1 + 1)",
    "UNICO(\"a\")",
    "(#1 = 2",
    "#1 = 2)",
    "SI(#1 = 1; 2; 3)",
    "SI(#1 = 1; #2 = 2)",
    "COND()",
    "COND(#1 = 1)",
    "RUT_VALIDO(#1 + 1)",
    "ES_NULO(3)",
    "#1 EN (1 + 2)",
    "#1 EN 1",
    "FECHA(#1 = 2) = 1",
    "AHORA(1) = 1",
    "SUBSTR(#1 + 1, 1, 2) = 1",
    "#1 = 2 ;",
    "= 1 = 2",
    "#1 = 2 #2 = 3",
};

TEST(FormulaParserTest, TreesOfTable) {
    for (const ParseCase& c : kParses) EXPECT_EQ(parse(c.text), c.tree) << "formula: " << c.text;
}

TEST(FormulaParserTest, SyntaxErrorsFail) {
    for (const char* text : kSyntaxErrors) EXPECT_EQ(parse(text), "error") << "formula: " << text;
}

TEST(FormulaParserTest, NullErrorFlagIsAllowed) {
    FormulaTree ok(parseFormula("#1 = 2", nullptr));
    EXPECT_NE(ok, nullptr);
    // The raw result can be compared directly, since a failed parse returns null and leaves the
    // caller nothing to free.
    EXPECT_EQ(parseFormula("#1 = 2 = 3", nullptr), nullptr);
}

// All five texts fail to parse, but the message appears just for those where no node was made
// before the failure. "#1" has already produced a node when the input ends, so it prints nothing.
TEST(FormulaParserTest, RootIsNullOnlyWhenNothingWasBuilt) {
    const struct {
        const char* text;
        bool printed;
    } cases[] = {{"", true}, {"  \n ", true}, {")", true}, {"#1", false}, {"#1 = 2 = 3", false}};
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        parse(c.text);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed ? "Root is null\n" : "") << c.text;
    }
}

// nested(2) gives "((#1 = 2))".
std::string nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '(') + "#1 = 2" + std::string(static_cast<std::size_t>(depth), ')');
}

TEST(FormulaParserTest, NestingBeyondTheStackIsASyntaxError) {
    // Each "(" takes one stack entry; the innermost comparison needs four more
    // besides the start state, so 96 levels are the deepest that fit.
    EXPECT_EQ(parse(nested(96)), "root(=(#1,2))");
    // 97 parentheses plus the four entries of the comparison need 101 places, one more than the
    // 100 that 96 levels use.
    EXPECT_EQ(parse(nested(97)), "error");
    // The limit holds for parentheses around an operand too, not just around a condition.
    EXPECT_EQ(parse("#1 = " + std::string(200, '(') + "1" + std::string(200, ')')), "error");
    testing::internal::CaptureStdout();
    EXPECT_EQ(parse(nested(20000)), "error");
    testing::internal::GetCapturedStdout();
}

TEST(FormulaParserTest, FreeingIgnoresNullAndKeepsChildrenWhenAsked) {
    freeParseTree(nullptr, true);
    freeParseTree(nullptr);
    uint32_t error = 1;
    // Held as a raw pointer because the test frees the root itself; a FormulaTree here would free
    // it a second time.
    FormulaNode* root = parseFormula("#1 = 2", &error);
    ASSERT_NE(root, nullptr);
    // Takes over the child before the root goes. The pointer is read from root->children, which
    // must not be touched after the root is freed, and the child is then released once, at the end
    // of the test.
    FormulaTree child(root->children[0]);
    freeParseTree(root, false);  // the "=" node survives
    EXPECT_EQ(show(child.get()), "=(#1,2)");
}

TEST(FormulaParserTest, ThreadsParseAtTheSameTime) {
    // Each thread writes to its own vector, so no lock is needed, and the vectors are read after
    // both joins. Mismatches are collected here and asserted on the main thread.
    auto work = [](std::vector<std::string>* failures) {
        for (int round = 0; round < 200; ++round) {
            for (const ParseCase& c : kParses) {
                uint32_t error = 7;
                FormulaTree tree(parseFormula(c.text, &error));
                const std::string got = tree ? show(tree.get()) : "error";
                if (got != c.tree || error != (tree ? 0u : 1u)) failures->push_back(c.text);
            }
        }
    };
    std::vector<std::string> a, b;
    std::thread ta(work, &a), tb(work, &b);
    ta.join();
    tb.join();
    // front() is evaluated just when the expectation fails, which means the vector has an element;
    // on success the streamed part does not run.
    EXPECT_TRUE(a.empty()) << a.front();
    EXPECT_TRUE(b.empty()) << b.front();
}

}  // namespace
