// Schema checks of single files: each problem is exactly one finding, the
// temporary copy never stays behind, and paths with blanks and accents work.

#include <gtest/gtest.h>

#include <string>

#include <boost/filesystem.hpp>

#include "ReportTestSupport.h"
#include "TempDir.h"
#include "ValResultList.h"
#include "ValidationUtil.h"

namespace fs = boost::filesystem;

namespace {

// A must hold exactly one B with an integer, since an element without occurrence limits is
// required once. The tests break one of these rules at a time or leave the XML unfinished.
const char* const kSchema =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
    "  <xs:element name=\"A\"><xs:complexType><xs:sequence>\n"
    "    <xs:element name=\"B\" type=\"xs:integer\"/>\n"
    "  </xs:sequence></xs:complexType></xs:element>\n"
    "</xs:schema>\n";
// The same, including a schema that does not exist: the parser warns.
const char* const kSchemaWithMissingInclude =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
    "  <xs:include schemaLocation=\"falta.xsd\"/>\n"
    "  <xs:element name=\"A\"><xs:complexType><xs:sequence>\n"
    "    <xs:element name=\"B\" type=\"xs:integer\"/>\n"
    "  </xs:sequence></xs:complexType></xs:element>\n"
    "</xs:schema>\n";
const char* const kValid = "<?xml version=\"1.0\"?>\n<A><B>12</B></A>\n";

// Start of every finding that comes from the parser; position and parser text follow it. Missing
// files are reported without it.
const std::string kSchemaFailure =
    "Ha ocurrido un error en la validación contra el esquema XML. Cerciórese que el archivo se "
    "presenta según la estructura definida.\n\n";
// The name without its folder appears in the messages, so the expected texts below repeat it.
const char* const kReport = "10_IF_201506.xml";

class ValidationUtilTest : public ::testing::Test {
protected:
    // Checks `xml` (written as the report) against `schemaPath` with this
    // test's work folder; what was printed lands in `printed`.
    bool check(const std::string& schemaPath, const std::string& xmlPath) {
        // Captures standard output for just this one call, so that the findings can be compared
        // with what was printed. The capture is ended before anything is expected, which keeps
        // failure messages out of it.
        testing::internal::CaptureStdout();
        const bool valid = ValidationUtil::validateAgainstSchema(
            schemaPath, xmlPath, &list, "informe financiero", run.context, work.path());
        printed = testing::internal::GetCapturedStdout();
        return valid;
    }
    bool checkText(const std::string& xml) {
        return check(schema, data.write(kReport, xml));
    }

    // The one finding, with the fields every schema finding has.
    std::string onlyMessage() {
        // ASSERT_EQ cannot be used in a function that returns a value. The size is therefore
        // tested again, so that results are not indexed in an empty list.
        EXPECT_EQ(list.getResults().size(), 1u);
        if (list.getResults().size() != 1u) return "";
        const ValResult& result = list.getResults()[0];
        EXPECT_EQ(result.getSeverity(), ERROR);
        EXPECT_EQ(result.getLevel(), ARCHIVO);
        EXPECT_EQ(result.getType(), RESUMEN_XML);
        return result.getMessage();
    }

    // The copy has one fixed name under the work folder, so a leftover would be met by the next
    // check.
    bool copyLeft() const { return fs::exists(work.file("data/xml_summary.xml")); }

