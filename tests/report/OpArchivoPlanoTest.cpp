/*
 * Sums a column of a ";"-separated file over the lines where a condition holds, and checks the
 * total. Each test builds an operation with operation(), feeds it lines through run(), then reads
 * the total from the operation and the findings from owner, the list that iterate() is given.
 */
#include <memory>

#include <gtest/gtest.h>

#include "OpArchivoPlano.h"
#include "ReportTestSupport.h"
#include "ValResultList.h"

namespace {

class OpArchivoPlanoTest : public ::testing::Test {
protected:
    OpArchivoPlanoTest() : owner("owner", 100) {
        fields.add(FieldInfo("1", "Monto", 0, 1));
        fields.add(FieldInfo("2", "Tipo", 1, 2));
    }

    OpArchivoPlano operation(const std::string& condition) const {
        return OpArchivoPlano("T", "A01", folder.path(), "a.txt", fields, ";", condition, "SUMA",
                              "Total", {"1"}, 2015, 6);
    }

    void run(OpArchivoPlano& op, const std::string& content) {
        folder.write("a.txt", content);
        // The total lives in the operation and grows with each run, although the file is
        // rewritten: 10 from one run and 5 from the next give 15.
        op.iterate(folder.file("a.txt"), ";", false, true, fields, context.context, &owner);
    }

    TempDir folder{"tarnel-report"};
    FieldInfoList fields;
    RunContext context;
    ValResultList owner;
};

TEST_F(OpArchivoPlanoTest, AddsTheIntegerOperandsOfTheLinesWhereTheConditionHolds) {
    // First case: 10 - 3 + 5 = 12, and the 7 stays out because its second field is y.
    const struct {
        const char* condition;
        const char* content;
        const char* total;
    } cases[] = {
        {"#2 = \"x\"", "10;x\n-3;x\n+5;x\n7;y\n", "12"},
        {"#2 = \"x\"", "1.5;x\n;x\nabc;x\n4;x\n", "4"},  // non-integers add nothing
        {"#2 = \"z\"", "10;x\n3;y\n", "0"},
        {"VERDADERO", "123456789012345678901234567890;x\n1;x\n", "123456789012345678901234567891"},
    };
    for (const auto& c : cases) {
        OpArchivoPlano op = operation(c.condition);
        run(op, c.content);
        EXPECT_EQ(op.getTotal().get_str(), c.total) << c.condition << " / " << c.content;
    }
    EXPECT_EQ(owner.countAllResults(), 0u);
}

// The division by zero shows up per line, so two lines give two findings. rfind(text, 0) == 0
// tests that the message starts with the text.
TEST_F(OpArchivoPlanoTest, ALineWhoseConditionFailsIsReportedAndAddsNothing) {
    OpArchivoPlano op = operation("#1 / 0 > 1");
    run(op, "10;x\n20;x\n");
    EXPECT_EQ(op.getTotal(), 0);
    ASSERT_EQ(owner.getResults().size(), 2u);
    for (const ValResult& result : owner.getResults()) {
        EXPECT_EQ(result.getSeverity(), ERROR);
        EXPECT_EQ(result.getType(), REGLA);
        EXPECT_EQ(result.getMessage().rfind(
                      "Error en la interpretación de la fórmula \"#1 / 0 > 1\": ", 0),
                  0u)
            << result.getMessage();
    }
}

TEST_F(OpArchivoPlanoTest, AConditionThatDoesNotParseAddsNothing) {
    OpArchivoPlano op = operation("#2 = = 3");
    EXPECT_TRUE(op.hasConditionError());
    run(op, "10;x\n");
    EXPECT_EQ(op.getTotal(), 0);
    EXPECT_EQ(owner.countAllResults(), 0u);
}

TEST_F(OpArchivoPlanoTest, ACopyKeepsTheTotalAndEvaluatesOnItsOwn) {
    auto original = std::make_unique<OpArchivoPlano>(operation("#2 = \"x\""));
    run(*original, "10;x\n");
    OpArchivoPlano copy(*original);
    OpArchivoPlano assigned = operation("FALSO");
    // Assignment must replace the condition too: had FALSO stayed, the 7;x line below would leave
    // the total at 10, not 17.
    assigned = *original;
    original.reset();  // the copies must not point into it

    EXPECT_EQ(copy.getTotal(), 10);
    EXPECT_EQ(copy.getYear(), 2015u);
    EXPECT_EQ(copy.getMonth(), 6u);
    run(copy, "5;x\n1;y\n");
    EXPECT_EQ(copy.getTotal(), 15);
    run(assigned, "7;x\n");
    EXPECT_EQ(assigned.getTotal(), 17);
}

}  // namespace
