// The required-percentages page: number texts, the 99.99 rule, colours on
// the unrounded values, the order of the rows and the messages that stand
// in for the table.

#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "EngineRun.h"
#include "ExampleFolders.h"
#include "FileValidator.h"
#include "PercentageRow.h"
#include "ResultMarkup.h"
#include "ValRequiredPercentage.h"

namespace {

// Sorts the checks before making the rows, so index 0 is the leftmost column in the tests below.
std::vector<PercentageRow> rowsOf(const FileValidator& file) {
    std::vector<PercentageRow> rows;
    for (ValRequiredPercentage* check :
         PercentageRow::sortedByPosition(file.getRequiredPercentageValidators()))
        rows.emplace_back(*check);
    return rows;
}

// Decimal comma, as a Spanish locale writes numbers.
struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(PercentageRowTest, TextsInFixedNotation) {
    // The locale object takes over the new facet and deletes it, so nothing here has to. As the
    // global locale it is the default for streams made from now on, so a text built without care
    // for the locale would read "80,00".
    const std::locale previous = std::locale::global(std::locale(std::locale(), new CommaDecimals));
    EXPECT_EQ(PercentageRow::fixed2(80), "80.00");
    EXPECT_EQ(PercentageRow::fixed2(66.666666), "66.67");
    // Puts the old locale back, so the decimal comma does not reach the other tests of this
    // program.
    std::locale::global(previous);

    // 99.996 would round to 100.00. With 9999 of 10000 lines present the text is held at 99.99,
    // and only with all of them present may it say 100.00. The last case has no lines at all and
    // still gives a plain zero.
    const struct {
        double found;
        int present, total;
        const char* text;
    } cases[] = {
        {99.996, 9999, 10000, "99.99"},  // some line lacks the field: never 100
        {99.996, 10000, 10000, "100.00"},
        {100, 10, 10, "100.00"},
        {99.994, 9, 10, "99.99"},
        {50, 1, 2, "50.00"},
        {0, 0, 0, "0.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PercentageRow::foundText(c.found, c.present, c.total), c.text) << c.found;

    // 79.999 is printed as 80.00 but does not reach 80, so the decision must use the unrounded
    // number. NaN does not reach even a requirement of 0.
    EXPECT_TRUE(PercentageRow::reached(80, 80));
    EXPECT_FALSE(PercentageRow::reached(79.999, 80));
    EXPECT_FALSE(PercentageRow::reached(std::nan(""), 0));
    EXPECT_EQ(PercentageRow::skipText(0), "Validación omitida:  demasiados errores");
    EXPECT_EQ(PercentageRow::skipText(1), "Validación omitida:  hay errores de formato");
    // 7 stands for any reason without a text of its own.
    EXPECT_EQ(PercentageRow::skipText(7), "Validación omitida:  error desconocido");
}

TEST(PercentageRowTest, RowsOfARunDecideOnTheUnroundedValues) {
    // 100,000 lines: C1 is missing on 20,001 of them (79.999 of 80), C2 on
    // 4 (99.996 of 99), C3 on none.
    std::ostringstream lines;
    for (int i = 0; i < 100000; ++i)
        lines << (i < 20001 ? "" : "a") << ';' << (i < 4 ? "" : "b") << ";c\n";
    EngineRun run(example::percentageRules({80, 99, 100}));
    run.write("p.txt", lines.str());
    FileSetValidator* fileSet = run.run();
    ASSERT_NE(fileSet, nullptr);
    const FileValidator& file = *fileSet->findFileValidator("POR");
    const std::vector<PercentageRow> rows = rowsOf(file);
    EXPECT_EQ(PercentageRow::pageMessage(file.getRequiredPercentageValidators()), "");
    ASSERT_EQ(rows.size(), 3u);

    EXPECT_EQ(rows[0].field, "C1");
    EXPECT_EQ(rows[0].position, "0");
    EXPECT_TRUE(rows[0].executed);
    EXPECT_EQ(rows[0].required, "80.00");
    // 79,999 of 100,000 lines have C1, which is 79.999 percent: it rounds to 80.00 and is still
    // red, because it is below the required 80.
    EXPECT_EQ(rows[0].found, "<span color=\"red\">80.00</span>");
    EXPECT_EQ(rows[1].required, "99.00");
    // 99,996 of 100,000 is 99.996 percent, shown as 99.99 because four lines lack the field, and
    // green because 99 is enough.
    EXPECT_EQ(rows[1].found, "<span color=\"#669933\">99.99</span>");
    EXPECT_EQ(rows[2].position, "2");
    EXPECT_EQ(rows[2].found, "<span color=\"#669933\">100.00</span>");
}

TEST(PercentageRowTest, ChecksStoppedByTheErrorLimitGiveTheirReason) {
    // The error limit stops the file before its percentages are counted.
    EngineRun run(EngineRun::exampleRules());
    FileSetValidator* fileSet =
        example::runExample(run, example::kRuleFaults, example::kSucursales,
                            PartialValidationOptions(), 2);
    ASSERT_NE(fileSet, nullptr);
    const FileValidator& file = *fileSet->findFileValidator("AFI");
    // An empty page message means that the table is shown. Here each row gives its own reason
    // instead of one text replacing the whole table.
    EXPECT_EQ(PercentageRow::pageMessage(file.getRequiredPercentageValidators()), "");
    const std::vector<PercentageRow> rows = rowsOf(file);
    ASSERT_EQ(rows.size(), 5u);
    for (const PercentageRow& row : rows) {
        EXPECT_FALSE(row.executed) << row.field;
        EXPECT_EQ(row.skipped, "Validación omitida:  demasiados errores");
    }
}

// Covers three reasons, each with its own text: no percentages defined, format errors in the file,
// and percentages left out by the user.
TEST(PercentageRowTest, MessagesInPlaceOfTheTable) {
    EXPECT_EQ(PercentageRow::pageMessage({}),
              "<b>No se han definido porcentajes de obligatoriedad para este archivo</b>");

    EngineRun run(EngineRun::exampleRules());
    // A date too short.
    FileSetValidator* fileSet = example::runExample(run, "12345678-5;Ana;1;2024010;100\n");
    ASSERT_NE(fileSet, nullptr);
    EXPECT_EQ(PercentageRow::pageMessage(
                  fileSet->findFileValidator("AFI")->getRequiredPercentageValidators()),
              "<b>Se omite validación de porcentajes requeridos, archivo contiene errores de "
              "formato y/o reglas</b>");

    // Percentages left out of a partial run.
    fileSet = run.run(PartialValidationOptions(true, true, true, false, true, true));
    ASSERT_NE(fileSet, nullptr);
    EXPECT_EQ(PercentageRow::pageMessage(
                  fileSet->findFileValidator("SUC")->getRequiredPercentageValidators()),
              "<b>Validación omitida por petición del usuario</b>");
}

TEST(PercentageRowTest, RowsFollowTheColumns) {
    // `owned` keeps the checks alive while `checks` holds plain pointers to them. Growing the
    // vector moves only the owning pointers, so the addresses stay valid.
    std::vector<std::unique_ptr<ValRequiredPercentage>> owned;
    std::vector<ValRequiredPercentage*> checks;
    for (int position : {7, 2, 5}) {
        owned.emplace_back(new ValRequiredPercentage(false, position, "id", "F" +
                                                     std::to_string(position), 50, nullptr));
        checks.push_back(owned.back().get());
    }
    // With single-digit positions the joined string is unambiguous: 7, 2, 5 must come out as
    // "257".
    std::string order;
    for (const ValRequiredPercentage* check : PercentageRow::sortedByPosition(checks))
        order += std::to_string(check->getPosition());
    EXPECT_EQ(order, "257");
}

}  // namespace
