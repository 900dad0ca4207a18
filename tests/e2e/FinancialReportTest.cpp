// The financial report through the command-line driver: the sample schemas
// in the working directory, the example rules with one reconciliation of
// each kind, clean data files and a report signed at test time (real
// xmlsec1), whose authority the test server hands out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "FileSetValidator.h"
#include "ProgramRun.h"
#include "SampleReport.h"
#include "SharedServerTest.h"
#include "SignatureFixtures.h"
#include "TempDir.h"
#include "Util.h"
#include "ValInformeFinanciero.h"
#include "ValidationOutput.h"
#include "Validator.h"

namespace fs = boost::filesystem;

namespace {

// 2 to the 65th, too big for a 64-bit integer. It is kept as text because no built-in literal can
// hold it; the report, the expected CSV and the loaded tree are all compared with these same
// digits.
const char* const kTwoTo65 = "36893488147419103232";
// Used both to make the signing fixtures and as the CN the rules authorise. The two must stay
// equal for the signature to count as that of an authorised signer.
const char* const kSigner = "11111111-1";

// Kind 1 sums MONTO of afiliados.txt (155), kind 2 adds ZONA_C, kind 3
// wants TOTAL_D to be 0, kind 4 compares the MONTO and CODIGO totals (155
// and 3).
std::string informeRules(const std::string& caUrl, const std::string& fixedZone,
                         const std::string& fixedElement) {
    // The arguments go into the XML as they stand, so they must hold nothing that needs escaping.
    // Element ids are relative to their zone: "./TOTAL_A" in ZONA_A is the value writeReport()
    // sets as "ZONA_A/TOTAL_A". In kind 4, "#1" and "#2" in the rule refer to the element ids "1"
    // and "2".
    return "<informe>"
           "<cuadratura_1><zonas><zona id=\"ZONA_A\">"
           "<elemento id=\"./TOTAL_A\" id_archivo=\"AFI\" condicion=\"VERDADERO\" "
           "operacion=\"SUMA\" descripcion=\"Montos; afiliados\"><campo>5</campo></elemento>"
           "</zona></zonas></cuadratura_1>"
           "<cuadratura_2><zonas><zona id=\"ZONA_C\"><total id=\"./TOTAL_C\" operador=\"=\">"
           "<operando>./C1</operando><operando signo=\"-\">./C2</operando>"
           "</total></zona></zonas></cuadratura_2>"
           "<cuadratura_3><zonas><zona id=\"" + fixedZone + "\"><elemento id=\"" +
           fixedElement + "\" valor=\"0\"/></zona></zonas></cuadratura_3>"
           "<cuadratura_4><cuadratura regla=\"#1 = #2\" descripcion=\"Montos contra sucursales\">"
           "<elemento id=\"1\" id_archivo=\"AFI\" condicion=\"VERDADERO\" operacion=\"SUMA\" "
           "descripcion=\"Montos\"><campo>5</campo></elemento>"
           "<elemento id=\"2\" id_archivo=\"SUC\" condicion=\"VERDADERO\" operacion=\"SUMA\" "
           "descripcion=\"Códigos\"><campo>1</campo></elemento>"
           "</cuadratura></cuadratura_4>"
           "<firma_electronica obligatoria=\"1\" advertencia_de_expiracion=\"30\" "
           "log_detallado=\"0\"><certificados><certificado url=\"" + caUrl + "\"/></certificados>"
           "<firmantes_autorizados><firmante CN=\"" + kSigner + "\"/></firmantes_autorizados>"
           "</firma_electronica></informe>";
}

const char* const kCsvHeader =
    "severidad,nivel,tipo,nombre archivo,numero linea,posicion campo,id campo,nombre campo,"
    "mensaje error\r\n";
// The message names no element, so a failed kind 1 and a failed kind 3 give this very same row;
// only the number of copies tells them apart.
const char* const kFlatMismatch =
    "\"ERROR\",\"ARCHIVO\",\"RESUMEN_XML\",\"10_IF_202407.xml\",\"\",\"\",\"\",\"\","
    "\"No coinciden valores de cuadratura del informe financiero\"\r\n";

// The server and the signing material are made once for the suite, while folders, data files and
// rules are made anew for each test. A test first calls writeReport(), may then alter the folders,
// and calls run() last; what it checks are the files under workDir and the tree kept in `saved`.
class FinancialReportTest : public SharedServerTest<FinancialReportTest> {
protected:
    // The base goes first because server_ is used below. A fixture error is only stored here, and
    // SetUp() reports it in each test.
    static void SetUpTestSuite() {
        SharedServerTest::SetUpTestSuite();
        fixtures_ = new TempDir("tarnel-firma");
        setupError_ = makeSignatureFixture({"set", fixtures_->path(), kSigner});
        fs::create_directories(server_->stateDir() + "/files");
        // Copied only after success, since copy_file throws when its source does not exist. The
        // server's files folder is where the "/files/ca.pem" address in the rules leads.
        if (setupError_.empty())
            fs::copy_file(fixtures_->file("ca.pem"), server_->stateDir() + "/files/ca.pem");
    }
    static void TearDownTestSuite() {
        delete fixtures_;
        fixtures_ = nullptr;
        SharedServerTest::TearDownTestSuite();
    }

