// References between files: both kinds over two destinations, counts,
// conditions, missing files, severity, tuple texts, help texts, partial
// validation and skips; and the tuple type itself.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "FieldTuple.h"
#include "PartialValidationOptions.h"
#include "ReferenceFileInfo.h"
#include "TempDir.h"
#include "ValReference.h"
#include "ValResultHandler.h"
#include "ValidationContext.h"

namespace {

// Each test writes small files into a temporary folder, builds a reference from an origin side and
// some destination sides, and compares the recorded messages. The handler supplies the tag
// processor given to each reference, so it lives in the fixture and outlasts the references made
// in the test bodies.
class ValReferenceTest : public ::testing::Test {
protected:
    ValReferenceTest() : handler(0) {
        folder = dir.string();
        // Origin: id 1 Rut (INTEGER), 2 Tipo, 3 Codigo. Destinations: id 10
        // Rut (INTEGER), 11 Codigo.
        origin.add(FieldInfo("1", "Rut", 0, 1));
        origin.add(FieldInfo("2", "Tipo", 1, 2));
        origin.add(FieldInfo("3", "Codigo", 2, 2));
        destination.add(FieldInfo("10", "RutAfiliado", 0, 1));
        destination.add(FieldInfo("11", "Cod", 1, 2));
    }
    void write(const std::string& name, const std::string& content) { tmp.write(name, content); }

    // The default condition is true for each row, so all origin rows are checked unless a test
    // passes a formula. "O" is the code under which canValidate() looks up this file.
    ReferenceFileInfo originSide(const FieldTuple& ids, const std::string& condition = "VERDADERO") {
        return ReferenceFileInfo(folder, "O", ids, condition, "origen.txt", ";", origin);
    }
    // The ids must come from the destination list, 10 or 11, and pair with the origin ids by their
    // order in the tuple.
    ReferenceFileInfo destinationSide(const std::string& code, const std::string& file,
                                      const FieldTuple& ids) {
        return ReferenceFileInfo(folder, code, ids, "VERDADERO", file, ";", destination);
    }

    // Kind "IGUALDAD" demands that the origin value exists in a destination and "NULO" that it
    // does not. A nonBlocking of 1 lowers the severity of the failures from ERROR to
    // ERROR_NO_BLOQUEANTE.
    std::unique_ptr<ValReference> reference(const std::string& kind, int32_t nonBlocking = 0,
                                            const FieldTuple& ids = {"1"},
                                            const std::string& condition = "VERDADERO") {
        std::unique_ptr<ValReference> r(new ValReference(false, originSide(ids, condition), kind,
                                                         nonBlocking,
                                                         "Hay #NUM_REGISTROS filas sin referencia",
                                                         handler.getTagProcessor(), 2024, 3));
        return r;
    }

    // Each call builds its own context, so anything that lasts from one call to the next is kept
    // in the reference itself. The context takes the options by address; a default argument lives
    // until the whole call expression ends, which is long enough.
    bool validate(ValReference& r,
                  const PartialValidationOptions& options = PartialValidationOptions()) {
        ValidationContext context(&handler, nullptr, FileSetInfo(), &options);
        const bool passed = r.validate(context);
        EXPECT_EQ(nullptr, context.getSelectedFields());
        return passed;
    }

    // Keeps the order in which the results were recorded, so the tests check that order too.
    static std::vector<std::string> messages(const ValReference& r) {
        std::vector<std::string> out;
        for (const ValResult& result : r.getResults()) out.push_back(result.getMessage());
        return out;
    }

