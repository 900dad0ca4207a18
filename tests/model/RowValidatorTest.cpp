// The row structure check: field count, field checks on non-empty values,
// row rules, partial validation and the per-file selection of checks.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CrossFieldValidator.h"
#include "FieldValidator.h"
#include "PartialValidationOptions.h"
#include "RowValidator.h"
#include "TagProcessor.h"
#include "ValDataType.h"
#include "ValLength.h"
#include "ValResultHandler.h"
#include "ValRule.h"
#include "ValWhitespace.h"
#include "ValidationContext.h"
#include "ValidationStatus.h"

namespace {

using Values = std::vector<std::string>;

// A row rule that records what it was given and answers as told.
class RecordingRule : public CrossFieldValidator {
public:
    explicit RecordingRule(bool answer) : answer(answer) {}
    bool validate(const Values& values, ValidationContext&) override {
        rows.push_back(values);
        return answer;
    }
    void reportSkipped(ValidationContext&) override { ++skipReports; }
    // Read on each call, so a test can switch the outcome between two rows. The records below are
    // not reset between calls and cover the whole test.
    bool answer;
    std::vector<Values> rows;
    int skipReports = 0;
};

// Each test gets a fresh row validator for three columns (integer, string, date) with two
// recording rules. Tests that validate lines first call selectFieldValidators and then pass the
// lines through validate. Results pile up in the checks from line to line, so an expected count
// covers the test so far and not just the last line.
class RowValidatorTest : public ::testing::Test {
protected:
    RowValidatorTest()
        : handler(0),
          status(nullptr),
          row(new RowValidator("ayuda", "Se encontraron #CAMPOS_DETECTADOS campos de #CAMPOS_ESPERADOS",
                               handler.getTagProcessor())) {
        fields.add(FieldInfo("A", "Cuenta", 0, 1));  // INTEGER
        fields.add(FieldInfo("B", "Glosa", 1, 2));   // STRING
        fields.add(FieldInfo("C", "Fecha", 2, 4));   // DATE
        handler.setCurrentFile("datos.txt", fields);
        row->setSeparator(";");
        row->setFieldCount(3);
        // The checks are kept as plain pointers as well as being added to the row, so a test can
        // count results per check and tell a field finding from a row finding.
        integerField = new FieldValidator(0);
        integerCheck = new ValDataType(1, "", "Entero inválido #VALOR", handler.getTagProcessor());
        integerField->addPropertyValidator(integerCheck);
        dateField = new FieldValidator(2);
        dateCheck = new ValDataType(4, "", "", handler.getTagProcessor());
        dateField->addPropertyValidator(dateCheck);
        row->addFieldValidator(integerField);
        row->addFieldValidator(new FieldValidator(1));
        row->addFieldValidator(dateField);
        // The first rule starts out failing: if the second still records the row, a false answer
        // has not ended the run through the rules.
        firstRule = new RecordingRule(false);
        secondRule = new RecordingRule(true);
        row->addCrossFieldValidator(firstRule);
        row->addCrossFieldValidator(secondRule);
        row->setFieldInfoList(fields);
    }

    bool validate(const std::string& line,
                  const PartialValidationOptions& options = PartialValidationOptions()) {
        // The context holds the address of options. The default argument is a temporary that lives
        // until the caller's full expression ends, so the address stays valid for the whole of
        // row->validate. Handler and status are shared by the lines of a test; the context is new
        // for each.
        ValidationContext context(&handler, &status, FileSetInfo(), &options);
        return row->validate(line, context);
    }

    // Adds the findings of the row itself and of the two data-type checks. The string column has
    // no check in the fixture, and the recording rules report nothing.
    uint32_t allResults() const {
        return row->countAllResults() + integerCheck->countAllResults() +
               dateCheck->countAllResults();
    }