    void SetUp() override {
        SharedServerTest::SetUp();
        // A fatal failure in SetUp() makes gtest skip the test body, so no test runs without its
        // signing material.
        ASSERT_EQ(setupError_, "");
        const fs::path source(TARNEL_SOURCE_DIR);
        for (const char* layout : {"1", "2"}) {
            fs::create_directories(workDir / "informe_financiero" / layout);
            fs::copy_file(source / "informe_financiero" / layout / "if.xsd",
                          workDir / "informe_financiero" / layout / "if.xsd");
        }
        fs::create_directories(workDir / "cuadros_estadisticos");
        fs::copy_file(source / "cuadros_estadisticos" / "ce01.xsd",
                      workDir / "cuadros_estadisticos" / "ce01.xsd");
        fs::create_directories(dataDir);
        // Field 5 adds up to 100 + 50 + 5 = 155, and field 1 of sucursales.txt to 1 + 2 = 3. The
        // expected CSV rows and variables rest on these sums, so changing a row here means
        // changing them too.
        write(dataDir / "afiliados.txt",
              "12345678-5;Ana;1;20240105;100\n11111111-1;Luis;2;20240110;50\n"
              "7654321-6;Pedro;2;20240101;5\n");
        write(dataDir / "sucursales.txt", "1;Centro;13\n2;Norte;2\n");
        write(dataDir / "ce01.xml",
              "<INFORMACION_ESTADISTICA><ZONA_0><ENTIDAD COD_ENTIDAD=\"10\" "
              "NOMBRE_ENTIDAD=\"Caja Norte\"/><PERIODO ANNO=\"2024\" MES=\"7\"/></ZONA_0>"
              "<ZONA_1><FILA CONCEPTO=\"Afiliados\" CANTIDAD=\"3\"/></ZONA_1>"
              "</INFORMACION_ESTADISTICA>\n");

        // The example rules keep their files, references and table; their
        // report section and its layout are these.
        std::string rules;
        ASSERT_TRUE(Util::readFile(std::string(TARNEL_TEST_DATA) + "/rules/completo.xml", rules));
        // The section is cut out with both its tags, and a marker takes its place. The real
        // section must wait until run(), which knows the zone and element the test chose.
        const size_t begin = rules.find("<informe>");
        const size_t end = rules.find("</informe>") + std::string("</informe>").size();
        ASSERT_NE(begin, std::string::npos);
        examples = rules.substr(0, begin) + "@INFORME@" + rules.substr(end);
        // writeReport() makes a layout 2 report, so the rules have to name that same version.
        ASSERT_NE(examples.find("version_informe_financiero=\"2\""), std::string::npos);
    }

    // The report: TOTAL_A -155 against the file's 155, ZONA_C adding up
    // above 2^64, TOTAL_D 7 against 0; signed by the authorised signer.
    void writeReport(const std::string& observaciones = "Sin observaciones") {
        // Kind 2 subtracts its second operand: 36893488147419103230 - (-2) = 36893488147419103232,
        // equal to TOTAL_C, so this reconciliation passes. TOTAL_A has the right size but the
        // wrong sign, and fails.
        SampleReport sample;
        sample.layout = 2;
        sample.values = {{"ZONA_A/TOTAL_A", "-155"},
                         {"ZONA_C/TOTAL_C", kTwoTo65},
                         {"ZONA_C/C1", "36893488147419103230"},
                         {"ZONA_C/C2", "-2"},
                         {"ZONA_D/TOTAL_D", "7"},
                         {"ZONA_Z/OBSERVACIONES", observaciones}};
        // The unsigned report stays outside dataDir, so the validated folder gets just the signed
        // one. Values must be set before signing, because a later edit would break the signature.
        write(root / "informe.xml", sample.xml());
        ASSERT_EQ(makeSignatureFixture({"sign", (root / "informe.xml").string(),
                                        (dataDir / "10_IF_202407.xml").string(),
                                        fixtures_->file("signer")}),
                  "");
    }