    // Members are initialized in the order they are declared, and dir reads tmp.path(), so tmp has
    // to come first.
    TempDir tmp{"tarnel-ref"};
    boost::filesystem::path dir{tmp.path()};
    std::string folder;
    FieldInfoList origin;
    FieldInfoList destination;
    ValResultHandler handler;
};

TEST_F(ValReferenceTest, IntegrityAcrossTwoDestinations) {
    // The field is an integer, so leading zeros do not count: 7 matches 007 in the first file and
    // 0010 matches 10 in the second. A value needs to be in just one destination, which leaves 9
    // as the single failure.
    write("origen.txt", "7;A;x\n8;A;y\n9;A;z\n0010;B;w\n");
    write("d1.txt", "007;a\n");
    write("d2.txt", "8;b\n10;c\n");
    auto r = reference("IGUALDAD");
    r->addDestination(destinationSide("D1", "d1.txt", {"10"}));
    r->addDestination(destinationSide("D2", "d2.txt", {"10"}));
    EXPECT_FALSE(validate(*r));
    EXPECT_EQ((std::vector<std::string>{
                  "Fallo de Integridad referencial: \"9\" no fue encontrado en campo [RutAfiliado] "
                  "de archivo d1.txt, ni en campo [RutAfiliado] de archivo d2.txt"}),
              messages(*r));
    const ValResult& v = r->getResults()[0];
    EXPECT_EQ(ERROR, v.getSeverity());
    EXPECT_EQ(CAMPO, v.getLevel());
    EXPECT_EQ(REFERENCIA, v.getType());
    EXPECT_EQ("origen.txt", v.getFileName());
    // Rows count from 1, so 9 is on row 3, while field positions count from 0.
    EXPECT_EQ(3u, v.getRow());
    EXPECT_EQ(0, v.getFieldPosition());
    EXPECT_EQ(4u, r->getReadRows());
    EXPECT_EQ(4u, r->getTotalRows());
    EXPECT_EQ(3u, r->getCorrectRows());
    EXPECT_TRUE(r->wasChecked());
    // The help text fills #NUM_REGISTROS with the one failing row, not with the four rows read.
    EXPECT_EQ("Hay 1 filas sin referencia", r->getHelpText());
    EXPECT_EQ("Validación de integridad referencial", r->getTitle());
    EXPECT_EQ("Referencia", r->getDisplayName());
}

TEST_F(ValReferenceTest, MutualExclusionIsNonBlockingWhenAsked) {
    write("origen.txt", "7;A;x\n8;A;y\n9;A;z\n");
    write("d1.txt", "7;a\n");
    write("d2.txt", "8;b\n");
    // Here a match is the failure: 7 is in d1.txt and 8 in d2.txt, so just 9 counts as correct.
    // The message names both destinations whichever of them holds the value.
    auto r = reference("NULO", 1);
    r->addDestination(destinationSide("D1", "d1.txt", {"10"}));
    r->addDestination(destinationSide("D2", "d2.txt", {"10"}));
    EXPECT_FALSE(validate(*r));
    EXPECT_EQ((std::vector<std::string>{
                  "Fallo de Mutua exclusión: \"7\" fue encontrado en campo [RutAfiliado] de "
                  "archivo d1.txt, o en campo [RutAfiliado] de archivo d2.txt",
                  "Fallo de Mutua exclusión: \"8\" fue encontrado en campo [RutAfiliado] de "
                  "archivo d1.txt, o en campo [RutAfiliado] de archivo d2.txt"}),
              messages(*r));
    EXPECT_EQ(ERROR_NO_BLOQUEANTE, r->getResults()[0].getSeverity());
    EXPECT_EQ(1u, r->getCorrectRows());
    EXPECT_EQ("Validación de mutua exclusión", r->getTitle());
}

TEST_F(ValReferenceTest, TwoFieldTuplesCompareByteForByte) {
    // Row 2 differs from the destination in case and row 3 by a trailing blank. Either is enough
    // to break the match, although the integer half of each tuple agrees.
    write("origen.txt", "1;A;ab\n2;A;AB\n3;A;ab \n");
    write("d1.txt", "1;ab\n2;ab\n3;ab\n");
    auto r = reference("IGUALDAD", 0, {"1", "3"});
    r->addDestination(destinationSide("D1", "d1.txt", {"10", "11"}));
    EXPECT_FALSE(validate(*r));
    EXPECT_EQ((std::vector<std::string>{
                  "Fallo de Integridad referencial: \"(2,AB)\" no fue encontrado en campo "
                  "[RutAfiliado, Cod] de archivo d1.txt",
                  "Fallo de Integridad referencial: \"(3,ab )\" no fue encontrado en campo "
                  "[RutAfiliado, Cod] de archivo d1.txt"}),
              messages(*r));
}

TEST_F(ValReferenceTest, ConditionSelectsOriginRows) {
    write("origen.txt", "1;A;x\n2;B;x\n3;A;x\n");
    write("d1.txt", "1;x\n");
    // The condition picks rows 1 and 3. All three rows count as read, two as total, and just row 1
    // has its value in the destination.
    auto r = reference("IGUALDAD", 0, {"1"}, "#2 = \"A\"");
    r->addDestination(destinationSide("D1", "d1.txt", {"10"}));
    EXPECT_FALSE(validate(*r));
    EXPECT_EQ(1u, r->getResults().size());
    EXPECT_EQ(3u, r->getReadRows());
    EXPECT_EQ(2u, r->getTotalRows());
    EXPECT_EQ(1u, r->getCorrectRows());
}

TEST_F(ValReferenceTest, BrokenConditionIsReportedPerRowAndSelectsNothing) {
    write("origen.txt", "1;A;x\n2;B;x\n");
    write("d1.txt", "5;x\n");
    // The text cannot be parsed as a condition. The message shows it without the blanks around it.
    auto r = reference("IGUALDAD", 0, {"1"}, "  (( ");
    r->addDestination(destinationSide("D1", "d1.txt", {"10"}));
    // Validation passes although messages were recorded: no row was selected, so no reference
    // failed. A caller that looks at the return value alone would miss the broken condition.
    EXPECT_TRUE(validate(*r));
    EXPECT_EQ((std::vector<std::string>(2, "Sintaxis incorrecta en la fórmula ((")), messages(*r));
    EXPECT_EQ(2u, r->getReadRows());
    EXPECT_EQ(0u, r->getTotalRows());
}

TEST_F(ValReferenceTest, WithoutDestinations) {
    write("origen.txt", "1;A;x\n2;B;x\n");
    auto equality = reference("IGUALDAD");
    // With no destination there is nowhere to find a value, so equality fails for each row and the
    // message ends after "en". For exclusion the same situation makes each row correct.
    EXPECT_FALSE(validate(*equality));
    EXPECT_EQ((std::vector<std::string>{
                  "Fallo de Integridad referencial: \"1\" no fue encontrado en",
                  "Fallo de Integridad referencial: \"2\" no fue encontrado en"}),
              messages(*equality));
    auto exclusion = reference("NULO");
    EXPECT_TRUE(validate(*exclusion));
    EXPECT_EQ(2u, exclusion->getCorrectRows());
    EXPECT_EQ("No hay errores de referencia.", exclusion->getHelpText());
}

TEST_F(ValReferenceTest, MissingDestinationStopsBeforeTheOrigin) {
    write("origen.txt", "1;A;x\n");
    write("d2.txt", "1;x\n");
    auto r = reference("IGUALDAD");
    r->addDestination(destinationSide("D1", "falta.txt", {"10"}));
    r->addDestination(destinationSide("D2", "d2.txt", {"10"}));
    // The second destination exists and holds the value, but one missing destination is enough to
    // stop. The zero read rows below show that no origin row was examined.
    EXPECT_FALSE(validate(*r));
    const std::string path = (dir / "falta.txt").string();
    EXPECT_EQ((std::vector<std::string>{"Verificación de referencias: no existe el archivo " + path +
                                        " en la carpeta indicada"}),
              messages(*r));
    EXPECT_EQ(ARCHIVO, r->getResults()[0].getLevel());
    EXPECT_EQ("falta.txt", r->getResults()[0].getFileName());
    EXPECT_EQ(0u, r->getReadRows());

    auto noOrigin = reference("IGUALDAD");
    // The origin is removed after the first half, so this time the destination is present and the
    // missing origin gives the single result.
    boost::filesystem::remove(dir / "origen.txt");
    noOrigin->addDestination(destinationSide("D2", "d2.txt", {"10"}));
    EXPECT_FALSE(validate(*noOrigin));
    EXPECT_EQ(1u, noOrigin->getResults().size());
    EXPECT_EQ("origen.txt", noOrigin->getResults()[0].getFileName());
}

TEST_F(ValReferenceTest, DataValuesAreShownAsWritten) {
    write("origen.txt", "1;A;#FORMULA{1+1}\n");
    write("d1.txt", "1;x\n");
    // Field 3 carries the tag text, and it is compared with text field 11 so that no number rules
    // apply.
    auto r = reference("IGUALDAD", 0, {"3"});
    r->addDestination(destinationSide("D1", "d1.txt", {"11"}));
    EXPECT_FALSE(validate(*r));
    ASSERT_EQ(1u, r->getResults().size());
    // A position of 0 means the message starts with this text, tag included. Had the tag been
    // expanded, the search would not find it there.
    EXPECT_EQ(0u, r->getResults()[0].getMessage().find(
                      "Fallo de Integridad referencial: \"#FORMULA{1+1}\" no fue"));
}

TEST_F(ValReferenceTest, OriginRowShorterThanItsFields) {
    write("origen.txt", "1;A\n");
    write("d1.txt", "1;x\n");
    // Id 3 is at position 2, but the row "1;A" ends at position 1. That gives the range message,
    // and the tuple is left with the one value "1", printed without parentheses. It cannot equal
    // the two-field tuple (1,x), so the row is reported as a reference failure as well.
    auto r = reference("IGUALDAD", 0, {"1", "3"});
    r->addDestination(destinationSide("D1", "d1.txt", {"10", "11"}));
    EXPECT_FALSE(validate(*r));
    EXPECT_EQ((std::vector<std::string>{
                  "Posición de campo origen 2 está fuera de rango",
                  "Fallo de Integridad referencial: \"1\" no fue encontrado en campo "
                  "[RutAfiliado, Cod] de archivo d1.txt"}),
              messages(*r));
}

TEST_F(ValReferenceTest, PartialValidationWithoutReferences) {
    const PartialValidationOptions none(true, true, true, true, false, false);
    auto r = reference("IGUALDAD");
    r->addDestination(destinationSide("D1", "falta.txt", {"10"}));
    // The destination file was not written, so passing without a missing-file message shows that
    // the check ends before it looks for files.
    EXPECT_TRUE(validate(*r, none));
    // The second call must not add the notice again; exactly one result is expected after both.
    EXPECT_TRUE(validate(*r, none));
    ASSERT_EQ(1u, r->getResults().size());
    EXPECT_EQ(VALIDACION_PARCIAL, r->getResults()[0].getSeverity());
    EXPECT_EQ(REFERENCIA, r->getResults()[0].getType());
    EXPECT_FALSE(r->wasChecked());
}

TEST_F(ValReferenceTest, SkipNamesTheFilesAndTheReason) {
    auto r = reference("IGUALDAD");
    r->addDestination(destinationSide("D1", "d1.txt", {"10"}));
    r->addDestination(destinationSide("D2", "d2.txt", {"10", "11"}));
    const std::string start =
        "Se omite verificación de referencia desde campo \"Rut\" de archivo origen.txt a campo "
        "\"RutAfiliado\" de archivo d1.txt o campo \"RutAfiliado, Cod\" de archivo d2.txt";
    // Codes 0 and 1 have texts of their own; 7 stands for any other code, which gets the
    // unknown-error text.
    const std::pair<int32_t, std::string> cases[] = {
        {0, ": los archivos involucrados contienen errores de formato o bien no existen"},
        {1, ": se ha excedido el número máximo de errores"},
        {7, ": error desconocido"}};
    PartialValidationOptions options;
    ValidationContext context(&handler, nullptr, FileSetInfo(), &options);
    // The calls share one reference, so its results add up, in the order of the cases. None of the
    // files was written: the message needs just the names held by the two sides.
    for (const auto& c : cases) r->skipValidation(c.first, {}, context);
    ASSERT_EQ(3u, r->getResults().size());
    for (size_t i = 0; i < 3; ++i) {
        const ValResult& result = r->getResults()[i];
        EXPECT_EQ(start + cases[i].second, result.getMessage());
        EXPECT_EQ(ERROR_NO_BLOQUEANTE, result.getSeverity());
        EXPECT_EQ(ARCHIVO, result.getLevel());
        EXPECT_EQ("origen.txt", result.getFileName());
    }
    EXPECT_FALSE(r->wasChecked());
    // After a skip the help text no longer counts failures but tells the user to correct the
    // earlier errors first.
    EXPECT_EQ("Se ha omitido la validación. Es necesario corregir primero los errores en "
              "existentes en este y otros archivos relacionados.",
              r->getHelpText());
}

TEST_F(ValReferenceTest, CanValidateNeedsEveryFileValid) {
    auto r = reference("IGUALDAD");
    r->addDestination(destinationSide("D1", "d1.txt", {"10"}));
    r->addDestination(destinationSide("D2", "d2.txt", {"10"}));
    EXPECT_TRUE(r->canValidate({{"O", true}, {"D1", true}, {"D2", true}}));
    EXPECT_FALSE(r->canValidate({{"O", true}, {"D1", true}, {"D2", false}}));
    // D2 is absent from the map, and a file without an entry counts as not valid.
    EXPECT_FALSE(r->canValidate({{"O", true}, {"D1", true}}));
    EXPECT_FALSE(r->canValidate({{"O", false}, {"D1", true}, {"D2", true}}));
}

TEST_F(ValReferenceTest, SideTextsAndUnknownField) {
    ReferenceFileInfo side = originSide({"3", "1"});
    // Positions follow the order of the ids given, not the order of the columns: id 3 is at
    // position 2 and id 1 at position 0.
    EXPECT_EQ((std::vector<uint32_t>{2, 0}), side.getPositions());
    EXPECT_EQ("3, 1", side.getPositionsText());
    EXPECT_EQ("Codigo, Rut", side.getFieldNamesText());
    // An unknown id fails while the side is being built, before any file is read.
    EXPECT_THROW(originSide({"1", "99"}), std::out_of_range);
}

TEST(FieldTuple, TextAndOrder) {
    EXPECT_EQ("7", FieldTuple({"7"}).toString());
    EXPECT_EQ("(7,a b)", FieldTuple({"7", "a b"}).toString());
    EXPECT_EQ("()", FieldTuple().toString());
    // The order compares bytes as unsigned: "B" (0x42) comes before "a" (0x61), and the byte 0xC3
    // comes last, where a signed comparison would put it first. A tuple that begins another one
    // sorts before it, so {"a"} precedes {"a","z"}.
    std::set<FieldTuple> set = {{"b"}, {"a", "z"}, {"a"}, {"\xC3\x91"}, {"B"}};
    EXPECT_EQ((std::vector<FieldTuple>{{"B"}, {"a"}, {"a", "z"}, {"b"}, {"\xC3\x91"}}),
              std::vector<FieldTuple>(set.begin(), set.end()));
    // An empty last field still counts, so tuples of different length are not equal.
    EXPECT_TRUE(FieldTuple({"a"}) != FieldTuple({"a", ""}));
}

}  // namespace
