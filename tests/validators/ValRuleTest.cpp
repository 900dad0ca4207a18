// Row rules: evaluation per row, syntax and evaluation errors, the row
// message, partial validation, the help link and the errors CSV line.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "PartialValidationOptions.h"
#include "TempDir.h"
#include "ValResultHandler.h"
#include "ValRule.h"
#include "ValidationContext.h"
#include "ValidationStatus.h"

namespace {

using Values = std::vector<std::string>;

// Field ids deliberately differ from positions: id "4" sits at position 2 and id "6" at position
// 4. Formulas refer to ids, while rows are indexed by position. The current row is fixed at 12,
// which the errors CSV line shows later.
class ValRuleTest : public ::testing::Test {
protected:
    ValRuleTest() : handler(0), status(nullptr) {
        fields.add(FieldInfo("1", "Cuenta", 0, 1));  // INTEGER
        fields.add(FieldInfo("2", "Glosa", 1, 2));   // STRING
        fields.add(FieldInfo("4", "Fecha", 2, 4));   // DATE
        fields.add(FieldInfo("5", "Monto", 3, 3));   // DOUBLE
        fields.add(FieldInfo("6", "Divisor", 4, 3)); // DOUBLE
        handler.setCurrentFile("datos.txt", fields);
        handler.setCurrentRow(12);
    }

    // The row message comes before the help text in this signature, but the ValRule constructor
    // takes them the other way round. Keep the swap in mind when adding arguments.
    std::unique_ptr<ValRule> rule(const std::string& formula, const std::string& fieldId,
                                  const std::string& rowHelp = "Regla rota por #VALOR",
                                  const std::string& help = "ayuda") {
        std::unique_ptr<ValRule> r(new ValRule(formula, "R1", "Regla uno", fieldId, 2015, 2, 0,
                                               help, rowHelp, handler.getTagProcessor(),
                                               "https://ayuda.example/dominio"));
        // The rule needs the field list to turn ids such as #5 into positions in the row.
        r->setFieldInfoList(fields);
        return r;
    }

    // The messages that `r` recorded on `values`; `passed` gets its answer.
    std::vector<std::string> run(ValRule& r, const Values& values, bool& passed,
                                 const PartialValidationOptions& options = PartialValidationOptions()) {
        ValidationContext context(&handler, &status, FileSetInfo(), &options);
        // Results pile up on the rule across calls, so the count taken here separates the messages
        // of this row from those of earlier rows.
        const size_t before = r.getResults().size();
        // The handler and the rule must be given the same row, because the rule builds its
        // messages with the handler's tag processor.
        handler.setCurrentRowValues(values);
        passed = r.validate(values, context);
        std::vector<std::string> out;
        for (size_t i = before; i < r.getResults().size(); ++i) {
            out.push_back(r.getResults()[i].getMessage());
        }
        return out;
    }