    // The defaults point kind 3 at TOTAL_D, which holds 7; other arguments aim it at another
    // report value. The program starts in workDir, where it finds the schemas and the marker file
    // and leaves its data folder.
    ProgramRun run(const std::string& fixedZone = "ZONA_D",
                   const std::string& fixedElement = "./TOTAL_D") {
        const fs::path rules = root / "reglas.xml";
        write(rules, Util::replaceAllCopy(examples, "@INFORME@",
                                          informeRules(url("/files/ca.pem"), fixedZone,
                                                       fixedElement)));
        return runProgramIn(workDir.string(), {RUN_VALIDATION, "--save", saved.string(),
                                               rules.string(), dataDir.string()});
    }

    std::string read(const fs::path& path) const {
        std::string text;
        EXPECT_TRUE(Util::readFile(path.string(), text)) << path;
        return text;
    }
    // A failed ASSERT returns from this function only, and the caller goes on; in SetUp() it still
    // keeps the test body from running.
    static void write(const fs::path& path, const std::string& text) {
        ASSERT_TRUE(Util::writeFile(path.string(), text)) << path;
    }

    static TempDir* fixtures_;
    static std::string setupError_;

    // The members below are built from one another in this order: root needs tmp, and the other
    // paths need root. Moving one above its source would read it before it is initialised.
    TempDir tmp{"tarnel-e2e"};
    fs::path root{tmp.path()};
    fs::path workDir{root / "trabajo"};
    fs::path dataDir{root / "datos"};
    fs::path saved{root / "ser_valid"};
    std::string examples;
};

TempDir* FinancialReportTest::fixtures_ = nullptr;
std::string FinancialReportTest::setupError_;

TEST_F(FinancialReportTest, OneReconciliationOfEachKind) {
    writeReport();
    // An empty file is enough: its presence makes the run write informe_financiero.csv.
    write(workDir / "DEBUG_OSTRUM", "");
    const ProgramRun result = run();
    // Findings do not change the exit code; 0 means the run itself completed.
    ASSERT_EQ(result.exitCode, 0) << result.output;

    // Rows come in the order of the kinds: TOTAL_A (kind 1), TOTAL_D (kind 3), then the kind 4
    // rule, which belongs to the file set and so names no file. Kind 2 passed and has no row. The
    // line break inside the last message is part of the text.
    EXPECT_EQ(read(workDir / "data" / "errores.csv"),
              std::string(kCsvHeader) + kFlatMismatch + kFlatMismatch +
                  "\"ERROR\",\"CONJUNTO_DE_ARCHIVOS\",\"RESUMEN_XML\",\"\",\"\",\"\",\"\",\"\","
                  "\"No se cumple regla #1 = #2\n\"\r\n");
    // Only kinds 1 and 2 have a section here. The semicolon inside "Montos; afiliados" is written
    // without quotes, and each operand after the first is preceded by its sign.
    EXPECT_EQ(read(workDir / "data" / "informe_financiero.csv"),
              "Cuadraturas entre archivos\r\n"
              "Id; Archivo; Descripcion ; Segun informe ; Segun programa\r\n"
              "./TOTAL_A;AFI;Montos; afiliados;-155;155\r\n"
              "\r\n"
              "Cuadraturas entre elementos\r\n"
              "Elemento total; Valor; Elementos sumados; Valor\r\n"
              "./TOTAL_C;36893488147419103232;./C1 - ./C2 ;36893488147419103232\r\n");
    EXPECT_FALSE(fs::exists(workDir / "data" / "xml_summary.xml"));

    // The saved tree shows what the run found.
    Validator loaded;
    ASSERT_TRUE(ValidationOutput().loadValidatorFrom(saved.string(), loaded));
    ASSERT_NE(loaded.getFileSetValidator(), nullptr);
    const ValInformeFinanciero* report = loaded.getFileSetValidator()->getInformeFinanciero();
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->wasExecuted());
    // hasErrors() takes in the findings of the reconciliations, since the report's own result
    // list, checked next, is empty.
    EXPECT_TRUE(report->hasErrors());
    EXPECT_EQ(report->getResults().size(), 0u);
    ASSERT_EQ(report->getCuadraturas1().size(), 1u);
    const IFCuadraturaArchivoPlano& flat = *report->getCuadraturas1()[0];
    EXPECT_EQ(flat.getInformeValue(), -155);
    EXPECT_EQ(flat.getFileValue(), 155);
    EXPECT_TRUE(flat.wasExecuted());
    EXPECT_EQ(flat.countResults(ERROR), 1u);
    ASSERT_EQ(report->getCuadraturas2().size(), 1u);
    // Compared as text, because the number does not fit a built-in integer; equality also shows
    // that saving and loading kept every digit.
    EXPECT_EQ(report->getCuadraturas2()[0]->getTotalValue().get_str(), kTwoTo65);
    EXPECT_EQ(report->getCuadraturas2()[0]->getOperandSum().get_str(), kTwoTo65);
    EXPECT_EQ(report->getCuadraturas2()[0]->getResults().size(), 0u);
    ASSERT_EQ(report->getCuadraturas3().size(), 1u);
    EXPECT_EQ(report->getCuadraturas3()[0]->getElementValue(), 7);
    EXPECT_EQ(report->getCuadraturas3()[0]->getFixedValue(), 0);
    EXPECT_EQ(report->getCuadraturas3()[0]->countResults(ERROR), 1u);
    ASSERT_EQ(report->getCuadraturas4().size(), 1u);
    const IFCuadraturaEntreArchivos& betweenFiles = *report->getCuadraturas4()[0];
    // Executed and satisfied are separate: the rule was worked out, with 155 against 3, and found
    // false.
    EXPECT_TRUE(betweenFiles.wasExecuted());
    EXPECT_FALSE(betweenFiles.isSatisfied());
    EXPECT_EQ(betweenFiles.getVariables().at("1"), 155);
    EXPECT_EQ(betweenFiles.getVariables().at("2"), 3);
    const XmlDigitalSignature& signature =
        report->getFirmaElectronica().getXmlDigitalSignature();
    EXPECT_TRUE(signature.isValid());
    EXPECT_TRUE(signature.isSignaturePresent());
    EXPECT_EQ(signature.getErrorText(), "Firma validada correctamente");
    EXPECT_EQ(report->getFirmaElectronica().getResults().size(), 0u);
}

