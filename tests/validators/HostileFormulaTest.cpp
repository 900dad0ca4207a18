// Formulas no server should send but a rules document may hold: chains long
// enough to exhaust the stack of any recursive walk must be refused by the
// parser, and chains of a realistic length must still parse and evaluate.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FieldInfoList.h"
#include "FormulaEval.h"
#include "FormulaParser.h"

namespace {

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// The what text names the case in a failure trace, which would otherwise have to print thousands
// of characters.
struct LongFormula {
    const char* what;
    std::string text;
    bool parses;
};

TEST(HostileFormulaTest, LongChainsAreRefusedNotOverflowed) {
    // The repeat counts leave out the first term: "#1 = 1" plus 4999 pieces is a sum of 5000.
    // Operators of one level group to the left, so each added term makes the tree one level
    // deeper. The case ending in " -" fails during a long chain, when a large partial tree may
    // already exist.
    const std::vector<LongFormula> cases = {
        {"sum of 5000 terms", "#1 = 1" + repeat(" + 1", 4999), false},
        {"product of 5000 factors", "#1 = 1" + repeat(" * 1", 4999), false},
        {"5000 conjunctions", "VERDADERO" + repeat(" Y VERDADERO", 4999), false},
        {"5000 disjunctions", "FALSO" + repeat(" O FALSO", 4999), false},
        {"long chain ending in a syntax error", "#1 = 1" + repeat(" - 1", 4999) + " -", false},
        {"sum of 900 terms", "#1 = 1" + repeat(" + 1", 899), true},
    };
    for (const LongFormula& c : cases) {
        SCOPED_TRACE(c.what);
        uint32_t error = 7;
        FormulaTree tree(parseFormula(c.text.c_str(), &error));
        EXPECT_EQ(tree != nullptr, c.parses);
        EXPECT_EQ(error, c.parses ? 0u : 1u);
    }
}

TEST(HostileFormulaTest, ChainBelowTheBoundEvaluates) {
    // Both halves hold just for 900. The left side adds 1 + 899 ones, and the right side subtracts
    // 1 + 898 = 899 from #1 and expects 1. With 901 the formula is false, which must come back as
    // 0 with no evaluation error.
    const std::string text = "#1 = 1" + repeat(" + 1", 899) + " Y #1 - 1" + repeat(" - 1", 898) + " = 1";
    uint32_t error = 1;
    FormulaTree tree(parseFormula(text.c_str(), &error));
    ASSERT_TRUE(tree);

    FieldInfoList fields;
    fields.add(FieldInfo("1", "CANTIDAD", 0, 1));
    FieldPositionMap positions;
    FieldKindMap kinds;
    EvalCtx ctx;
    buildEvalCtx(ctx, fields, positions, kinds, 2023, 2, "1");
    for (const char* value : {"900", "901"}) {
        SCOPED_TRACE(value);
        const std::vector<std::string> row = {value};
        // The context keeps a pointer to the row, so the row has to outlive the evaluation in the
        // same round.
        ctx.rowValues = &row;
        int32_t evalError = 0;
        std::string message;
        EXPECT_EQ(evalBoolExpression(tree.get(), ctx, evalError, message),
                  std::string(value) == "900" ? 1 : 0);
        EXPECT_EQ(evalError, 0) << message;
    }
}

}  // namespace