    TempDir work{"tarnel-esquema"};
    TempDir data{"tarnel-esquema-datos"};
    // Written while the fixture is being built, which requires data to be declared above it:
    // members are initialised in the order of their declaration.
    std::string schema = data.write("esquema.xsd", kSchema);
    RunContext run;
    ValResultList list{"prueba", 100};
    std::string printed;
};

TEST_F(ValidationUtilTest, ValidFileIsTrueWithoutFindingOrCopy) {
    // The work folder has no "data" folder yet: it is made for the copy.
    ASSERT_FALSE(fs::exists(work.file("data")));
    // Success is silent: no finding, nothing printed, and only the data folder remains.
    EXPECT_TRUE(checkText(kValid));
    EXPECT_TRUE(list.getResults().empty());
    EXPECT_EQ(printed, "");
    EXPECT_TRUE(fs::is_directory(work.file("data")));
    EXPECT_FALSE(copyLeft());

    // A copy left by an interrupted run does not stop the next check.
    work.write("data/xml_summary.xml", "x");
    ASSERT_TRUE(copyLeft());
    EXPECT_TRUE(checkText(kValid));
    EXPECT_FALSE(copyLeft());
}

TEST_F(ValidationUtilTest, SchemaAndSyntaxErrorsAreOneFindingWithTheirPosition) {
    const struct {
        const char* name;
        const char* xml;
        std::string start;  // the finding up to the parser's own text
    } cases[] = {
        {"element outside the schema", "<?xml version=\"1.0\"?>\n<A><CC/></A>\n",
         kSchemaFailure + "Error durante el análisis del informe financiero 10_IF_201506.xml, "
                          "línea 2, columna 9: [error en inglés] "},
        {"two errors, only the first reported", "<A>\n<B>x</B><B>1</B><C/></A>\n",
         kSchemaFailure + "Error durante el análisis del informe financiero 10_IF_201506.xml, "
                          "línea 2, columna 9: [error en inglés] "},
        {"unbalanced tags", "<?xml version=\"1.0\"?>\n<A><B>1</B>\n",
         kSchemaFailure + "Error durante el análisis del informe financiero 10_IF_201506.xml, "
                          "línea 3, columna 1: [error en inglés] "},
        {"empty file", "",
         kSchemaFailure + "Error durante el análisis del informe financiero 10_IF_201506.xml, "
                          "línea 1, columna 1: [error en inglés] "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new list for each case, as onlyMessage() expects exactly one finding and they would
        // otherwise pile up.
        list = ValResultList("prueba", 100);
        EXPECT_FALSE(checkText(c.xml));
        const std::string message = onlyMessage();
        EXPECT_EQ(message.substr(0, c.start.size()), c.start);
        // The parser's own wording is not compared, only that there is some after the expected
        // start.
        EXPECT_GT(message.size(), c.start.size());
        // The finding is also printed once, word for word, with a line break.
        EXPECT_EQ(printed, message + "\n");
        EXPECT_FALSE(copyLeft());
    }
}

TEST_F(ValidationUtilTest, ParserTextIsShownAsWritten) {
    // The document's value reaches the message; it is no message tag.
    EXPECT_FALSE(checkText("<A><B>#VALOR(1)</B></A>"));
    EXPECT_NE(onlyMessage().find("value '#VALOR(1)' does not match"), std::string::npos)
        << onlyMessage();
}

TEST_F(ValidationUtilTest, WarningIsPrintedAndChangesNothing) {
    const std::string warned = data.write("aviso.xsd", kSchemaWithMissingInclude);
    // The missing include gives a warning, but A and B are still defined, so the document is
    // checked and passes. The warning reaches standard output alone and leaves the list empty.
    EXPECT_TRUE(check(warned, data.write(kReport, kValid)));
    EXPECT_TRUE(list.getResults().empty());
    EXPECT_EQ(printed.rfind("Warning: ", 0), 0u) << printed;
    EXPECT_NE(printed.find("falta.xsd"), std::string::npos) << printed;
    EXPECT_EQ(printed.back(), '\n');
    EXPECT_FALSE(copyLeft());
}

TEST_F(ValidationUtilTest, MissingFilesAreNamedSchemaFirst) {
    const std::string noSchema = data.file("no-existe.xsd");
    const std::string noXml = data.file("no-existe.xml");
    // With both files missing only the schema is named, which fixes the order of the two tests for
    // existence. The second case writes a valid report, so its finding can come only from the
    // schema.
    const struct {
        const char* name;
        std::string schemaPath;
        std::string xmlPath;
        std::string message;
    } cases[] = {
        {"both missing", noSchema, noXml, "No se encontró el archivo: " + noSchema},
        {"schema missing", noSchema, data.write(kReport, kValid),
         "No se encontró el archivo: " + noSchema},
        {"xml missing", schema, noXml, "No se encontró el archivo: " + noXml},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list = ValResultList("prueba", 100);
        EXPECT_FALSE(check(c.schemaPath, c.xmlPath));
        EXPECT_EQ(onlyMessage(), c.message);
        EXPECT_EQ(printed, c.message + "\n");
        EXPECT_FALSE(fs::exists(work.file("data")));  // nothing was copied
    }
}

TEST_F(ValidationUtilTest, RelativeSchemaPathIsTakenFromTheWorkingDirectory) {
    // Not from the folder of the copy that the parser reads.
    const fs::path before = fs::current_path();
    // The working directory belongs to the whole process, so it is put back right after the check,
    // before the expectations. The schema lies in this folder and not beside the copy in the work
    // folder: resolved from there, it would not be found.
    fs::current_path(data.path());
    const bool valid = check("esquema.xsd", data.write(kReport, kValid));
    fs::current_path(before);
    EXPECT_TRUE(valid) << printed;
    EXPECT_TRUE(list.getResults().empty());
}

TEST_F(ValidationUtilTest, PathsWithBlanksAndAccents) {
    const fs::path folder = fs::path(data.path()) / "carpeta con ñ";
    fs::create_directories(folder);
    // Both the folder and the file names carry blanks and accents, for the schema as well as for
    // the report.
    const std::string accented = data.write("carpeta con ñ/esquema año.xsd", kSchema);
    const std::string xml = data.write("carpeta con ñ/informe ñandú.xml", kValid);
    EXPECT_TRUE(check(accented, xml)) << printed;
    EXPECT_TRUE(list.getResults().empty());

    // The schema is really read from there: its rules hold.
    data.write("carpeta con ñ/informe ñandú.xml", "<A><B>x</B></A>");
    // Same path, new content: "x" is no integer. The list was still empty after the first check,
    // so onlyMessage() sees this finding alone, and the accented file name has to come through in
    // it unchanged.
    EXPECT_FALSE(check(accented, xml));
    const std::string message = onlyMessage();
    EXPECT_NE(message.find("del informe financiero informe ñandú.xml, línea 1, columna"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("'x'"), std::string::npos) << message;
}

}  // namespace