TEST_F(FinancialReportTest, WithoutTheMarkerTheCsvStaysAsItWas) {
    writeReport();
    fs::create_directories(workDir / "data");
    // A known text stands in for an earlier run's CSV, so that both a rewrite and a removal would
    // show.
    write(workDir / "data" / "informe_financiero.csv", "anterior");
    const ProgramRun result = run();
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(read(workDir / "data" / "informe_financiero.csv"), "anterior");
    // The kind 4 message shows that the reconciliations ran in full, so the untouched CSV is due
    // to the absent marker alone.
    EXPECT_NE(read(workDir / "data" / "errores.csv").find("No se cumple regla"),
              std::string::npos);
}

// An amount that is no integer ends the report check where it is read;
// the statistical tables are checked all the same.
TEST_F(FinancialReportTest, AnAmountThatIsNoIntegerEndsTheReportCheck) {
    // The bad text goes into OBSERVACIONES, and run() below points kind 3 at that element, which
    // makes the program read "12abc" as a number.
    writeReport("12abc");
    // With ce01.xml gone, the table check has something to report, and its rows prove that it
    // still ran after the report check ended.
    fs::remove(dataDir / "ce01.xml");
    write(workDir / "DEBUG_OSTRUM", "");
    const ProgramRun result = run("ZONA_Z", "./OBSERVACIONES");
    ASSERT_EQ(result.exitCode, 0) << result.output;

    // The kind 1 row comes first, as it was found before the bad amount. The next carries the text
    // of GMP's own exception, and no kind 4 row follows. The last two are both about ce01.xml: one
    // for the required file, one for the table check that could not open it.
    EXPECT_EQ(read(workDir / "data" / "errores.csv"),
              std::string(kCsvHeader) + kFlatMismatch +
                  "\"ERROR\",\"ARCHIVO\",\"RESUMEN_XML\",\"10_IF_202407.xml\",\"\",\"\",\"\",\"\","
                  "\"Error inesperado: mpz_set_str\"\r\n"
                  "\"ERROR\",\"ARCHIVO\",\"ARCHIVO_NO_EXISTE\",\"ce01.xml\",\"\",\"\",\"\",\"\","
                  "\"No se encontró el archivo requerido ce01.xml\"\r\n"
                  "\"ERROR\",\"ARCHIVO\",\"RESUMEN_XML\",\"ce01.xml\",\"\",\"\",\"\",\"\","
                  "\"No se encontró el archivo: " + (dataDir / "ce01.xml").string() + "\"\r\n");
    // Neither the signature check nor the CSV came after it.
    EXPECT_FALSE(fs::exists(workDir / "data" / "informe_financiero.csv"));
    Validator loaded;
    ASSERT_TRUE(ValidationOutput().loadValidatorFrom(saved.string(), loaded));
    const ValInformeFinanciero* report = loaded.getFileSetValidator()->getInformeFinanciero();
    // This is the text of a signature that was never checked; a checked one reads "Firma validada
    // correctamente" in the first test.
    EXPECT_EQ(report->getFirmaElectronica().getXmlDigitalSignature().getErrorText(),
              "No validado");
    // The kind 4 entry is still in the saved tree, since it comes from the rules, but it is marked
    // as not run.
    EXPECT_FALSE(report->getCuadraturas4()[0]->wasExecuted());
}

}  // namespace
