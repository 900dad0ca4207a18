// Required-field percentages: one counting pass per file decides every
// check, the messages with found and required percentages, positions out
// of range, header line, partial validation, skips and the error limit.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "PartialValidationOptions.h"
#include "TempDir.h"
#include "TooManyErrorsException.h"
#include "ValRequiredPercentage.h"
#include "ValResultHandler.h"
#include "ValidationContext.h"

namespace {

using Checks = std::vector<std::unique_ptr<ValRequiredPercentage>>;

// Three fields at zero-based positions 0 to 2, with ids "1" to "3", describe the file used here. A
// handler limit of 0 lets tests record errors freely, whereas the limit of 1 in the last fixture
// test throws at the first error.
class ValRequiredPercentageTest : public ::testing::Test {
protected:
    ValRequiredPercentageTest() : handler(0) {
        fields.add(FieldInfo("1", "Rut", 0, 1));
        fields.add(FieldInfo("2", "Nombre", 1, 2));
        fields.add(FieldInfo("3", "Fono", 2, 2));
        handler.setCurrentFile("datos.txt", fields);
    }
    std::string write(const std::string& content) { return tmp.write("datos.txt", content); }

    // One check per (position, required) on a shared state.
    Checks build(const std::vector<std::pair<int32_t, int32_t>>& specs, bool header = false) {
        // The state is a raw pointer shared by the checks built below and is freed by the last of
        // them to be destroyed. The list of specs must therefore hold at least one entry.
        RequiredPercentageState* state = new RequiredPercentageState();
        Checks checks;
        for (const auto& s : specs) {
            // Ids are one above the zero-based position, so position 1 gives id "2" and name
            // "Campo2". Messages show this name and not "Nombre" from the field list.
            const std::string id = std::to_string(s.first + 1);
            checks.emplace_back(new ValRequiredPercentage(header, s.first, id, "Campo" + id,
                                                          s.second, state));
            checks.back()->setFieldInfoList(fields);
        }
        return checks;
    }

    bool validate(ValRequiredPercentage& check, const std::string& path, ValResultHandler& h,
                  const PartialValidationOptions& options = PartialValidationOptions()) {
        // The check runs without a status object, hence the null pointer. The context keeps the
        // address of the options, which must outlive it; a defaulted argument lives until the
        // whole call expression ends, which is long enough.
        ValidationContext context(&h, nullptr, FileSetInfo(), &options);
        return check.validate(path, ";", context);
    }
    bool validate(ValRequiredPercentage& check, const std::string& path) {
        return validate(check, path, handler);
    }

