/*
 * Runs the financial report check from file naming to signature. A ValInformeFinanciero derives
 * its XML and schema paths from version, folder, period and entity; reconciliations and signature
 * settings are added before validate(), which looks at the user's options, the file, the schema
 * and the header before it turns to the reconciliations and the signature. Findings are recorded
 * through the handler of the RunContext and stay in the list of the object they concern, so the
 * tests read the report, each reconciliation and the signature separately, and use the handler's
 * counts to show that nothing else was recorded.
 */
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include "ReportTestSupport.h"
#include "SampleReport.h"
#include "SharedServerTest.h"
#include "SignatureFixtures.h"
#include "Util.h"
#include "ValInformeFinanciero.h"

namespace fs = boost::filesystem;

namespace {

// The name is entity, "_IF_", year and a month padded to two digits: entity 7 in January 2014
// gives 7_IF_201401.xml.
TEST(ValInformeFinancieroTest, ReportFileNameAndPaths) {
    const struct {
        const char* entity;
        int32_t year;
        int32_t month;
        const char* fileName;
    } cases[] = {
        {"10", 2015, 6, "10_IF_201506.xml"},
        {"10", 2015, 11, "10_IF_201511.xml"},
        {"7", 2014, 1, "7_IF_201401.xml"},
    };
    for (const auto& c : cases) {
        ValInformeFinanciero report("2", false, "/datos/envio", c.year, c.month, c.entity);
        EXPECT_EQ(report.getXmlFileName(), c.fileName);
        EXPECT_EQ(report.getXmlFilePath(), std::string("/datos/envio/") + c.fileName);
    }

    // Backslashes in the folder become slashes, so the path can be compared and joined the same
    // way everywhere. The version picks the schema folder below the start directory.
    ValInformeFinanciero report("3", true, "C:\\datos", 2015, 6, "10");
    EXPECT_EQ(report.getXmlFilePath(), "C:/datos/10_IF_201506.xml");
    EXPECT_EQ(report.getSchemaPath(), startDirectory() + "/informe_financiero/3/if.xsd");
    EXPECT_EQ(report.getKind(), "informe_financiero");
    EXPECT_TRUE(report.hasHeaderLine());
    EXPECT_EQ(report.getVersion(), "3");
}

TEST(ValInformeFinancieroTest, KeepsReconciliationsInOrderAndAsksThemForResults) {
    ValInformeFinanciero report("1", false, "/d", 2015, 6, "10");
    // Plain pointers are kept because the report hands back the very same objects: findings
    // recorded on them later are seen by the report. The test does not delete them after adding
    // them.
    auto* first = new IFCuadraturaValorFijo("ZONA_1", "./A", "0", report.getXmlFilePath());
    auto* second = new IFCuadraturaValorFijo("ZONA_1", "./B", "5", report.getXmlFilePath());
    report.addCuadratura3(first);
    report.addCuadratura3(second);
    report.addCuadratura2(new IFCuadraturaEntreElementos("Z", "./T", "=", {}, "r.xml"));
    ASSERT_EQ(report.getCuadraturas3().size(), 2u);
    EXPECT_EQ(report.getCuadraturas3()[0], first);
    EXPECT_EQ(report.getCuadraturas3()[1], second);
    EXPECT_FALSE(report.hasErrors());

    RunContext run;
    // Recorded on the second reconciliation, not on the report. The report answers true because it
    // asks its parts, and the severities stay apart: an error does not make hasWarnings() true.
    run.handler.addResult(second, ERROR, ARCHIVO, RESUMEN_XML,
                          "No coinciden valores de cuadratura del informe financiero");
    EXPECT_TRUE(report.hasErrors());
    EXPECT_FALSE(report.hasWarnings());

    report.setFirmaElectronica(false, 30, true, DigitalSignatureContext());
    // The signature check is one of the parts asked as well, with the non-blocking severity
    // answered by a method of its own.
    run.handler.addResult(&report.getFirmaElectronica(), ERROR_NO_BLOQUEANTE, ARCHIVO,
                          RESUMEN_XML, "Firma electronica no presente");
    EXPECT_TRUE(report.hasNonBlockingErrors());
}

TEST(ValInformeFinancieroTest, SignatureCheckIsBuiltOnTheReportFile) {
    TempDir folder{"tarnel-report"};
    // Written before setFirmaElectronica(), since the signature loads the document when it is
    // built: the root element can be read below without a call to validate().
    folder.write("10_IF_201506.xml", "<INFORME><SignatureValue>x</SignatureValue></INFORME>");
    ValInformeFinanciero report("1", false, folder.path(), 2015, 6, "10");
    EXPECT_FALSE(report.getFirmaElectronica().isRequired());

    std::set<AuthorizedSigner> signers = {AuthorizedSigner("11111111-1")};
    report.setFirmaElectronica(true, 30, false, DigitalSignatureContext({}, signers));
    const IFFirmaElectronica& firma = report.getFirmaElectronica();
    EXPECT_TRUE(firma.isRequired());
    EXPECT_EQ(firma.getExpiryWarningDays(), 30);
    EXPECT_EQ(firma.getTypeName(), "IFFirmaElectronica");
    const XmlDigitalSignature& signature = firma.getXmlDigitalSignature();
    EXPECT_EQ(signature.getPath(), report.getXmlFilePath());
    EXPECT_FALSE(signature.isVerbose());
    EXPECT_EQ(signature.getContext().getAuthorizedSigners().size(), 1u);
    ASSERT_NE(signature.getDocument().RootElement(), nullptr);
    EXPECT_STREQ(signature.getDocument().RootElement()->Value(), "INFORME");
}

TEST(ValInformeFinancieroTest, CanValidateKeepsTheValidityMap) {
    ValInformeFinanciero report("1", false, "/d", 2015, 6, "10");
    std::map<std::string, bool> valid = {{"A", true}, {"B", false}};
    // True even though B is invalid: the call stores the map and refuses nothing. The map is used
    // later, during validate(), to decide for each reconciliation whether its file can be relied
    // on.
    EXPECT_TRUE(report.canValidate(valid));
    EXPECT_EQ(report.getFileValidity(), valid);
}

// The same call gives two different reasons. With default options the involved files are to blame;
// with the last option false the user left the check out. The report counts as not executed in
// either case.
TEST(ValInformeFinancieroTest, SkipSaysWhyByTheUsersChoice) {
    const struct {
        PartialValidationOptions options;
        ValResultSeverity severity;
        const char* message;
    } cases[] = {
        {PartialValidationOptions(),
         OMITIR_VALIDACIONES,
         "Se omite validación de informe financiero: los archivos involucrados deben ser válidos"},
        {PartialValidationOptions(true, true, true, true, true, false),
         VALIDACION_PARCIAL,
         "Validación omitida por petición del usuario"},
    };
    for (const auto& c : cases) {
        RunContext run(c.options);
        ValInformeFinanciero report("1", false, "/d", 2015, 6, "10");
        report.skipValidation(0, {}, run.context);
        ASSERT_EQ(report.getResults().size(), 1u);
        EXPECT_EQ(report.getResults()[0].getSeverity(), c.severity);
        EXPECT_EQ(report.getResults()[0].getMessage(), c.message);
        EXPECT_FALSE(report.wasExecuted());
    }
}

// The report check in a start folder of its own that holds the sample
// schemas, on reports written into a data folder.
class ReportCheckTest : public ::testing::Test {
protected:
    // Builds the folder layout that validate() expects under the start folder it is given. The
    // directories are made first because copy_file() does not create them.
    void SetUp() override {
        for (const char* layout : {"1", "2"}) {
            const fs::path folder = fs::path(start.path()) / "informe_financiero" / layout;
            fs::create_directories(folder);
            fs::copy_file(fs::path(TARNEL_SOURCE_DIR) / "informe_financiero" / layout / "if.xsd",
                          folder / "if.xsd");
        }
    }

