// The summary frames of the format and rules pages: rows, totals and the
// incomplete-results warning, over trees from real runs of the example
// rules.

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineRun.h"
#include "ErrorSummary.h"
#include "ExampleFolders.h"
#include "FileValidator.h"
#include "ResultMarkup.h"

namespace {

// The texts of every row, one line each.
std::string rowsOf(const ErrorSummary& summary) {
    // A row reads field, name, occurrences and first line, as in "MONTO|Monto positivo|3|1", so
    // one string comparison checks texts, order and number of rows.
    std::string text;
    for (const ErrorSummary::Row& row : summary.rows())
        text += row.field + "|" + row.name + "|" + row.occurrences + "|" + row.firstLine + "\n";
    return text;
}

// Each call of afiliados() runs the engine on new content and points `fileSet` at the result.
// incomplete() reads that pointer, so a test has to call afiliados() first.
class ErrorSummaryTest : public ::testing::Test {
protected:
    FileValidator& afiliados(const std::string& content,
                             const PartialValidationOptions& options = PartialValidationOptions(),
                             int32_t errorLimit = 0) {
        fileSet = example::runExample(run, content.c_str(), example::kSucursales, options,
                                      errorLimit);
        // An ASSERT macro returns without a value and so cannot be used in a function that returns
        // a reference. The exception fails the test before the null pointer is used.
        if (fileSet == nullptr) throw std::runtime_error("la validación no se ejecutó");
        return *fileSet->findFileValidator("AFI");
    }

    // Looks at the rule lists alone, together with what the handler knows about the file; the
    // format groups have no part in the answer.
    bool incomplete(FileValidator& file) {
        return ErrorSummary::incomplete(ErrorSummary::rulesGroup(file).lists,
                                        fileSet->getResultHandler(), file.getFileName());
    }

    EngineRun run{EngineRun::exampleRules()};
    FileSetValidator* fileSet = nullptr;
};

// Other tests here pick groups by index, 0 for the row structure and 3 for the data types, so a
// change of order breaks them as well.
TEST_F(ErrorSummaryTest, GroupsInPageOrder) {
    FileValidator& file = afiliados(example::kAfiliados);
    const std::vector<ErrorSummary::Group> groups = ErrorSummary::formatGroups(file);
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0].title, "Error de estructura de fila");
    EXPECT_EQ(groups[1].title, "Error de espacios en blanco");
    EXPECT_EQ(groups[2].title, "Error de longitud de campos");
    EXPECT_EQ(groups[3].title, "Error de tipo de datos");
    // A row with the wrong structure cannot be blamed on one field, so this group alone is not
    // shown per field.
    EXPECT_FALSE(groups[0].perField);
    EXPECT_TRUE(groups[1].perField && groups[2].perField && groups[3].perField);
    EXPECT_EQ(groups[0].lists.size(), 1u);
    EXPECT_EQ(groups[3].lists.size(), 5u);  // one data-type check per field
    const ErrorSummary::Group rules = ErrorSummary::rulesGroup(file);
    EXPECT_EQ(rules.title, "Error de regla");
    EXPECT_TRUE(rules.perField);
    EXPECT_EQ(rules.lists.size(), 3u);  // R1, R2, then the uniqueness check U1
}

// Runs the four format groups and the rules group through the same checks: no rows, a total of 0
// in green, and no mark that the user left the checks out.
TEST_F(ErrorSummaryTest, NoFindingsGiveAGreenZero) {
    FileValidator& file = afiliados(example::kAfiliados);
    std::vector<ErrorSummary::Group> groups = ErrorSummary::formatGroups(file);
    groups.push_back(ErrorSummary::rulesGroup(file));
    for (const ErrorSummary::Group& group : groups) {
        const ErrorSummary summary(group.lists, group.perField);
        EXPECT_FALSE(summary.skippedByUser()) << group.title;
        EXPECT_TRUE(summary.rows().empty()) << group.title;
        EXPECT_EQ(summary.total(), 0u);
        EXPECT_EQ(summary.totalColour(), "#669933");
    }
    EXPECT_FALSE(incomplete(file));
}

// The content does break rules, so the empty rows come from leaving the rules out, not from
// faultless data. What the user left out is not reported as incomplete.
TEST_F(ErrorSummaryTest, KindsLeftOutByTheUserOnlySaySo) {
    // Only the format checks run: the rules are left out.
    FileValidator& file =
        afiliados(example::kRuleFaults, PartialValidationOptions(true, true, false, false, false,
                                                                 false));
    const ErrorSummary::Group rules = ErrorSummary::rulesGroup(file);
    const ErrorSummary summary(rules.lists, rules.perField);
    EXPECT_TRUE(summary.skippedByUser());
    EXPECT_TRUE(summary.rows().empty());
    EXPECT_FALSE(incomplete(file));
}

