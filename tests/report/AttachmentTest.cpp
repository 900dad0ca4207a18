// Statistical tables: presence, the shipped sample schema, the four header
// checks, several tables in one run, and their stored results.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>
#include <boost/filesystem.hpp>

#include "Attachment.h"
#include "AttachmentsValidator.h"
#include "ReportTestSupport.h"
#include "SerializationSupport.h"
#include "TempDir.h"

namespace fs = boost::filesystem;

namespace {

// Opening of the message for a table that breaks its schema. The test that uses it appends the
// table name and the line.
const std::string kSchemaFailure =
    "Ha ocurrido un error en la validación contra el esquema XML. Cerciórese que el archivo se "
    "presenta según la estructura definida.\n\n";

// A schema that takes any content below the root, so that headers the
// sample schema refuses still reach the header checks.
const char* const kAnyContent =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
    "  <xs:element name=\"INFORMACION_ESTADISTICA\"><xs:complexType><xs:sequence>\n"
    "    <xs:any processContents=\"skip\" minOccurs=\"0\" maxOccurs=\"unbounded\"/>\n"
    "  </xs:sequence></xs:complexType></xs:element>\n"
    "</xs:schema>\n";

std::string table(const std::string& entidad, const std::string& periodo) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<INFORMACION_ESTADISTICA>\n"
           "  <ZONA_0>\n    " + entidad + "\n    " + periodo + "\n  </ZONA_0>\n"
           "  <ZONA_1><FILA CONCEPTO=\"Afiliados\" CANTIDAD=\"120\"/></ZONA_1>\n"
           "</INFORMACION_ESTADISTICA>\n";
}
// Agrees with the code and name that attachment() expects, as the period below agrees with its
// year and month.
const char* const kEntidad = "<ENTIDAD COD_ENTIDAD=\"10\" NOMBRE_ENTIDAD=\"Caja Año\"/>";
// The month has a leading zero while attachment() expects "6", so tests with this period also rely
// on months being compared as numbers.
const char* const kPeriodo = "<PERIODO ANNO=\"2015\" MES=\"06\"/>";

// The last argument is the path below ZONA_0, for example "PERIODO/@MES".
std::string contentMessage(const std::string& expected, const std::string& where) {
    return "No se encontró el contenido requerido \"" + expected + "\" en la ruta " +
           "/INFORMACION_ESTADISTICA/ZONA_0/" + where + " del XML";
}

// Keeps the order in which the results were added, so comparing the returned list also checks the
// order of the findings.
std::vector<std::string> messages(const ValResultList& list) {
    std::vector<std::string> texts;
    for (const ValResult& result : list.getResults()) texts.push_back(result.getMessage());
    return texts;
}

// Keeps two folders apart: one holds the schemas in cuadros_estadisticos, the other the tables
// under test. Tests write a table, build an Attachment for it and run it through the validate
// helper, then look at its results and the captured output.
class AttachmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(fs::path(start.path()) / "cuadros_estadisticos");
        // Copies the sample schema from the source tree, so a change to the shipped file reaches
        // these tests.
        fs::copy_file(fs::path(TARNEL_SOURCE_DIR) / "cuadros_estadisticos" / "ce01.xsd",
                      fs::path(start.path()) / "cuadros_estadisticos" / "ce01.xsd");
        start.write("cuadros_estadisticos/libre.xsd", kAnyContent);
        // What the run leaves current before the tables.
        run.handler.setCurrentFile("10_IF_201506.xml", FieldInfoList());
    }

    // Fixes the expected header values to those of kEntidad and kPeriodo. A test that needs
    // another expectation has to call the constructor itself, as the one with month "junio" does.
    static Attachment attachment(const std::string& name, const std::string& schema = "ce01.xsd") {
        return Attachment(name, schema, "10", "Caja Año", "2015", "6");
    }

    // Replaces the text in printed with the output of this run, so checks on it refer to the
    // latest call. GoogleTest permits one stdout capture at a time, so callers must not have one
    // open.
    bool validate(Attachment& table) {
        testing::internal::CaptureStdout();
        const bool valid = table.validate(data.path(), run.context, start.path());
        printed = testing::internal::GetCapturedStdout();
        return valid;
    }

    TempDir start{"tarnel-inicio"};
    TempDir data{"tarnel-cuadros"};
    RunContext run;
    std::string printed;
};