    // Entity 10, July 2024, layout 1 unless the report says otherwise.
    std::unique_ptr<ValInformeFinanciero> check(const SampleReport& sample = SampleReport()) {
        // The name written here must match the one the constructor below derives from 2024, 7 and
        // "10", or the report would not be found.
        data.write("10_IF_202407.xml", sample.xml());
        // Returned before any validation, so that a test can still add reconciliations or a
        // validity map.
        return std::unique_ptr<ValInformeFinanciero>(new ValInformeFinanciero(
            std::to_string(sample.layout), false, data.path(), 2024, 7, "10"));
    }

    // Takes the list's own findings in the order recorded; those of reconciliations and of the
    // signature need a call of their own.
    static std::vector<std::string> messages(const ValResultList& list) {
        std::vector<std::string> texts;
        for (const ValResult& result : list.getResults()) texts.push_back(result.getMessage());
        return texts;
    }
    // Adds up the counts of all severities, whichever list the findings went to. Comparing it with
    // the size of one list shows that no other object recorded anything.
    static uint32_t countAll(const ValResultHandler& handler) {
        uint32_t count = 0;
        for (const auto& severity : handler.getSeverityCounts()) count += severity.second;
        return count;
    }

    TempDir start{"tarnel-inicio"};
    TempDir data{"tarnel-datos"};
};

TEST_F(ReportCheckTest, LeftOutByTheUserOnlySaysSo) {
    RunContext run(PartialValidationOptions(true, true, true, true, true, false));
    auto report = check();
    report->addCuadratura3(new IFCuadraturaValorFijo("ZONA_D", "./TOTAL_D", "5",
                                                     report->getXmlFilePath()));
    // Leaving the check out counts as passing, so the result is true. The added reconciliation is
    // there to show that it is not looked at: the single finding is the report's own.
    EXPECT_TRUE(report->validate(run.context, start.path()));
    EXPECT_EQ(messages(*report),
              std::vector<std::string>{"Validación omitida por petición del usuario"});
    EXPECT_EQ(report->getResults()[0].getSeverity(), VALIDACION_PARCIAL);
    EXPECT_EQ(countAll(run.handler), 1u);
    EXPECT_FALSE(report->wasExecuted());
}

TEST_F(ReportCheckTest, MissingReportIsTheOnlyFinding) {
    RunContext run;
    ValInformeFinanciero report("1", false, data.path(), 2014, 1, "7");
    report.addCuadratura3(new IFCuadraturaValorFijo("ZONA_D", "./TOTAL_D", "5",
                                                    report.getXmlFilePath()));
    // No file is written for entity 7, so the check stops at the missing report. Unlike a check
    // left out by the user, it returns false and counts as executed.
    EXPECT_FALSE(report.validate(run.context, start.path()));
    EXPECT_EQ(messages(report), std::vector<std::string>{"No se encontró el archivo: " +
                                                         data.file("7_IF_201401.xml")});
    EXPECT_EQ(countAll(run.handler), 1u);
    EXPECT_TRUE(report.wasExecuted());
}

TEST_F(ReportCheckTest, HeaderFindingsStopTheCheck) {
    // A schema that lets the header's attributes out, for the values the
    // report cannot give.
    const fs::path loose = fs::path(start.path()) / "informe_financiero" / "9";
    // Layout 9 exists only in this test. With processContents="skip" the children of INFORME are
    // accepted without being checked, so missing attributes get past the schema and are met by the
    // header check instead.
    fs::create_directories(loose);
    Util::writeFile((loose / "if.xsd").string(),
                    "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                    "<xs:element name=\"INFORME\"><xs:complexType><xs:sequence>"
                    "<xs:any processContents=\"skip\" minOccurs=\"0\" maxOccurs=\"unbounded\"/>"
                    "</xs:sequence></xs:complexType></xs:element></xs:schema>");
    // The elements are there but their attributes are not, which makes all three header values
    // unreadable.
    const char* const unreadable = "<INFORME><ZONA_0><ENTIDAD/><PERIODO/></ZONA_0></INFORME>";

    SampleReport month06;
    // The month is compared as text: "06" does not match "6", although both name June.
    month06.month = "06";
    // Month 7 still matches, so exactly two findings are expected. That both appear shows that the
    // header check goes on after its first mismatch.
    SampleReport wrongEntityAndYear;
    wrongEntityAndYear.entity = "11";
    wrongEntityAndYear.year = "2023";
    const struct {
        const char* name;
        std::string version;
        std::string xml;
        int32_t month;
        std::vector<std::string> findings;
    } cases[] = {
        {"month 06 for 6", "1", month06.xml(), 6,
         {"Mes del periodo  (06) no corresponde al valor esperado 6\n"}},
        {"entity and year", "1", wrongEntityAndYear.xml(), 7,
         {"Código de entidad en xml (11) no corresponde al valor esperado 10\n",
          "Año del periodo  (2023) no corresponde al valor esperado 2024\n"}},
        {"nothing to read", "9", unreadable, 7,
         {"No se pudo obtener valor /INFORME/ZONA_0/ENTIDAD/@COD_ENTIDAD",
          "No se pudo obtener valor /INFORME/ZONA_0/PERIODO/@ANNO",
          "No se pudo obtener valor /INFORME/ZONA_0/PERIODO/@MES"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunContext run;
        ValInformeFinanciero report(c.version, false, data.path(), 2024, c.month, "10");
        // The file name follows the month of the case, 10_IF_202406.xml for the first one, so the
        // report is found and the mismatch is met in its content.
        data.write(report.getXmlFileName(), c.xml);
        auto* fixed = new IFCuadraturaValorFijo("ZONA_D", "./TOTAL_D", "5",
                                                report.getXmlFilePath());
        report.addCuadratura3(fixed);
        EXPECT_FALSE(report.validate(run.context, start.path()));
        // Compares the order too: entity, year, month.
        EXPECT_EQ(messages(report), c.findings);
        for (const ValResult& result : report.getResults()) {
            EXPECT_EQ(result.getSeverity(), ERROR);
            EXPECT_EQ(result.getLevel(), ARCHIVO);
            EXPECT_EQ(result.getType(), RESUMEN_XML);
        }
        // Neither a reconciliation nor the signature check ran.
        EXPECT_EQ(countAll(run.handler), c.findings.size());
        // Still 0 because the element was not read.
        EXPECT_EQ(fixed->getElementValue(), 0);
    }
}

// One report holds a reconciliation of each kind. TOTAL_A is 12 and a.txt sums 5 + 7; TOTAL_C is
// 30 and its parts are 10 + 20; TOTAL_D is 4 against a fixed 5, the one mismatch. Of the file
// codes, VAL is valid, MAL is invalid and DESCONOCIDO is missing from the map.
TEST_F(ReportCheckTest, ReconciliationsFollowTheValidityMap) {
    SampleReport sample;
    sample.values = {{"ZONA_A/TOTAL_A", "12"}, {"ZONA_C/TOTAL_C", "30"},
                     {"ZONA_C/C1", "10"}, {"ZONA_C/C2", "20"}, {"ZONA_D/TOTAL_D", "4"}};
    auto report = check(sample);
    data.write("a.txt", "5\n7\n");
    FieldInfoList fields;
    fields.add(FieldInfo("1", "Monto", 0, 1));
    // The three differ only in file code and read the same a.txt, so a different outcome can come
    // only from the validity map.
    auto flat = [&](const std::string& fileCode) {
        return new IFCuadraturaArchivoPlano("ZONA_A", "./TOTAL_A", fileCode, data.path(), fields,
                                            "VERDADERO", "SUMA", "Montos", {"1"}, false, "a.txt",
                                            ";", report->getXmlFilePath(), 2024, 7);
    };
    auto* valid = flat("VAL");
    auto* unknown = flat("DESCONOCIDO");
    auto* invalid = flat("MAL");
    report->addCuadratura1(valid);
    report->addCuadratura1(unknown);
    report->addCuadratura1(invalid);
    auto* elements = new IFCuadraturaEntreElementos(
        "ZONA_C", "./TOTAL_C", "=", {Operando("./C1", 1), Operando("./C2", 1)},
        report->getXmlFilePath());
    report->addCuadratura2(elements);
    auto* fixed = new IFCuadraturaValorFijo("ZONA_D", "./TOTAL_D", "5", report->getXmlFilePath());
    report->addCuadratura3(fixed);
    // The operation rests on MAL, which is enough to have the whole reconciliation between files
    // skipped.
    const std::vector<OpArchivoPlano> operations = {
        OpArchivoPlano("1", "MAL", data.path(), "a.txt", fields, ";", "VERDADERO", "SUMA", "",
                       {"1"}, 2024, 7)};
    auto* betweenFiles = new IFCuadraturaEntreArchivos(false, "#1 > 0", "Montos", operations);
    report->addCuadratura4(betweenFiles);

    RunContext run;
    // Has to come before validate(), which works with the map stored here.
    ASSERT_TRUE(report->canValidate({{"VAL", true}, {"MAL", false}}));
    // False although most parts did not fail. The mismatch does not cut the run short: the other
    // parts still have their results checked below.
    EXPECT_FALSE(report->validate(run.context, start.path()));
    EXPECT_TRUE(report->wasExecuted());
    // The report's own list stays empty, since each finding sits with the part it concerns.
    EXPECT_EQ(report->getResults().size(), 0u);

    EXPECT_EQ(valid->getResults().size(), 0u);
    EXPECT_EQ(valid->getFileValue(), 12);
    EXPECT_EQ(valid->getInformeFinanciero(), report.get());
    // A code missing from the map is treated like an invalid one. The file value of 0 shows that
    // a.txt was not summed for either, though it could have been read.
    for (IFCuadraturaArchivoPlano* skipped : {unknown, invalid}) {
        ASSERT_EQ(messages(*skipped),
                  std::vector<std::string>{"Deben corregirse los errores de formato."});
        EXPECT_EQ(skipped->getResults()[0].getSeverity(), OMITIR_VALIDACIONES);
        EXPECT_EQ(skipped->getFileValue(), 0);
    }
    EXPECT_EQ(elements->getResults().size(), 0u);
    EXPECT_EQ(elements->getOperandSum(), 30);
    EXPECT_EQ(elements->getInformeFinanciero(), report.get());
    EXPECT_EQ(messages(*fixed), std::vector<std::string>{InformeFinanciero::kMismatchMessage});
    EXPECT_EQ(messages(*betweenFiles), std::vector<std::string>{"Omitiendo validacion"});
    EXPECT_FALSE(betweenFiles->wasExecuted());
    // The signature check ran last: this report carries none.
    EXPECT_EQ(messages(report->getFirmaElectronica()),
              std::vector<std::string>{"Firma electronica no presente"});
}

// A signed report whose signer is authorised, its CA fetched from the test
// server as the program fetches it.
class SignedReportCheckTest : public SharedServerTest<SignedReportCheckTest> {
protected:
    TempDir start{"tarnel-inicio"};
    TempDir data{"tarnel-datos"};
};

TEST_F(SignedReportCheckTest, PassingReportWithoutReconciliationsRecordsNothing) {
    const fs::path schemaFolder = fs::path(start.path()) / "informe_financiero" / "1";
    fs::create_directories(schemaFolder);
    fs::copy_file(fs::path(TARNEL_SOURCE_DIR) / "informe_financiero" / "1" / "if.xsd",
                  schemaFolder / "if.xsd");
    // The unsigned report goes under another name; the signing step below writes the signed one to
    // the name that the check looks for.
    data.write("informe.xml", SampleReport().xml());
    const std::string fixtures = data.file("firma");
    // The helper returns an empty text on success, so a failure shows its message here. It also
    // leaves the ca.pem used below in the fixtures folder.
    ASSERT_EQ(makeSignatureFixture({"set", fixtures, "11111111-1", data.file("informe.xml"),
                                    data.file("10_IF_202407.xml")}),
              "");
    fs::create_directories(server_->stateDir() + "/files");
    // The server's folder is shared by the suite and may already hold a ca.pem; without the
    // overwrite option copy_file() would throw.
    fs::copy_file(fixtures + "/ca.pem", server_->stateDir() + "/files/ca.pem",
                  fs::copy_option::overwrite_if_exists);
    Certificate certificate = Certificate::fromUrl(url("/files/ca.pem"));
    // The folder need not exist, since the first fetch creates it.
    certificate.setDirectory(start.file("data/tmp"));

    ValInformeFinanciero report("1", false, data.path(), 2024, 7, "10");
    // The signer authorised here is the one the fixture was made for, and the CA is the one it
    // produced. Both have to agree for the signature to be accepted.
    report.setFirmaElectronica(true, 30, false,
                               DigitalSignatureContext({certificate}, {AuthorizedSigner("11111111-1")}));
    RunContext run;
    EXPECT_TRUE(report.validate(run.context, start.path()));
    EXPECT_FALSE(report.hasResults(ERROR) || report.hasResults(ERROR_NO_BLOQUEANTE) ||
                 report.hasResults(ADVERTENCIA) || report.hasResults(OMITIR_VALIDACIONES));
    // Stronger than the line above: no severity was counted for the run at all, including findings
    // held by the signature check.
    EXPECT_TRUE(run.handler.getSeverityCounts().empty());
    EXPECT_TRUE(report.getFirmaElectronica().getXmlDigitalSignature().isValid());
    EXPECT_TRUE(report.wasExecuted());
}

// A leading operand shows its sign only when negative and without a blank, "-A"; later ones get "
// + " or " - " before them. Each text ends in a blank, except that no operands give an empty text.
TEST(IFCuadraturaTest, OperandsText) {
    const struct {
        std::vector<Operando> operands;
        const char* text;
    } cases[] = {
        {{Operando("A", 1), Operando("B", -1), Operando("C", 1)}, "A - B + C "},
        {{Operando("A", -1), Operando("B", 1)}, "-A + B "},
        {{}, ""},
    };
    for (const auto& c : cases) {
        IFCuadraturaEntreElementos cuadratura("ZONA_2", "./T", "=", c.operands, "r.xml");
        EXPECT_EQ(cuadratura.getOperandsText(), c.text);
    }
}

TEST(IFCuadraturaTest, FlatFileReconciliationDescribesItsAggregate) {
    FieldInfoList fields;
    fields.add(FieldInfo("1", "Monto", 0, 1));
    IFCuadraturaArchivoPlano cuadratura("ZONA_1", "./MONTO", "A01", "/d", fields, "#1 > 0", "SUMA",
                                        "Total montos", {"1"}, false, "a.txt", ";", "/d/r.xml",
                                        2015, 6);
    // The path of the element in the report serves as the id, while the file code is kept apart as
    // the file id.
    EXPECT_EQ(cuadratura.getId(), "./MONTO");
    EXPECT_EQ(cuadratura.getFileId(), "A01");
    EXPECT_EQ(cuadratura.getDescription(), "Total montos");
    EXPECT_EQ(cuadratura.getFileName(), "a.txt");
    EXPECT_EQ(cuadratura.getSeparator(), ";");
    EXPECT_EQ(cuadratura.getPass(), 1);  // after the checks across files
    EXPECT_EQ(cuadratura.getFieldInfoList().size(), 1u);
    EXPECT_EQ(cuadratura.getOperation().getDirectory(), "/d");
    EXPECT_FALSE(cuadratura.getOperation().hasConditionError());
    // Null as long as the reconciliation has not been given to a report.
    EXPECT_EQ(cuadratura.getInformeFinanciero(), nullptr);

    RunContext run;
    // Called directly, it leaves the same finding that validate() gives for an invalid file.
    cuadratura.reportFormatErrors(run.context);
    ASSERT_EQ(cuadratura.getResults().size(), 1u);
    EXPECT_EQ(cuadratura.getResults()[0].getSeverity(), OMITIR_VALIDACIONES);
    EXPECT_EQ(cuadratura.getResults()[0].getMessage(), "Deben corregirse los errores de formato.");
}

TEST(IFCuadraturaTest, BetweenFilesNeedsEveryFileValid) {
    FieldInfoList fields;
    fields.add(FieldInfo("1", "Monto", 0, 1));
    std::vector<OpArchivoPlano> operations = {
        OpArchivoPlano("X", "A", "/d", "a.txt", fields, ";", "VERDADERO", "SUMA", "", {"1"}, 2015, 6),
        OpArchivoPlano("Y", "B", "/d", "b.txt", fields, ";", "VERDADERO", "SUMA", "", {"1"}, 2015, 6),
    };
    // The condition names the operations, X and Y, while the validity map goes by their file
    // codes, A and B.
    IFCuadraturaEntreArchivos cuadratura(false, "X = Y", "Totales", operations);
    EXPECT_EQ(cuadratura.getKind(), "cuadratura_entre_archivos");
    const struct {
        std::map<std::string, bool> valid;
        bool expected;
    } cases[] = {
        {{{"A", true}, {"B", true}}, true},
        {{{"A", true}, {"B", false}}, false},
        {{{"A", true}}, false},  // a file the run does not know is not valid
    };
    for (const auto& c : cases)
        EXPECT_EQ(cuadratura.canValidate(c.valid), c.expected);

    RunContext run;
    // The skip is recorded at the level of the set of files, as no single file stands for the
    // reconciliation.
    cuadratura.skipValidation(0, {}, run.context);
    ASSERT_EQ(cuadratura.getResults().size(), 1u);
    EXPECT_EQ(cuadratura.getResults()[0].getMessage(), "Omitiendo validacion");
    EXPECT_EQ(cuadratura.getResults()[0].getLevel(), CONJUNTO_DE_ARCHIVOS);
}

}  // namespace