TEST_F(ErrorSummaryTest, CountsEveryFindingBeyondThoseStored) {
    // 250 branches that are not numbers: the data-type check of SUCURSAL
    // stores 100 of its 250 findings.
    std::ostringstream lines;
    for (int i = 0; i < 250; ++i) lines << "12345678-5;Ana;x" << i << ";20240105;100\n";
    FileValidator& file = afiliados(lines.str());
    const ErrorSummary::Group types = ErrorSummary::formatGroups(file)[3];
    const ErrorSummary summary(types.lists, types.perField);
    // The row shows all 250 occurrences, while the list behind it holds 100 results. Totals
    // therefore have to come from the counter, not from the number of stored results.
    EXPECT_EQ(rowsOf(summary), "SUCURSAL|Validar número entero|250|1\n");
    EXPECT_EQ(summary.rows()[0].list->getResults().size(), 100u);
    EXPECT_EQ(summary.total(), 250u);
    EXPECT_EQ(summary.totalColour(), "red");
    // Without fields the same rows say "-".
    const ErrorSummary plain(types.lists, false);
    EXPECT_EQ(plain.rows().at(0).field, "-");
}

TEST_F(ErrorSummaryTest, SkippedChecksGetNoRowAndLeaveTheTotal) {
    // Three amounts of 0 and, on a fourth line, a date too short: the
    // format fault skips the uniqueness check.
    FileValidator& file = afiliados("12345678-5;Ana;1;20240105;0\n"
                                    "11111111-1;Luis;2;20240110;0\n"
                                    "7654321-6;Pedro;1;20240101;0\n"
                                    "22222222-2;Eva;1;2024010;5\n");
    const ErrorSummary::Group rules = ErrorSummary::rulesGroup(file);
    // Makes sure that the skip really was recorded as a result in the rule lists. Without this,
    // the missing row below would prove nothing.
    ASSERT_EQ(rules.lists.countResults(OMITIR_VALIDACIONES), 1u);
    const ErrorSummary summary(rules.lists, rules.perField);
    EXPECT_EQ(rowsOf(summary), "MONTO|Monto positivo|3|1\n");
    // The three zero amounts alone make up the total; counting the skip as a finding would give 4.
    EXPECT_EQ(summary.total(), 3u);
    EXPECT_EQ(summary.totalColour(), "red");
    // Here the engine skipped a check by itself, so the warning is due, unlike when the user
    // leaves the rules out.
    EXPECT_TRUE(incomplete(file));

    // The row check is about no single field.
    const ErrorSummary::Group rows = ErrorSummary::formatGroups(file)[0];
    // The short date on the fourth line is a fault of its field: that line still has its five
    // fields, so the row-structure total stays 0.
    EXPECT_EQ(ErrorSummary(rows.lists, rows.perField).total(), 0u);
}

TEST_F(ErrorSummaryTest, RowStructureFaultsShowNoField) {
    FileValidator& file = afiliados("12345678-5;Ana;1;20240105;100\n9876543-3;Rosa;1;20240101\n");
    const ErrorSummary::Group rows = ErrorSummary::formatGroups(file)[0];
    const ErrorSummary summary(rows.lists, rows.perField);
    EXPECT_EQ(rowsOf(summary), "-|Error de estructura de fila|1|2\n");
}

// A limit of 2 stops the file early. The other tests pass 0, with which even 250 findings are all
// counted.
TEST_F(ErrorSummaryTest, FileStoppedAtItsErrorLimitIsIncomplete) {
    FileValidator& file = afiliados(example::kRuleFaults, PartialValidationOptions(), 2);
    EXPECT_TRUE(fileSet->getResultHandler().isErrorLimitReached(file.getFileName()));
    EXPECT_TRUE(incomplete(file));
}

// Builds the list by hand to get a finding with neither line, field nor name. The vector holds the
// address of `list`, which must therefore outlive the summary.
TEST(ErrorSummaryRowTest, FindingsWithoutALineShowADash) {
    ValResultList list("Prueba", 100);
    list.addResult(ValResult(ERROR, ARCHIVO, REGLA, "a.txt", ValResult::NO_ROW, -1, "", "", "",
                             "sin línea", {}));
    ValResultListVector lists;
    lists.push_back(&list);
    const ErrorSummary summary(lists, true);
    ASSERT_EQ(summary.rows().size(), 1u);
    EXPECT_EQ(summary.rows()[0].firstLine, "-");
    // An empty field stays empty in a per-field summary; the "-" is for summaries made without
    // fields.
    EXPECT_EQ(summary.rows()[0].field, "");  // the finding names no field
    // The placeholder shows that the row does not fall back on the "Prueba" given to the list.
    EXPECT_EQ(summary.rows()[0].name, "[sin nombre]");
}

}  // namespace