TEST_F(AttachmentTest, MatchingTableAgainstTheSampleSchemaPasses) {
    // The XML has to be built before the next line, where the local variable hides the table
    // function.
    data.write("ce01.xml", table(kEntidad, kPeriodo));  // MES 06 for month 6
    Attachment table = attachment("ce01.xml");
    EXPECT_TRUE(validate(table)) << printed;
    EXPECT_TRUE(table.getResults().empty()) << testing::PrintToString(messages(table));
    EXPECT_TRUE(table.isPresent());
    // The checks run in this order: code, name, year, month. The month is printed as expected,
    // "6", not as the table spells it.
    EXPECT_NE(printed.find("Validando ce01.xml \n"
                           "validateContentCOD_ENTIDAD 10\n"
                           "validateContentNOMBRE_ENTIDAD Caja Año\n"
                           "validateContentANNO 2015\n"
                           "validateContentMES 6\n"),
              std::string::npos)
        << printed;
    // Checking a table must not leave a summary file in the start folder.
    EXPECT_FALSE(fs::exists(fs::path(start.path()) / "data" / "xml_summary.xml"));
}

TEST_F(AttachmentTest, HeaderChecksReportEachMismatch) {
    const std::string entidad = contentMessage("10", "ENTIDAD/@COD_ENTIDAD");
    const std::string nombre = contentMessage("Caja Año", "ENTIDAD/@NOMBRE_ENTIDAD");
    const std::string anno = contentMessage("2015", "PERIODO/@ANNO");
    const std::string mes = contentMessage("6", "PERIODO/@MES");
    // Code, name and year are compared as text, so " 2015" and "010" fail. The month is compared
    // as a number, so "+6" passes and "seis" does not. A path that matches two elements fails like
    // one that matches none, and with two entities both of their attributes are reported.
    const struct {
        const char* name;
        std::string xml;
        std::vector<std::string> expected;
    } cases[] = {
        {"year with a leading blank",
         table(kEntidad, "<PERIODO ANNO=\" 2015\" MES=\"6\"/>"), {anno}},
        {"wrong entity name and year",
         table("<ENTIDAD COD_ENTIDAD=\"10\" NOMBRE_ENTIDAD=\"Caja Ano\"/>",
               "<PERIODO ANNO=\"2014\" MES=\"6\"/>"),
         {nombre, anno}},
        {"entity code compared as text",
         table("<ENTIDAD COD_ENTIDAD=\"010\" NOMBRE_ENTIDAD=\"Caja Año\"/>", kPeriodo),
         {entidad}},
        {"month with a sign", table(kEntidad, "<PERIODO ANNO=\"2015\" MES=\"+6\"/>"), {}},
        {"month that is no number", table(kEntidad, "<PERIODO ANNO=\"2015\" MES=\"seis\"/>"),
         {mes}},
        {"header path matching two elements",
         table(std::string(kEntidad) + kEntidad, kPeriodo), {entidad, nombre}},
        {"attribute missing", table(kEntidad, "<PERIODO ANNO=\"2015\"/>"), {mes}},
        {"no header", table("", ""), {entidad, nombre, anno, mes}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Overwrites the table of the previous case under the same name.
        data.write("ce01.xml", c.xml);
        // Uses the permissive schema, since a header refused by the schema would not reach the
        // checks meant here.
        Attachment table = attachment("ce01.xml", "libre.xsd");
        // The run is valid exactly when the case expects no message.
        EXPECT_EQ(validate(table), c.expected.empty());
        EXPECT_EQ(messages(table), c.expected);
        for (const ValResult& result : table.getResults()) {
            EXPECT_EQ(result.getSeverity(), ERROR);
            EXPECT_EQ(result.getLevel(), ARCHIVO);
            EXPECT_EQ(result.getType(), RESUMEN_XML);
            EXPECT_EQ(result.getFileName(), "ce01.xml");
        }
        // All four checks ran.
        EXPECT_NE(printed.find("validateContentMES 6\n"), std::string::npos) << printed;
    }
}

TEST_F(AttachmentTest, ExpectedMonthThatIsNoNumberFailsTheCheck) {
    data.write("ce01.xml", table(kEntidad, kPeriodo));
    // Here the table is fine and the expectation is not a number. That counts as a mismatch and is
    // reported with "junio" as the required content.
    Attachment table("ce01.xml", "ce01.xsd", "10", "Caja Año", "2015", "junio");
    EXPECT_FALSE(validate(table));
    EXPECT_EQ(messages(table), std::vector<std::string>{contentMessage("junio", "PERIODO/@MES")});
}

TEST_F(AttachmentTest, MissingOrSchemaInvalidTablesSkipTheHeader) {
    // Full path of the absent table, needed because one of the two messages quotes the path and
    // the other just the name.
    const std::string missing = data.file("ce01.xml");
    const std::string missingSchema =
        (fs::path(start.path()) / "cuadros_estadisticos" / "falta.xsd").string();
    // A missing table gives two findings: the required file, then the file that could not be
    // opened. When the schema is missing too, the second finding names the schema and not the
    // table.
    const struct {
        const char* name;
        const char* xml;  // null: no file
        const char* schema;
        std::vector<std::string> expected;
    } cases[] = {
        {"missing table", nullptr, "ce01.xsd",
         {"No se encontró el archivo requerido ce01.xml", "No se encontró el archivo: " + missing}},
        {"missing table and schema", nullptr, "falta.xsd",
         {"No se encontró el archivo requerido ce01.xml",
          "No se encontró el archivo: " + missingSchema}},
        {"missing schema", "<INFORMACION_ESTADISTICA/>", "falta.xsd",
         {"No se encontró el archivo: " + missingSchema}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what an earlier case may have written. Removing a file that does not exist is no
        // error here.
        fs::remove(missing);
        if (c.xml != nullptr) data.write("ce01.xml", c.xml);
        Attachment table = attachment("ce01.xml", c.schema);
        EXPECT_FALSE(validate(table));
        // Presence depends on the table file alone; a missing schema does not change it.
        EXPECT_EQ(table.isPresent(), c.xml != nullptr);
        EXPECT_EQ(messages(table), c.expected);
        ASSERT_FALSE(table.getResults().empty());
        // The first finding has its own type when the table itself is absent. With the table there
        // and the schema missing, it is a summary finding.
        EXPECT_EQ(table.getResults()[0].getType(),
                  c.xml == nullptr ? ARCHIVO_NO_EXISTE : RESUMEN_XML);
        EXPECT_EQ(table.getResults()[0].getFileName(), "ce01.xml");
        EXPECT_NE(printed.find("Validando ce01.xml \n"), std::string::npos) << printed;
        // No line of the header checks was printed, so they did not run.
        EXPECT_EQ(printed.find("validateContent"), std::string::npos) << printed;
    }

    // The header is wrong too, but only the schema is reported.
    data.write("ce01.xml", table("<ENTIDAD COD_ENTIDAD=\"99\" NOMBRE_ENTIDAD=\"Otra\"/>",
                                 "<PERIODO ANNO=\"2015\" MES=\"13\"/>"));
    Attachment invalid = attachment("ce01.xml");
    EXPECT_FALSE(validate(invalid));
    EXPECT_TRUE(invalid.isPresent());
    ASSERT_EQ(invalid.getResults().size(), 1u);
    EXPECT_EQ(invalid.getResults()[0].getMessage().rfind(
                  kSchemaFailure +
                      "Error durante el análisis del cuadro estadístico ce01.xml, línea 5, columna",
                  0),
              0u)
        << invalid.getResults()[0].getMessage();
    EXPECT_EQ(printed.find("validateContent"), std::string::npos) << printed;
}

TEST_F(AttachmentTest, EveryTableIsValidatedUnderItsOwnName) {
    data.write("ce02.xml", table(kEntidad, kPeriodo));
    AttachmentsValidator tables;
    tables.push_back(attachment("ce01.xml"));  // missing
    tables.push_back(attachment("ce02.xml"));
    testing::internal::CaptureStdout();
    // The result is false because of the first table, yet the second one is still validated, as
    // the checks on tables[1] show.
    EXPECT_FALSE(tables.validate(data.path(), run.context, start.path()));
    printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(tables.wasValidated());
    // The two findings are those of an absent table: required file and path not found.
    EXPECT_EQ(tables[0].getResults().size(), 2u);
    for (const ValResult& result : tables[0].getResults())
        EXPECT_EQ(result.getFileName(), "ce01.xml");
    EXPECT_TRUE(tables[1].getResults().empty());
    EXPECT_TRUE(tables[1].isPresent());
    EXPECT_NE(printed.find("Validando ce02.xml \n"), std::string::npos) << printed;
    EXPECT_TRUE(tables.hasErrors());
    // Findings must be counted under the table's name. SetUp left 10_IF_201506.xml as the current
    // file, and a run that did not switch names would add them there.
    EXPECT_EQ(run.handler.getFileCounts().at("ce01.xml").at(ERROR), 2u);
    EXPECT_EQ(run.handler.getFileCounts().count("10_IF_201506.xml"), 0u);

    // An empty list counts as valid, and as validated.
    AttachmentsValidator none;
    EXPECT_TRUE(none.validate(data.path(), run.context, start.path()));
    EXPECT_TRUE(none.wasValidated());
}

TEST_F(AttachmentTest, ErrorLimitStopsOnlyThatTable) {
    // Both tables are absent and would give two findings each. With a limit of 1, one is kept per
    // table, and the second table still gets its own because the limit is counted by file name.
    ValResultHandler limited(1);
    // A context of its own, needed to use the limited handler; the options are still those of the
    // fixture's run.
    ValidationContext context(&limited, nullptr, FileSetInfo(), &run.options);
    AttachmentsValidator tables;
    tables.push_back(attachment("ce01.xml"));
    tables.push_back(attachment("ce02.xml"));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(tables.validate(data.path(), context, start.path()));
    printed = testing::internal::GetCapturedStdout();
    for (const Attachment& table : tables) {
        ASSERT_EQ(table.getResults().size(), 1u) << table.getName();
        EXPECT_EQ(table.getResults()[0].getFileName(), table.getName());
        EXPECT_TRUE(limited.isErrorLimitReached(table.getName()));
    }
}

// What a validation saved before the tables kept their results looks like:
// two tables, the first found, and the validated flag.
const char* const kVersion0 =
    "22 serialization::archive 18 0 0 0 0 2 0 0 0 8 ce01.xml 8 ce01.xsd 1 8 ce02.xml 8 ce02.xsd "
    "0 1\n";

TEST_F(AttachmentTest, StoredTablesKeepTheirResults) {
    tarnel::ensureSerializationLinked();
    // The first table stays absent and the second has the wrong year, so the stored pair differs
    // in presence and in findings.
    data.write("ce02.xml", table(kEntidad, "<PERIODO ANNO=\"2014\" MES=\"6\"/>"));
    AttachmentsValidator before;
    before.push_back(attachment("ce01.xml"));
    before.push_back(attachment("ce02.xml"));
    testing::internal::CaptureStdout();
    before.validate(data.path(), run.context, start.path());
    testing::internal::GetCapturedStdout();

    std::ostringstream out;
    {
        // The archive must be destroyed before the stream is read, because Boost completes its
        // output in the destructor. The inner block ensures that.
        boost::archive::text_oarchive archive(out);
        // Boost rejects saving some non-const objects at compile time, so the list is saved
        // through a const reference.
        const AttachmentsValidator& saved = before;
        archive << saved;
    }
    AttachmentsValidator after;
    {
        std::istringstream in(out.str());
        boost::archive::text_iarchive archive(in);
        archive >> after;
    }
    ASSERT_EQ(after.size(), 2u);
    EXPECT_TRUE(after.wasValidated());
    // Compares with the tables from before saving, field by field. Both had findings, so hasErrors
    // must hold for both after loading.
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].getName(), before[i].getName());
        EXPECT_EQ(after[i].isPresent(), before[i].isPresent());
        EXPECT_EQ(messages(after[i]), messages(before[i]));
        EXPECT_EQ(after[i].countResults(ERROR), before[i].countResults(ERROR));
        EXPECT_TRUE(after[i].hasErrors());
    }

    // Loads the older format with the current classes. Names, schemas, presence and the validated
    // flag come from the text, while the results it does not contain must end up empty.
    std::istringstream old(kVersion0);
    boost::archive::text_iarchive archive(old);
    AttachmentsValidator loaded;
    archive >> loaded;
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_TRUE(loaded.wasValidated());
    EXPECT_EQ(loaded[0].getName(), "ce01.xml");
    EXPECT_EQ(loaded[0].getSchemaName(), "ce01.xsd");
    EXPECT_TRUE(loaded[0].isPresent());
    EXPECT_EQ(loaded[1].getName(), "ce02.xml");
    EXPECT_FALSE(loaded[1].isPresent());
    EXPECT_FALSE(loaded.hasErrors());
    EXPECT_EQ(loaded[0].countAllResults(), 0u);
}

}  // namespace
