// Whole validations through the command-line driver: a folder of data
// files against the complete example rules document, checked through the
// errores.csv that the run leaves under its working directory.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "AttachmentsValidator.h"
#include "FileSetValidator.h"
#include "ProgramRun.h"
#include "StoredReply.h"
#include "TempDir.h"
#include "Util.h"
#include "ValidationOutput.h"
#include "Validator.h"

namespace fs = boost::filesystem;

namespace {

// Each test writes data files into a temporary folder, runs the driver as a separate program and
// then reads back what that run left: errores.csv, the console text or a saved validation. Inputs
// and the CSV lines they must cause stand side by side as text constants, and a table of scenarios
// pairs them. Expected lines are compared character by character and in order, so a change to an
// input row, a message or the order of the checks has to be carried into both. Tests that need
// other rules write a changed copy or another form of the shared rules document and leave the
// original untouched.
const std::string kRules = std::string(TARNEL_TEST_DATA) + "/rules/completo.xml";

using DriverRun = ProgramRun;

// Runs the driver in `workDir` with `args`.
DriverRun runDriver(const fs::path& workDir, const std::vector<std::string>& args) {
    // The program's own path has to come first in the list; options and positional arguments
    // follow in the order the caller gave them.
    std::vector<std::string> argv = {RUN_VALIDATION};
    argv.insert(argv.end(), args.begin(), args.end());
    // The working directory decides where results land: the tests look for errores.csv in the data
    // folder below it, not beside the data files.
    return runProgramIn(workDir.string(), argv);
}

// The lines of errores.csv about the two data files, without line ends.
// Lines of the financial report and the statistical table are left out:
// their files are not part of these folders.
std::vector<std::string> dataFileLines(const fs::path& workDir) {
    // A failed read is recorded as a test failure but does not stop the helper, which then returns
    // an empty list.
    std::string text;
    EXPECT_TRUE(Util::readFile((workDir / "data" / "errores.csv").string(), text));
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // The CSV ends its records with CR LF and getline removes just the LF. The expected
        // constants carry neither, so the CR has to go before comparing.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The search includes the quotes and both commas, so it matches the file name as a whole
        // field. A message that mentions sucursales.txt inside its text, as the skipped-reference
        // lines do, is not matched by that mention.
        if (line.find(",\"afiliados.txt\",") != std::string::npos ||
            line.find(",\"sucursales.txt\",") != std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

// Turns a list into one text so that a mismatch is shown as a difference between lines. Each line
// gets its own line end, which keeps {"a", "b"} apart from {"ab"}; an empty list gives an empty
// text.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Code, name and region. Sucursal 1 has region 13, above the limit of 10 that makes an unused
// sucursal a finding; sucursal 2 has region 2 and is exempt.
const char* const kSucursales = "1;Centro;13\n2;Norte;2\n";

// Expected when the reference check from afiliados to sucursales cannot be made. Rule errors in a
// file lead to it as well as format errors and a missing file. Doubled quotes are the CSV form of
// one quote inside a field.
const char* const kSkippedAfi =
    "\"ERROR_NO_BLOQUEANTE\",\"ARCHIVO\",\"REFERENCIA\",\"afiliados.txt\",\"\",\"\",\"\",\"\","
    "\"Se omite verificación de referencia desde campo \"\"SUCURSAL\"\" de archivo afiliados.txt "
    "a campo \"\"CODIGO\"\" de archivo sucursales.txt: los archivos involucrados contienen "
    "errores de formato o bien no existen\"";
// The same notice for the opposite direction. The two checks are separate, so one unusable file
// brings both lines, this one second.
const char* const kSkippedSuc =
    "\"ERROR_NO_BLOQUEANTE\",\"ARCHIVO\",\"REFERENCIA\",\"sucursales.txt\",\"\",\"\",\"\",\"\","
    "\"Se omite verificación de referencia desde campo \"\"CODIGO\"\" de archivo sucursales.txt "
    "a campo \"\"SUCURSAL\"\" de archivo afiliados.txt: los archivos involucrados contienen "
    "errores de formato o bien no existen\"";

// Format faults: a wrong date length, surplus blanks, a value too long and
// a row with a field missing. 20240230 is no fault (days are not checked
// against the month).
const char* const kFormatFaults =
    "12345678-5;Ana;1;20240105;100\n"
    "11111111-1;Luis;1;20240230;50\n"
    "7654321-6;Pedro;2;2024010;7\n"
    "22222222-2;Marta ;1;20240101;12345678901\n"
    "9876543-3;Rosa;1;20240101\n";
// Row 3, field 4: "2024010" has seven characters where a date such as 20240105 has eight.
const char* const kDateLine =
    "\"ERROR\",\"CAMPO\",\"TIPO_DE_DATO\",\"afiliados.txt\",\"3\",\"4\",\"4\",\"FECHA\","
    "\"La fecha no cumple con el largo esperado (se encontró: \"\"2024010\"\")\"";
// Row 4, field 2. The message starts with a quoted value, hence three quotes in a row: one opens
// the CSV field and two stand for the quote itself.
const char* const kBlankLine =
    "\"ERROR\",\"CAMPO\",\"ESPACIOS_EN_BLANCO_SUPERFLUOS\",\"afiliados.txt\",\"4\",\"2\",\"2\","
    "\"NOMBRE\",\"\"\"Marta \"\" tiene espacios en blanco superfluos\"";
// The fault belongs to the whole row, so the severity scope is FILA and the fields for column
// number and name stay empty.
const char* const kFieldCountLine =
    "\"ERROR\",\"FILA\",\"NUMERO_DE_CAMPOS\",\"afiliados.txt\",\"5\",\"\",\"\",\"\","
    "\"Se encontraron 4 campos y se esperaban 5\"";

// Rule faults: a repeated RUT, a wrong check digit, an amount of 0, and
// NOMBRE present in half the rows where 90% is required.
const char* const kRuleFaults =
    "12345678-5;Ana;1;20240105;100\n"
    "12345678-5;Luis;1;20240110;50\n"
    "11111111-2;;2;20240111;0\n"
    "7654321-6;;1;20240101;5\n";
// NOMBRE is empty in rows 3 and 4 of the four, so 2 / 4 = 50% are filled; row 3 is the first one
// affected. The finding concerns the file, so its row field is empty and the row appears in the
// message.
const char* const kPercentageLine =
    "\"ERROR\",\"ARCHIVO\",\"PORCENTAJE_REQUERIDO\",\"afiliados.txt\",\"\",\"\",\"\",\"\","
    "\"No se cumple porcentaje mínimo de filas en que el campo 2 (NOMBRE) esté presente (se "
    "encontró 50% pero se necesita 90%). Primera línea afectada: 3\"";

// Reference faults only: sucursal 9 does not exist (blocking), and
// sucursal 3 of a region above 10 has no afiliado (not blocking).
const char* const kReferenceAfiliados =
    "12345678-5;Ana;1;20240105;100\n"
    "11111111-1;Luis;9;20240110;50\n"
    "7654321-6;Pedro;2;20240101;5\n";
// Sucursales 1 and 2 are used by afiliados rows 1 and 3. Sucursal 3 is used by none, and its
// region 11 is above 10, so it must be reported.
const char* const kReferenceSucursales = "1;Centro;13\n2;Norte;2\n3;Sur;11\n";
// Kept as an array because several tests expect exactly this pair, in this order: first the
// findings of afiliados.txt, then those of sucursales.txt.
const char* const kReferenceLines[] = {
    "\"ERROR\",\"CAMPO\",\"REFERENCIA\",\"afiliados.txt\",\"2\",\"3\",\"3\",\"SUCURSAL\","
    "\"Fallo de Integridad referencial: \"\"9\"\" no fue encontrado en campo [CODIGO] de "
    "archivo sucursales.txt\"",
    "\"ERROR_NO_BLOQUEANTE\",\"CAMPO\",\"REFERENCIA\",\"sucursales.txt\",\"3\",\"1\",\"1\","
    "\"CODIGO\",\"Fallo de Integridad referencial: \"\"3\"\" no fue encontrado en campo "
    "[SUCURSAL] de archivo afiliados.txt\"",
};

// One run of the driver: the contents of both files, the options placed before the paths, and the
// full list of lines expected about these two files.
struct Scenario {
    const char* name;
    const char* afiliados;
    const char* sucursales;  // null: the file is missing
    std::vector<std::string> options;
    std::vector<std::string> expected;
};

const Scenario kScenarios[] = {
    {"format faults", kFormatFaults, kSucursales, {"--max-errors", "0"},
     {kDateLine, kBlankLine,
      "\"ERROR\",\"CAMPO\",\"LONGITUD_CAMPO\",\"afiliados.txt\",\"4\",\"5\",\"5\",\"MONTO\",\"\"",
      kFieldCountLine, kSkippedAfi, kSkippedSuc}},
    // The second ERROR stops the file, which then counts as invalid.
    {"error limit", kFormatFaults, kSucursales, {"--max-errors", "2"},
     {kDateLine, kBlankLine, kSkippedAfi, kSkippedSuc}},
    {"rule faults", kRuleFaults, kSucursales, {},
     {"\"ERROR\",\"CAMPO\",\"REGLA\",\"afiliados.txt\",\"3\",\"1\",\"1\",\"RUT\","
      "\"\"\"11111111-2\"\" no es un RUT válido\"",
      "\"ERROR\",\"CAMPO\",\"REGLA\",\"afiliados.txt\",\"3\",\"5\",\"5\",\"MONTO\","
      "\"Monto 0 no es positivo\"",
      "\"ERROR\",\"CAMPO\",\"REGLA\",\"afiliados.txt\",\"1\",\"1\",\"1\",\"RUT\","
      "\"RUT 12345678-5 repetido en las líneas 1 y 2\"",
      kSkippedAfi, kSkippedSuc, kPercentageLine}},
    {"reference faults", kReferenceAfiliados, kReferenceSucursales, {},
     {kReferenceLines[0], kReferenceLines[1]}},
    {"missing optional file", kReferenceAfiliados, nullptr, {},
     {"\"ERROR_NO_BLOQUEANTE\",\"ARCHIVO\",\"ARCHIVO_NO_EXISTE\",\"sucursales.txt\",\"\",\"\","
      "\"\",\"\",\"No existe el archivo sucursales.txt en la carpeta indicada\"",
      kSkippedAfi, kSkippedSuc}},
    // Partial validations: only the kinds asked for are reported.
    {"partial rules", kFormatFaults, kSucursales, {"--partial", "rules"}, {kFieldCountLine}},
    {"partial format", kRuleFaults, kSucursales, {"--partial", "format"}, {}},
    {"partial percentages and references", kRuleFaults, kSucursales,
     {"--partial", "references,percentages"}, {kPercentageLine}},
    {"partial references", kReferenceAfiliados, kReferenceSucursales,
     {"--partial", "rules,references"}, {kReferenceLines[0], kReferenceLines[1]}},
};

class RunValidationTest : public ::testing::Test {
protected:
    // The data folder below the working directory is not made here; the run has to create it
    // before it can leave errores.csv.
    void SetUp() override {
        fs::create_directories(workDir);
        fs::create_directories(dataDir);
    }

    // Replaces the folder's contents for the next run. An ASSERT that fails in here leaves this
    // helper only, not the test that called it.
    void writeData(const char* afiliados, const char* sucursales) {
        ASSERT_TRUE(Util::writeFile((dataDir / "afiliados.txt").string(), afiliados));
        // Scenarios share one folder, so the previous sucursales.txt must go first; otherwise the
        // scenario with a null pointer would still find a file. Removing a file that is not there
        // is no error.
        fs::remove(dataDir / "sucursales.txt");
        if (sucursales != nullptr) {
            ASSERT_TRUE(Util::writeFile((dataDir / "sucursales.txt").string(), sucursales));
        }
    }

    // Members are initialised in the order declared, and each path is built from the one above it,
    // so this order must be kept.
    TempDir tmp{"tarnel-e2e"};
    fs::path root{tmp.path()};
    fs::path workDir{root / "trabajo"};
    fs::path dataDir{root / "datos"};
};

TEST_F(RunValidationTest, ScenariosLeaveTheirFindingsInErroresCsv) {
    for (const Scenario& scenario : kScenarios) {
        SCOPED_TRACE(scenario.name);
        writeData(scenario.afiliados, scenario.sucursales);
        // A copy, since the paths are appended to it and the scenario table is constant. Options
        // come before the two positional arguments, rules first and data folder second.
        std::vector<std::string> args = scenario.options;
        args.push_back(kRules);
        args.push_back(dataDir.string());
        const DriverRun run = runDriver(workDir, args);
        // Findings do not make the run fail: the exit code is 0 even where ERROR lines are
        // expected.
        ASSERT_EQ(run.exitCode, 0) << run.output;
        // The earlier errores.csv is not deleted between scenarios, so this also shows that each
        // run replaces it: "partial format" expects no lines although the scenario before it
        // leaves one.
        EXPECT_EQ(joined(dataFileLines(workDir)), joined(scenario.expected));
    }
}

TEST_F(RunValidationTest, ConsoleAndCsvAsTheProgramLeavesThem) {
    writeData(kReferenceAfiliados, kReferenceSucursales);
    const DriverRun run = runDriver(workDir, {kRules, dataDir.string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Each piece is searched for separately, so their relative order is not checked. Both files
    // count as good despite the reference findings, because this summary covers each file on its
    // own. The duration varies, so just its label is compared.
    for (const char* line :
         {"Leyendo archivo de validaciones...\n", "Archivo de validaciones leido\n",
          "Resumen validaciones individuales por archivo\nAFI     good\nSUC     good\n",
          "-- Validacion terminada -- \n", "Tiempo validacion="}) {
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
    }
    std::string csv;
    ASSERT_TRUE(Util::readFile((workDir / "data" / "errores.csv").string(), csv));
    // The header must be the very first thing in the file; "severidad," is 10 characters long.
    EXPECT_EQ(csv.compare(0, 10, "severidad,"), 0);
    EXPECT_NE(csv.find("\r\n"), std::string::npos);
}

TEST_F(RunValidationTest, StoredReplyGivesTheSameRun) {
    writeData(kReferenceAfiliados, kReferenceSucursales);
    std::string xml;
    ASSERT_TRUE(Util::readFile(kRules, xml));
    const fs::path stored = root / "vinfo";
    // The same rules in stored form. The driver gets no option telling it which form it receives,
    // so it has to recognise it from the file.
    ASSERT_TRUE(storeReply(stored.string(), xml));
    const DriverRun run = runDriver(workDir, {stored.string(), dataDir.string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(joined(dataFileLines(workDir)), joined({kReferenceLines[0], kReferenceLines[1]}));
}

// Editors on Windows save "validaciones.xml" with a UTF-8 byte-order mark;
// that is still a plain document, not a stored reply.
TEST_F(RunValidationTest, PlainDocumentWithByteOrderMarkGivesTheSameRun) {
    writeData(kReferenceAfiliados, kReferenceSucursales);
    std::string xml;
    ASSERT_TRUE(Util::readFile(kRules, xml));
    const fs::path marked = root / "con-bom.xml";
    // The mark is the three bytes EF BB BF, put directly before the first character of the
    // document.
    ASSERT_TRUE(Util::writeFile(marked.string(), "\xEF\xBB\xBF" + xml));
    const DriverRun run = runDriver(workDir, {marked.string(), dataDir.string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(joined(dataFileLines(workDir)), joined({kReferenceLines[0], kReferenceLines[1]}));
}

// Exit code 1 stands for inputs that cannot be used, such as bad rules or a missing folder, and 2
// for a wrong command line. Each case has one thing wrong and the rest in order, so the message
// can only come from that fault.
TEST_F(RunValidationTest, RunsThatCannotStartFailWithAMessage) {
    writeData(kReferenceAfiliados, kReferenceSucursales);
    std::string xml;
    ASSERT_TRUE(Util::readFile(kRules, xml));
    const fs::path badRules = root / "malas.xml";
    // Month 13 lies just outside the accepted range of 1 to 12. The document stays well-formed
    // XML, so the refusal comes from the check of the value and not from the XML parser.
    Util::replaceAll(xml, "mes_plazo=\"07\"", "mes_plazo=\"13\"");
    ASSERT_TRUE(Util::writeFile(badRules.string(), xml));
    const fs::path garbage = root / "basura";
    // Neither an XML document nor a stored reply. The file exists, which is why its message
    // differs from that of the missing rules file.
    ASSERT_TRUE(Util::writeFile(garbage.string(), "xyz"));

    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {"defective rules", {badRules.string(), dataDir.string()}, 1,
         "El archivo de validaciones contiene errores: El mes del plazo debe ser un número entre "
         "1 y 12 (se encontró \"13\")"},
        {"unreadable stored reply", {garbage.string(), dataDir.string()}, 1,
         "No fue posible leer el archivo de validaciones"},
        {"missing rules file", {(root / "no-existe.xml").string(), dataDir.string()}, 1,
         "No fue posible leer el archivo de reglas"},
        {"missing data folder", {kRules, (root / "no-existe").string()}, 1,
         "La carpeta de datos no existe"},
        {"unknown kind", {"--partial", "format,todo", kRules, dataDir.string()}, 2,
         "tipo de validación desconocido: todo"},
        {"bad error limit", {"--max-errors", "-3", kRules, dataDir.string()}, 2,
         "--max-errors debe ser un número entero no negativo"},
        {"bad read budget", {"--read-budget", "1e9", kRules, dataDir.string()}, 2,
         "--read-budget debe ser un número entero no negativo: 1e9"},
        {"chunks of no bytes", {"--read-chunk", "0", kRules, dataDir.string()}, 2,
         "--read-chunk debe ser un número entero positivo: 0"},
        {"missing folder argument", {kRules}, 2, "se esperan REGLAS y CARPETA_DATOS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DriverRun run = runDriver(workDir, c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}

// Three statistical tables against the sample schema: one missing, one the
// schema refuses, one in order. Their findings end the errors CSV, each
// naming its own table, and the saved tree still shows which failed.
TEST_F(RunValidationTest, StatisticalTablesNameTheirOwnFiles) {
    writeData(kReferenceAfiliados, kReferenceSucursales);
    fs::create_directories(workDir / "cuadros_estadisticos");
    // The schema is looked up below the working directory of the run, so it has to be copied there
    // before the driver starts.
    fs::copy_file(fs::path(TARNEL_SOURCE_DIR) / "cuadros_estadisticos" / "ce01.xsd",
                  workDir / "cuadros_estadisticos" / "ce01.xsd");
    std::string xml;
    ASSERT_TRUE(Util::readFile(kRules, xml));
    // The order of these elements fixes the order of the CSV lines and of the loaded tables: ce01
    // is index 0, ce02 index 1 and ce03 index 2. The element must match the rules document
    // exactly, or nothing is replaced.
    Util::replaceAll(xml, "<cuadro_estadistico nombre=\"ce01.xml\" validacion_xsd=\"ce01.xsd\"/>",
                     "<cuadro_estadistico nombre=\"ce01.xml\" validacion_xsd=\"ce01.xsd\"/>"
                     "<cuadro_estadistico nombre=\"ce02.xml\" validacion_xsd=\"ce01.xsd\"/>"
                     "<cuadro_estadistico nombre=\"ce03.xml\" validacion_xsd=\"ce01.xsd\"/>");
    const fs::path rules = root / "cuadros.xml";
    ASSERT_TRUE(Util::writeFile(rules.string(), xml));
    const std::string table =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<INFORMACION_ESTADISTICA>\n"
        "  <ZONA_0>\n"
        "    <ENTIDAD COD_ENTIDAD=\"10\" NOMBRE_ENTIDAD=\"Caja Norte\"/>\n"
        "    <PERIODO ANNO=\"2024\" MES=\"7\"/>\n"
        "  </ZONA_0>\n"
        "  <ZONA_1><FILA CONCEPTO=\"Afiliados\" CANTIDAD=\"120\"/></ZONA_1>\n"
        "</INFORMACION_ESTADISTICA>\n";
    ASSERT_TRUE(Util::writeFile((dataDir / "ce02.xml").string(),
                                Util::replaceAllCopy(table, "MES=\"7\"", "MES=\"13\"")));
    ASSERT_TRUE(Util::writeFile((dataDir / "ce03.xml").string(), table));

    const fs::path saved = root / "ser_valid";
    const DriverRun run =
        runDriver(workDir, {"--save", saved.string(), rules.string(), dataDir.string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    // ce01.xml is missing and brings two lines, ce02.xml one, and ce03.xml none. The message for
    // ce02.xml has line breaks inside its quoted field, so the raw text is compared here instead
    // of single lines.
    const std::string expected =
        "\"ERROR\",\"ARCHIVO\",\"ARCHIVO_NO_EXISTE\",\"ce01.xml\",\"\",\"\",\"\",\"\","
        "\"No se encontró el archivo requerido ce01.xml\"\r\n"
        "\"ERROR\",\"ARCHIVO\",\"RESUMEN_XML\",\"ce01.xml\",\"\",\"\",\"\",\"\","
        "\"No se encontró el archivo: " + (dataDir / "ce01.xml").string() + "\"\r\n"
        "\"ERROR\",\"ARCHIVO\",\"RESUMEN_XML\",\"ce02.xml\",\"\",\"\",\"\",\"\","
        "\"Ha ocurrido un error en la validación contra el esquema XML. Cerciórese que el archivo "
        "se presenta según la estructura definida.\n\nError durante el análisis del cuadro "
        "estadístico ce02.xml, línea 5, columna 36: [error en inglés] value '13' must be less "
        "than or equal to maxInclusive facet value '12'\"\r\n";
    std::string csv;
    ASSERT_TRUE(Util::readFile((workDir / "data" / "errores.csv").string(), csv));
    // Has to come before the subtraction below: with a shorter CSV the unsigned difference would
    // wrap round to a huge position and substr would throw.
    ASSERT_GE(csv.size(), expected.size()) << csv;
    // Just the end of the file is compared, as findings about the other files come before those of
    // the tables.
    EXPECT_EQ(csv.substr(csv.size() - expected.size()), expected) << csv;
    // The run must not leave this file behind in its data folder.
    EXPECT_FALSE(fs::exists(workDir / "data" / "xml_summary.xml"));

    Validator loaded;
    ASSERT_TRUE(ValidationOutput().loadValidatorFrom(saved.string(), loaded));
    ASSERT_NE(loaded.getFileSetValidator(), nullptr);
    // A reference into the loaded validation, valid only as long as that object lives.
    const AttachmentsValidator& tables = loaded.getFileSetValidator()->getAttachmentsValidator();
    ASSERT_EQ(tables.size(), 3u);
    EXPECT_TRUE(tables.wasValidated());
    EXPECT_TRUE(tables.hasErrors());
    EXPECT_TRUE(loaded.hasErrors());
    EXPECT_FALSE(tables[0].isPresent());
    // The two errors match the two CSV lines for ce01.xml: the required file was not found, and
    // its validation had no file to open.
    EXPECT_EQ(tables[0].countResults(ERROR), 2u);
    EXPECT_TRUE(tables[1].isPresent());
    // Checked with ASSERT because the next line reads the first result, which would not exist in
    // an empty list.
    ASSERT_EQ(tables[1].getResults().size(), 1u);
    EXPECT_NE(tables[1].getResults()[0].getMessage().find("value '13'"), std::string::npos);
    EXPECT_TRUE(tables[2].isPresent());
    EXPECT_FALSE(tables[2].hasErrors());
}

}  // namespace