    TempDir tmp{"tarnel-reqpct"};
    boost::filesystem::path dir{tmp.path()};
    FieldInfoList fields;
    ValResultHandler handler;
};

TEST_F(ValRequiredPercentageTest, OnePassDecidesEveryCheckOfTheFile) {
    // Column 1 is empty on line 3 only; column 2 is filled on 2 of 4 rows
    // (a value of blanks counts as present); column 0 always.
    Checks checks = build({{0, 100}, {1, 80}, {2, 50}});
    // Position 0 is filled on 4 of 4 rows. Position 1 is filled on 3 of 4, so 75% misses the
    // required 80%. Position 2 holds "x" and two blanks on 2 of 4 rows, so 50% meets the required
    // 50%.
    const std::string path = write("1;a;x\n2;b;\n3;;  \n4;d;\n");
    // Starting with the middle check shows that whichever check is called first makes the pass for
    // the others too.
    EXPECT_FALSE(validate(*checks[1], path));
    // The other checks were decided by that pass; their own call adds
    // nothing and only answers.
    for (const auto& check : checks) EXPECT_EQ(1u, check->countAllResults());
    EXPECT_TRUE(validate(*checks[0], path));
    EXPECT_TRUE(validate(*checks[2], path));
    for (const auto& check : checks) EXPECT_EQ(1u, check->countAllResults());

    // Each check keeps its own results, so the failure is read from the check for position 1 and
    // not from the shared state.
    const ValResult& failed = checks[1]->getResults()[0];
    EXPECT_EQ(ERROR, failed.getSeverity());
    EXPECT_EQ(ARCHIVO, failed.getLevel());
    EXPECT_EQ(PORCENTAJE_REQUERIDO, failed.getType());
    EXPECT_EQ(1, failed.getFieldPosition());
    // The stored position is zero-based, while the message shows the id and name given to the
    // constructor. The affected line is the first one with the field empty, counted from 1.
    EXPECT_EQ("No se cumple porcentaje mínimo de filas en que el campo 2 (Campo2) esté presente "
              "(se encontró 75% pero se necesita 80%). Primera línea afectada: 3",
              failed.getMessage());
    // The tags carry the bare numbers; the percent sign belongs to the message text alone.
    EXPECT_EQ((std::map<std::string, std::string>{{"good_percentage", "75"},
                                                  {"required_percentage", "80"}}),
              failed.getTags());
    EXPECT_EQ(3, checks[1]->getPresentLines());
    EXPECT_EQ(4, checks[1]->getTotalLines());
    EXPECT_DOUBLE_EQ(75.0, checks[1]->getFoundPercentage());

    const ValResult& passed = checks[2]->getResults()[0];
    EXPECT_EQ(INFORMACION, passed.getSeverity());
    // Being equal to the requirement is enough to pass. The text keeps a blank after its full
    // stop, where the failing message goes on to name the affected line.
    EXPECT_EQ("Se cumple porcentaje mínimo de filas en que el campo 3 (Campo3) esté presente "
              "(se encontró 50% y se necesita 50%). ",
              passed.getMessage());
}

TEST_F(ValRequiredPercentageTest, PercentagesAsTheStreamWritesThem) {
    struct Case {
        std::string content;
        int32_t required;
        bool passes;
        std::string found;
    };
    // Two filled rows out of 3 give 66.6667%, which passes at 60 and fails at 67. With no rows the
    // percentage is 100 instead of a division by zero, so even a requirement of 100 is met. One
    // row with the field empty gives 0%, which still meets a requirement of 0.
    const Case cases[] = {
        {"1;a;x\n2;;x\n3;c;x\n", 60, true, "66.6667"},
        {"1;a;x\n2;;x\n3;c;x\n", 67, false, "66.6667"},
        {"", 100, true, "100"},        // no rows
        {"\n  \n", 100, true, "100"},  // blank lines are no rows
        {"1;;x\n", 0, true, "0"},
        {"1;a;x\r\n2;b;x\r\n", 100, true, "100"},
    };
    for (const Case& c : cases) {
        // Each case needs new checks with a new state. Every case writes the same path, and a
        // state that has made its pass answers from that pass without reading again.
        Checks checks = build({{1, c.required}});
        EXPECT_EQ(c.passes, validate(*checks[0], write(c.content))) << c.content;
        // A fatal assertion, because the next lines index the first result.
        ASSERT_EQ(1u, checks[0]->getResults().size());
        EXPECT_EQ(c.found, checks[0]->getResults()[0].getTags().at("good_percentage"));
        EXPECT_EQ(c.passes ? INFORMACION : ERROR, checks[0]->getResults()[0].getSeverity());
    }
    // Six significant digits: 99.99999 is written as 100 although it is
    // below 100, which the comparison still sees.
    EXPECT_EQ("100", ValRequiredPercentage::formatPercentage(100.0 * 9999999 / 10000000));
    // Trailing zeros are dropped, so the text is 12.5 and not 12.5000.
    EXPECT_EQ("12.5", ValRequiredPercentage::formatPercentage(12.5));
}

TEST_F(ValRequiredPercentageTest, HeaderLineIsNeitherCountedNorExamined) {
    Checks checks = build({{1, 100}}, true);
    // The header has position 1 empty. Were it counted, 2 of 3 rows would give 66.6667% and miss
    // the required 100%.
    EXPECT_TRUE(validate(*checks[0], write("Rut;;Fono\n1;a;x\n2;b;x\n")));
    EXPECT_EQ(2, checks[0]->getTotalLines());
}

TEST_F(ValRequiredPercentageTest, LaterCheckOnTheSamePositionReplacesTheEarlier) {
    // The state keeps one check per position, so the second registration takes the place of the
    // first and receives the 50% found by the pass. That is below its own requirement of 90.
    Checks checks = build({{1, 50}, {1, 90}});
    const std::string path = write("1;a;x\n2;;x\n");
    EXPECT_FALSE(validate(*checks[0], path));  // never decided: 0 found
    EXPECT_EQ(0u, checks[0]->countAllResults());
    EXPECT_DOUBLE_EQ(0.0, checks[0]->getFoundPercentage());
    EXPECT_FALSE(validate(*checks[1], path));
    EXPECT_DOUBLE_EQ(50.0, checks[1]->getFoundPercentage());
}

TEST_F(ValRequiredPercentageTest, PositionBeyondTheFieldsIsAnError) {
    // With three fields the valid positions are 0 to 2, so both checks are out of range. Their
    // messages show the position plus one, 6 and 7.
    Checks checks = build({{5, 10}, {6, 0}});
    const std::string path = write("1;a;x\n");
    EXPECT_FALSE(validate(*checks[0], path));
    // The answer and the recorded message are separate matters. Nothing was found for this
    // position, and 0% still meets a requirement of 0, so the call returns true although a message
    // was recorded.
    EXPECT_TRUE(validate(*checks[1], path));
    ASSERT_EQ(1u, checks[0]->getResults().size());
    EXPECT_EQ(ERROR, checks[0]->getResults()[0].getSeverity());
    EXPECT_EQ("Posición de campo es invélida: 6", checks[0]->getResults()[0].getMessage());
    EXPECT_EQ("Posición de campo es invélida: 7", checks[1]->getResults()[0].getMessage());
}

TEST_F(ValRequiredPercentageTest, MissingFileLetsEveryCheckPass) {
    Checks checks = build({{0, 100}, {1, 100}});
    // A file that can't be found has no rows, which counts as 100% and meets the requirement. The
    // check that was called first records the missing file and then its own passing result.
    EXPECT_TRUE(validate(*checks[0], (dir / "nada.txt").string()));
    EXPECT_TRUE(validate(*checks[1], (dir / "nada.txt").string()));
    ASSERT_EQ(2u, checks[0]->getResults().size());
    EXPECT_EQ(ARCHIVO_NO_EXISTE, checks[0]->getResults()[0].getType());
    EXPECT_EQ(INFORMACION, checks[0]->getResults()[1].getSeverity());
}

TEST_F(ValRequiredPercentageTest, PartialValidationWithoutPercentages) {
    // The flags are told apart by position alone. Here the fourth and sixth are off.
    const PartialValidationOptions none(true, true, true, false, true, false);
    Checks checks = build({{1, 100}});
    const std::string path = write("1;;x\n");
    // The row leaves the required field empty, so a real pass would fail. The two validations and
    // the two skip calls below leave three results between them, not four.
    EXPECT_TRUE(validate(*checks[0], path, handler, none));
    EXPECT_TRUE(validate(*checks[0], path, handler, none));
    ValidationContext context(&handler, nullptr, FileSetInfo(), &none);
    checks[0]->reportSkipped(context);
    checks[0]->skipValidation(1, context);
    ASSERT_EQ(3u, checks[0]->getResults().size());
    for (const ValResult& r : checks[0]->getResults()) {
        EXPECT_EQ(VALIDACION_PARCIAL, r.getSeverity());
        EXPECT_EQ(ARCHIVO, r.getLevel());
        EXPECT_EQ(PORCENTAJE_REQUERIDO, r.getType());
        EXPECT_EQ("Validación omitida por petición del usuario", r.getMessage());
    }
    // Nothing was read, and the reason 1 passed to skipValidation was not stored: the user's
    // partial selection takes precedence over the skip.
    EXPECT_EQ(0, checks[0]->getTotalLines());
    EXPECT_EQ(0, checks[0]->getSkipReason());
}

TEST_F(ValRequiredPercentageTest, SkipRecordsItsReason) {
    Checks checks = build({{2, 100}});
    PartialValidationOptions options;
    ValidationContext context(&handler, nullptr, FileSetInfo(), &options);
    // With everything selected, this call leaves no partial-validation entry. The single result
    // found below is the skip itself.
    checks[0]->reportSkipped(context);
    checks[0]->skipValidation(1, context);
    EXPECT_EQ(1, checks[0]->getSkipReason());
    ASSERT_EQ(1u, checks[0]->getResults().size());
    const ValResult& r = checks[0]->getResults()[0];
    EXPECT_EQ(OMITIR_VALIDACIONES, r.getSeverity());
    EXPECT_EQ(ARCHIVO_SALTADO, r.getType());
    EXPECT_EQ("Omitiendo validación", r.getMessage());
    EXPECT_EQ(2, r.getFieldPosition());
}

TEST_F(ValRequiredPercentageTest, ErrorLimitLeavesThePassUndone) {
    ValResultHandler limited(1);
    limited.setCurrentFile("datos.txt", fields);
    Checks checks = build({{0, 100}, {1, 100}});
    // Positions 0 and 1 are both empty. Position 0 is decided first, and its error reaches the
    // limit of 1, so the exception leaves before position 1 is decided. The error lands on the
    // first check even though the call was made on the second.
    const std::string path = write(";;x\n");
    EXPECT_THROW(validate(*checks[1], path, limited), TooManyErrorsException);
    EXPECT_EQ(1u, checks[0]->countAllResults());
    EXPECT_EQ(0u, checks[1]->countAllResults());
    EXPECT_EQ(0, checks[1]->getTotalLines());
}

TEST(RequiredPercentageState, LastCheckFreesTheState) {
    // Run under the sanitizers: a state freed early or never is reported.
    RequiredPercentageState* state = new RequiredPercentageState();
    // The two checks pass opposite header flags, which makes it visible whose flag the state
    // keeps.
    std::unique_ptr<ValRequiredPercentage> a(new ValRequiredPercentage(true, 0, "1", "A", 10, state));
    std::unique_ptr<ValRequiredPercentage> b(new ValRequiredPercentage(false, 1, "2", "B", 10, state));
    EXPECT_FALSE(state->headerLine);  // the last registered check's flag
    EXPECT_EQ(2u, state->checksByPosition.size());
    // Destroying a check removes its entry from the shared map, so no dangling pointer stays
    // behind. The state itself survives while the other check still uses it.
    a.reset();
    EXPECT_EQ(1u, state->checksByPosition.size());
    EXPECT_EQ(b.get(), state->checksByPosition.at(1));
    // This releases the state as well, so the raw pointer must not be used after this line.
    b.reset();
}

}  // namespace
