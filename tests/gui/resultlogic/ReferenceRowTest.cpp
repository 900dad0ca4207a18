// The references page: counts, their colours and the messages that stand
// in for the table, over trees from real runs of the example rules.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineRun.h"
#include "ExampleFolders.h"
#include "ReferenceRow.h"
#include "ValReference.h"

namespace {

// Runs the example rules over small texts for the two files and compares the ReferenceRow built
// from the resulting tree with the texts expected in the table. Tests that need a tree call
// runOver first; it stores the run and its file set in the fixture, and rowFrom then reads the
// first reference of a file code from there. A second runOver replaces both, so a row wanted from
// the new tree has to be built again after it.
class ReferenceRowTest : public ::testing::Test {
protected:
    // The row of the (first) reference from `code` after a run.
    ReferenceRow rowFrom(const std::string& code) {
        const std::vector<ValReference*> references = fileSet->getReferencesFrom(code);
        // An empty message means the table itself is to be shown. EXPECT does not leave the
        // function, so the throw on the next line is what keeps front() from being called on an
        // empty list.
        EXPECT_EQ(ReferenceRow::pageMessage(references), "");
        if (references.empty()) throw std::runtime_error("sin referencias desde " + code);
        return ReferenceRow(*references.front());
    }

    void runOver(const std::string& afiliados, const std::string& sucursales,
                 const PartialValidationOptions& options = PartialValidationOptions(),
                 const std::string& rules = EngineRun::exampleRules()) {
        run.reset(new EngineRun(rules));
        // The file set belongs with the run made on the line above, so both are replaced together;
        // a pointer kept from an earlier runOver must not be used afterwards.
        fileSet = example::runExample(*run, afiliados.c_str(), sucursales.c_str(), options);
        if (fileSet == nullptr) throw std::runtime_error("la validación no se ejecutó");
    }

    std::unique_ptr<EngineRun> run;
    FileSetValidator* fileSet = nullptr;
};

TEST_F(ReferenceRowTest, CountsAndTheirColours) {
    runOver(example::kAfiliados, example::kSucursales);
    ReferenceRow afi = rowFrom("AFI");
    EXPECT_EQ(afi.origin.fileCode, "AFI");
    EXPECT_EQ(afi.origin.fields, "SUCURSAL");
    ASSERT_EQ(afi.destinations.size(), 1u);
    EXPECT_EQ(afi.destinations[0].fileCode, "SUC");
    EXPECT_EQ(afi.destinations[0].fields, "CODIGO");
    EXPECT_EQ(afi.checked, "3/3");
    EXPECT_EQ(afi.correct, "<span color=\"#669933\">3/3</span>");

    std::string afiliados, sucursales;
    example::referenceCounts(afiliados, sucursales);
    runOver(afiliados, sucursales);
    const ReferenceRow suc = rowFrom("SUC");
    // The two cells have different totals: 130 of 140 were checked, and 120 of those 130 were
    // correct. The 10 unchecked ones do not count as wrong; the red comes from 120 being less than
    // 130.
    EXPECT_EQ(suc.checked, "130/140");
    EXPECT_EQ(suc.correct, "<span color=\"red\">120/130</span>");
}

TEST_F(ReferenceRowTest, UncheckedReferenceShowsDashes) {
    // A row with a field missing makes the files unfit for the references.
    runOver("9876543-3;Rosa;1;20240101\n", example::kSucursales);
    // With nothing checked there are no counts to compare, and the dash is coloured as a failure,
    // not left plain.
    const ReferenceRow afi = rowFrom("AFI");
    EXPECT_EQ(afi.checked, "-");
    EXPECT_EQ(afi.correct, "<span color=\"red\">-</span>");
}

TEST_F(ReferenceRowTest, EveryDestinationAlternativeIsKept) {
    // The first reference, to SUC, gets a first alternative in AFI itself.
    runOver(example::kAfiliados, example::kSucursales, PartialValidationOptions(),
            EngineRun::exampleRules({{"<opcion cod_archivo_destino=\"SUC\">",
                                      "<opcion cod_archivo_destino=\"AFI\"><campo>3</campo>"
                                      "</opcion><opcion cod_archivo_destino=\"SUC\">"}}));
    const ReferenceRow afi = rowFrom("AFI");
    // The replaced rule text puts the AFI option ahead of the SUC one, so this also fixes the
    // order: destinations follow the rules. Field 3 of AFI is shown by its name, SUCURSAL.
    ASSERT_EQ(afi.destinations.size(), 2u);
    EXPECT_EQ(afi.destinations[0].fileCode, "AFI");
    EXPECT_EQ(afi.destinations[0].fields, "SUCURSAL");
    EXPECT_EQ(afi.destinations[1].fileCode, "SUC");
}

TEST_F(ReferenceRowTest, MessagesInPlaceOfTheTable) {
    EXPECT_EQ(ReferenceRow::pageMessage({}),
              "<b>No se han definido referencias para este archivo</b>");
    // The fifth option, false here, is the one that selects the references. The rules still define
    // them, so the message must differ from the one for an empty list.
    runOver(example::kAfiliados, example::kSucursales,
            PartialValidationOptions(true, true, true, true, false, true));
    EXPECT_EQ(ReferenceRow::pageMessage(fileSet->getReferencesFrom("AFI")),
              "<b>Validación omitida por petición del usuario</b>");
}

}  // namespace
