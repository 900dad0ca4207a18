#include <gtest/gtest.h>

#include "ReportTestSupport.h"
#include "ValInformeFinanciero.h"

namespace {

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

    ValInformeFinanciero report("3", true, "C:\\datos", 2015, 6, "10");
    EXPECT_EQ(report.getXmlFilePath(), "C:/datos/10_IF_201506.xml");
    EXPECT_EQ(report.getSchemaPath(), startDirectory() + "/informe_financiero/3/if.xsd");
    EXPECT_EQ(report.getKind(), "informe_financiero");
    EXPECT_TRUE(report.hasHeaderLine());
    EXPECT_EQ(report.getVersion(), "3");
}

TEST(ValInformeFinancieroTest, KeepsReconciliationsInOrderAndAsksThemForResults) {
    ValInformeFinanciero report("1", false, "/d", 2015, 6, "10");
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
    run.handler.addResult(second, ERROR, ARCHIVO, RESUMEN_XML,
                          "No coinciden valores de cuadratura del informe financiero");
    EXPECT_TRUE(report.hasErrors());
    EXPECT_FALSE(report.hasWarnings());

    report.setFirmaElectronica(false, 30, true, DigitalSignatureContext());
    run.handler.addResult(&report.getFirmaElectronica(), ERROR_NO_BLOQUEANTE, ARCHIVO,
                          RESUMEN_XML, "Firma electronica no presente");
    EXPECT_TRUE(report.hasNonBlockingErrors());
}

TEST(ValInformeFinancieroTest, SignatureCheckIsBuiltOnTheReportFile) {
    TempDir folder{"tarnel-report"};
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
    EXPECT_TRUE(report.canValidate(valid));
    EXPECT_EQ(report.getFileValidity(), valid);
}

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
    EXPECT_EQ(cuadratura.getId(), "./MONTO");
    EXPECT_EQ(cuadratura.getFileId(), "A01");
    EXPECT_EQ(cuadratura.getDescription(), "Total montos");
    EXPECT_EQ(cuadratura.getFileName(), "a.txt");
    EXPECT_EQ(cuadratura.getSeparator(), ";");
    EXPECT_EQ(cuadratura.getPass(), 1);  // after the checks across files
    EXPECT_EQ(cuadratura.getFieldInfoList().size(), 1u);
    EXPECT_EQ(cuadratura.getOperation().getDirectory(), "/d");
    EXPECT_FALSE(cuadratura.getOperation().hasConditionError());
    EXPECT_EQ(cuadratura.getInformeFinanciero(), nullptr);

    RunContext run;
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
    cuadratura.skipValidation(0, {}, run.context);
    ASSERT_EQ(cuadratura.getResults().size(), 1u);
    EXPECT_EQ(cuadratura.getResults()[0].getMessage(), "Omitiendo validacion");
    EXPECT_EQ(cuadratura.getResults()[0].getLevel(), CONJUNTO_DE_ARCHIVOS);
}

}  // namespace