    FieldInfoList fields;
    // Must be declared before row: members are built in declaration order, and row's initializer
    // calls handler.getTagProcessor(). For the same reason row is destroyed before the handler.
    ValResultHandler handler;
    ValidationStatus status;
    std::unique_ptr<RowValidator> row;
    FieldValidator* integerField;
    FieldValidator* dateField;
    ValDataType* integerCheck;
    ValDataType* dateCheck;
    RecordingRule* firstRule;
    RecordingRule* secondRule;
};

TEST_F(RowValidatorTest, ListTexts) {
    EXPECT_EQ("RowValidator", row->getTypeName());
    EXPECT_EQ("Error de estructura de fila", row->getDisplayName());
    EXPECT_EQ("Errores de estructura de fila", row->getTitle());
    EXPECT_EQ(";", row->getSeparator());
}

TEST_F(RowValidatorTest, EmptyAndBlankLinesAreNoRows) {
    row->selectFieldValidators(false, nullptr);
    // Split like other lines, these would give one value and be reported as a wrong field count.
    // Instead the answer is true, with no finding and no call to a rule.
    for (const char* line : {"", " ", " \t ", "\r"}) {
        EXPECT_TRUE(validate(line)) << "[" << line << "]";
    }
    EXPECT_EQ(0u, allResults());
    EXPECT_TRUE(firstRule->rows.empty());
}

TEST_F(RowValidatorTest, WrongFieldCountIsTheOnlyFinding) {
    row->selectFieldValidators(false, nullptr);
    // The count is settled before the field checks run: "x" stands in the integer column in these
    // lines, yet integerCheck records nothing. In the second case the trailing separator adds an
    // empty fourth value.
    const std::pair<const char*, const char*> cases[] = {
        {"x;1", "Se encontraron 2 campos de 3"},
        {"x;1;20120101;", "Se encontraron 4 campos de 3"},  // trailing separator counts
        {"x", "Se encontraron 1 campos de 3"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(validate(c.first)) << c.first;
    }
    ASSERT_EQ(3u, row->getResults().size());
    for (size_t i = 0; i < 3; ++i) {
        const ValResult& r = row->getResults()[i];
        EXPECT_EQ(cases[i].second, r.getMessage());
        EXPECT_EQ(ERROR, r.getSeverity());
        EXPECT_EQ(FILA, r.getLevel());
        EXPECT_EQ(NUMERO_DE_CAMPOS, r.getType());
    }
    EXPECT_EQ(0u, integerCheck->countAllResults());
    EXPECT_TRUE(firstRule->rows.empty());
}

TEST_F(RowValidatorTest, GoodRowRunsEveryRuleWithNormalizedValues) {
    row->selectFieldValidators(false, nullptr);
    EXPECT_FALSE(validate("-007;x;20120101"));  // the first rule answers false
    EXPECT_EQ((std::vector<Values>{{"-7", "x", "20120101"}}), firstRule->rows);
    EXPECT_EQ(firstRule->rows, secondRule->rows);  // a false rule does not stop the next
    // The tag processor receives the same normalized values as the rules, "-7" and not "-007".
    EXPECT_EQ((Values{"-7", "x", "20120101"}), handler.getTagProcessor()->getRowValues());

    firstRule->answer = true;
    EXPECT_TRUE(validate("+3;x;20120101"));
    EXPECT_EQ((Values{"3", "x", "20120101"}), firstRule->rows.back());
    EXPECT_EQ(0u, allResults());
}

TEST_F(RowValidatorTest, FieldErrorsStopTheRulesButNotTheOtherFields) {
    row->selectFieldValidators(false, nullptr);
    // Both bad fields are reported in one pass, "abc" as an integer and "2012" as a date. The
    // rules are then held back, so they do not see values that failed their type check.
    EXPECT_FALSE(validate("abc;x;2012"));
    EXPECT_EQ(1u, integerCheck->countResults(ERROR));
    EXPECT_EQ(1u, dateCheck->countResults(ERROR));
    EXPECT_EQ("Entero inválido abc", integerCheck->getResults()[0].getMessage());
    EXPECT_EQ(0, integerCheck->getResults()[0].getFieldPosition());
    EXPECT_EQ(2, dateCheck->getResults()[0].getFieldPosition());
    EXPECT_TRUE(firstRule->rows.empty());
    EXPECT_TRUE(row->hasResults(ERROR));
    EXPECT_FALSE(row->hasResults(ADVERTENCIA));
}

TEST_F(RowValidatorTest, EmptyValuesReachNoFieldCheck) {
    row->selectFieldValidators(false, nullptr);
    firstRule->answer = true;
    // The line splits into three values, the outer two empty. An empty string is neither an
    // integer nor a date, yet nothing is reported, and the rule still runs on the row.
    EXPECT_TRUE(validate(";x;"));
    EXPECT_EQ(0u, allResults());
    EXPECT_EQ(1u, firstRule->rows.size());
}

TEST_F(RowValidatorTest, PartialValidation) {
    row->selectFieldValidators(false, nullptr);
    firstRule->answer = true;
    // Rules only: the field checks pass everything after one note each.
    const PartialValidationOptions rulesOnly(true, false, true, false, false, false);
    EXPECT_TRUE(validate("abc;x;2012", rulesOnly));
    EXPECT_TRUE(validate("def;y;2013", rulesOnly));
    EXPECT_EQ(2u, firstRule->rows.size());
    EXPECT_EQ(1u, integerCheck->countResults(VALIDACION_PARCIAL));
    EXPECT_EQ(1u, dateCheck->countResults(VALIDACION_PARCIAL));
    EXPECT_EQ(0u, integerCheck->countResults(ERROR));

    // Format only: the rules do not run.
    const PartialValidationOptions formatOnly(true, true, false, false, false, false);
    EXPECT_TRUE(validate("1;x;20120101", formatOnly));
    // Still the two rows recorded in the rules-only block, as the record is not cleared in
    // between.
    EXPECT_EQ(2u, firstRule->rows.size());

    // Neither: a row of the right length passes untouched.
    const PartialValidationOptions neither(true, false, false, true, true, false);
    EXPECT_TRUE(validate("zzz;w;1", neither));
    // These are the values of the line before: with neither format nor rules asked for, the values
    // of "zzz;w;1" do not reach the tag processor.
    EXPECT_EQ((Values{"1", "x", "20120101"}), handler.getTagProcessor()->getRowValues());
    EXPECT_FALSE(validate("zzz;w", neither));  // the field count still counts
}

TEST_F(RowValidatorTest, SelectionLimitsChecksAndNormalizedColumns) {
    const std::set<uint32_t> onlyDate{2};
    row->selectFieldValidators(true, &onlyDate);
    firstRule->answer = true;
    // Only position 2 is selected, so the false answer comes from the date "2012". Column 0 is
    // neither checked nor normalized, which is why the rule gets "007" from the next line.
    EXPECT_FALSE(validate("007;x;2012"));
    EXPECT_EQ(0u, integerCheck->countAllResults());
    EXPECT_EQ(1u, dateCheck->countResults(ERROR));
    EXPECT_TRUE(validate("007;x;20120101"));
    EXPECT_EQ((Values{"007", "x", "20120101"}), firstRule->rows.back());

    row->selectFieldValidators(false, nullptr);  // a later file: all again
    EXPECT_FALSE(validate("abc;x;20120101"));
    EXPECT_EQ(1u, integerCheck->countResults(ERROR));
}

TEST_F(RowValidatorTest, RulesGetTheFieldListAndTheSkipReport) {
    EXPECT_EQ(3u, firstRule->getFieldInfoList().size());
    const PartialValidationOptions options;
    ValidationContext context(&handler, &status, FileSetInfo(), &options);
    row->reportSkippedChecks(context);
    EXPECT_EQ(1, firstRule->skipReports);
    EXPECT_EQ(1, secondRule->skipReports);
}

TEST_F(RowValidatorTest, ChecksByKind) {
    FieldValidator* extra = new FieldValidator(1);
    // No line is validated in this test, so the checks are built without a tag processor; only
    // their types matter to the getters below.
    ValLength* length = new ValLength(5, 2, "", "", nullptr);
    ValWhitespace* blanks = new ValWhitespace(2, "", "", nullptr);
    extra->addPropertyValidator(length);
    extra->addPropertyValidator(blanks);
    row->addFieldValidator(extra);
    ValRule* rule = new ValRule("#A = 1", "R", "Regla", "A", 2015, 2, 0, "", "", nullptr, "");
    row->addCrossFieldValidator(rule);

    // The vectors are compared in order, so integerCheck has to come before dateCheck, just as
    // their field validators were added.
    EXPECT_EQ((std::vector<ValDataType*>{integerCheck, dateCheck}), row->getDataTypeValidators());
    EXPECT_EQ(std::vector<ValLength*>{length}, row->getLengthValidators());
    EXPECT_EQ(std::vector<ValWhitespace*>{blanks}, row->getWhitespaceValidators());
    // The two recording rules are cross-field validators too, but not ValRule objects, so this
    // list leaves them out.
    EXPECT_EQ(std::vector<ValRule*>{rule}, row->getRuleValidators());
}

}  // namespace