    FieldInfoList fields;
    ValResultHandler handler;
    ValidationStatus status;
};

// The field id names the rule's own field. It supplies #VALOR and #A, and a blank value in it
// makes the row pass without evaluation.
struct RuleCase {
    const char* formula;
    const char* fieldId;
    Values row;
    std::vector<std::string> expected;  // empty: the row passes
};

TEST_F(ValRuleTest, EvaluatesEachRow) {
    // The period 2015, 2 given to the rule fixes AHORA() independently of the clock: 20150228
    // passes and 20150301 fails. For #5 / #6 > 1, a row with 5 and 2 gives 2.5 and passes, while 5
    // and 0 yields an error message instead of an exception. Formulas are quoted without
    // surrounding blanks, and an empty one is shown as [vacío]. Doubles are shown with a decimal
    // comma, so 1234.5 becomes 1234,5.
    const RuleCase cases[] = {
        {"#4 <= AHORA()", "4", {"1", "a", "20150228", "1", "1"}, {}},
        {"#4 <= AHORA()", "4", {"1", "a", "20150301", "1", "1"}, {"Regla rota por 20150301"}},
        {"#5 > 2000", "5", {"1", "a", "20150101", "1234.5", "1"}, {"Regla rota por 1234,5"}},
        {"#5 / #6 > 1", "5", {"1", "a", "20150101", "5", "0"},
         {"Error en la interpretación de la fórmula \"#5 / #6 > 1\": División por cero"}},
        {"#5 / #6 > 1", "5", {"1", "a", "20150101", "5", "2"}, {}},
        {"#1 = 2 = 3", "1", {"1", "a", "20150101", "1", "1"},
         {"Sintaxis incorrecta en la fórmula #1 = 2 = 3"}},
        {"  #1 = 2 = 3 ", "1", {"1", "a", "20150101", "1", "1"},
         {"Sintaxis incorrecta en la fórmula #1 = 2 = 3"}},
        {"", "1", {"1", "a", "20150101", "1", "1"}, {"Sintaxis incorrecta en la fórmula [vacío]"}},
        {" ", "1", {"1", "a", "20150101", "1", "1"}, {"Sintaxis incorrecta en la fórmula [vacío]"}},
        // A blank field satisfies every rule, even one that does not parse.
        {"#1 = 2 = 3", "2", {"1", " \t", "20150101", "1", "1"}, {}},
        {"#2 = \"b\"", "2", {"1", "", "20150101", "1", "1"}, {}},
        {"#A > 0", "1", {"5", "a", "20150101", "1", "1"}, {}},
        {"#A > 0", "1", {"-5", "a", "20150101", "1", "1"}, {"Regla rota por -5"}},
        {"#9 = 1", "1", {"5", "a", "20150101", "1", "1"},
         {"Error en la interpretación de la fórmula \"#9 = 1\": No se encontró campo con id 9"}},
        // Tags written inside a data value are shown as written.
        {"#2 = \"b\"", "2", {"1", "#VALOR(5)", "20150101", "1", "1"},
         {"Regla rota por #VALOR(5)"}},
        {"#1 = 1", "2", {"#VALOR(5)", "x", "20150101", "1", "1"},
         {"Error en la interpretación de la fórmula \"#1 = 1\": Se esperaba entero, se encontro "
          "#VALOR(5)"}},
    };
    for (const RuleCase& c : cases) {
        // A new rule per case, so that the loop over its results below sees this case alone.
        std::unique_ptr<ValRule> r = rule(c.formula, c.fieldId);
        bool passed = false;
        EXPECT_EQ(c.expected, run(*r, c.row, passed)) << c.formula << " on " << c.row[2];
        EXPECT_EQ(c.expected.empty(), passed) << c.formula;
        // Syntax and evaluation errors are recorded with the same severity, level, type and tags
        // as a broken rule; the message alone tells them apart. For a passing row the loop has
        // nothing to check.
        for (const ValResult& result : r->getResults()) {
            EXPECT_EQ(ERROR, result.getSeverity());
            EXPECT_EQ(CAMPO, result.getLevel());
            EXPECT_EQ(REGLA, result.getType());
            EXPECT_EQ(c.fieldId, result.getFieldId());
            EXPECT_EQ((std::map<std::string, std::string>{{"rule_id", "R1"},
                                                           {"rule_name", "Regla uno"}}),
                      result.getTags());
        }
    }
}

TEST_F(ValRuleTest, ParsesOnceAndKeepsEvaluating) {
    // Y joins both conditions. The parse error is already known here, before any row has been
    // validated.
    std::unique_ptr<ValRule> r = rule("#1 >= 10 Y #2 <> \"x\"", "1");
    EXPECT_FALSE(r->hasParseError());
    EXPECT_TRUE(rule("#1 = 2 = 3", "1")->hasParseError());
    bool passed = false;
    for (int i = 0; i < 50; ++i) {
        // Even numbers get "y" and odd ones "x", so the rows that pass are 10, 12 and so on up to
        // 48. That is 20 of 50, which leaves the 30 errors counted after the loop.
        run(*r, {std::to_string(i), i % 2 ? "x" : "y", "20150101", "1", "1"}, passed);
        EXPECT_EQ(i >= 10 && i % 2 == 0, passed) << i;
    }
    EXPECT_EQ(30u, r->countResults(ERROR));
}

TEST_F(ValRuleTest, BindsAgainWhenTheFieldListChanges) {
    std::unique_ptr<ValRule> r = rule("#1 = 7", "1");
    bool passed = false;
    run(*r, {"7", "8"}, passed);
    EXPECT_TRUE(passed);
    FieldInfoList moved;
    // Id "1" moves from position 0 to position 1. The same row then supplies 8 instead of 7, and
    // the comparison fails. A rule that kept its first binding would still pass.
    moved.add(FieldInfo("1", "Cuenta", 1, 1));
    r->setFieldInfoList(moved);
    run(*r, {"7", "8"}, passed);
    EXPECT_FALSE(passed);
    EXPECT_EQ(1, r->getResults().back().getFieldPosition());
}

TEST_F(ValRuleTest, ListTextsAndHelp) {
    // The row message is left empty because no row is validated here. #LINK_DOMINIO becomes the
    // marked-up word, and the address itself is returned by getHelpLink.
    std::unique_ptr<ValRule> r = rule("#1 = 1", "1", "", "Consulte #LINK_DOMINIO para más");
    EXPECT_EQ("ValRule", r->getTypeName());
    EXPECT_EQ("Regla uno", r->getDisplayName());
    EXPECT_EQ("Validación de regla (Regla uno)", r->getTitle());
    EXPECT_EQ("Consulte <span color=\"blue\" underline=\"single\">aquí</span> para más",
              r->getHelpText());
    EXPECT_EQ("https://ayuda.example/dominio", r->getHelpLink());

    std::unique_ptr<ValRule> plain = rule("#1 = 1", "1", "", "Campo #NOMBRE_CAMPO(1) positivo");
    // Without #LINK_DOMINIO in the help text there is no link to offer, although the rule was
    // given an address.
    EXPECT_EQ("", plain->getHelpLink());
    FileSetInfo set;
    set.addFile("F1", fields);
    // The file set is what lets #NOMBRE_CAMPO(1) find the name Cuenta. It reaches the handler
    // after the rule was built and still takes effect, so the tag must not be settled in the
    // constructor.
    handler.setFileSetInfo(set);
    EXPECT_EQ("Campo Cuenta positivo", plain->getHelpText());
}

TEST_F(ValRuleTest, PartialValidationWithoutRules) {
    // The third flag, which selects rules, is off. The formula below does not parse, yet the rows
    // pass because it is not evaluated.
    const PartialValidationOptions formatOnly(true, true, false, false, false, false);
    std::unique_ptr<ValRule> r = rule("#1 = 2 = 3", "1");
    bool passed = false;
    EXPECT_EQ(std::vector<std::string>{"Validación omitida por petición del usuario"},
              run(*r, {"1", "a", "20150101", "1", "1"}, passed, formatOnly));
    EXPECT_TRUE(passed);
    // The notice is recorded for the first row and not repeated; otherwise a long file would give
    // one per row.
    EXPECT_TRUE(run(*r, {"1", "a", "20150101", "1", "1"}, passed, formatOnly).empty());
    EXPECT_TRUE(passed);
    ASSERT_EQ(1u, r->getResults().size());
    EXPECT_EQ(VALIDACION_PARCIAL, r->getResults()[0].getSeverity());
    EXPECT_TRUE(r->getResults()[0].getTags().empty());

    ValidationContext partial(&handler, &status, FileSetInfo(), &formatOnly);
    // An explicit report adds its own notice even though validate has already left one, which
    // makes two. With everything selected, the call further down adds nothing and the count stays
    // at two.
    r->reportSkipped(partial);
    EXPECT_EQ(2u, r->countResults(VALIDACION_PARCIAL));
    const PartialValidationOptions full;
    ValidationContext everything(&handler, &status, FileSetInfo(), &full);
    r->reportSkipped(everything);
    EXPECT_EQ(2u, r->countAllResults());
}

TEST_F(ValRuleTest, FailingRowIsALineOfTheErrorsCsv) {
    const TempDir dir("tarnel-rule");
    const std::string csv = dir.file("errores.csv");
    // The output must be open before the row is validated, since lines are written as errors are
    // recorded.
    handler.openOutput(csv);
    std::unique_ptr<ValRule> r = rule("#5 > 2000", "5", "El monto \"#VALOR\" es bajo");
    // It starts as true so that the expectation below proves that the rule answered false.
    bool passed = true;
    run(*r, {"1", "a", "20150101", "1234.5", "1"}, passed);
    EXPECT_FALSE(passed);
    // Closing comes before reading, so that buffered text has reached the file.
    handler.closeOutput();

    // Binary mode keeps the \r\n line ends that the search below depends on.
    std::ifstream in(csv, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    const std::string text = content.str();
    const size_t firstLineEnd = text.find("\r\n");
    // The offset computed from this position would be meaningless if no line end was found, so the
    // test stops here in that case.
    ASSERT_NE(std::string::npos, firstLineEnd);
    // After the first line exactly one line remains. It holds row 12 from the handler, then "4",
    // which is position 3 plus one, then the field id "5". Quotes inside the message are doubled,
    // as CSV requires.
    EXPECT_EQ("\"ERROR\",\"CAMPO\",\"REGLA\",\"datos.txt\",\"12\",\"4\",\"5\",\"Monto\","
              "\"El monto \"\"1234,5\"\" es bajo\"\r\n",
              text.substr(firstLineEnd + 2));
}

}  // namespace
