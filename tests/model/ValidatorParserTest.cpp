// The rules reader against the complete example document and one-change
// variants of it; the stored reply is written under a fresh directory.

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem.hpp>

#include "Attachment.h"
#include "FileSetValidator.h"
#include "FileValidator.h"
#include "IFCuadraturaArchivoPlano.h"
#include "IFCuadraturaEntreArchivos.h"
#include "IFCuadraturaEntreElementos.h"
#include "IFCuadraturaValorFijo.h"
#include "IniFile.h"
#include "RowValidator.h"
#include "StoredReply.h"
#include "TempDir.h"
#include "Util.h"
#include "ValInformeFinanciero.h"
#include "ValLength.h"
#include "ValReference.h"
#include "ValRequiredPercentage.h"
#include "ValRule.h"
#include "ValUnique.h"
#include "Validator.h"
#include "ValidatorParser.h"

namespace fs = boost::filesystem;

namespace {

using Edits = std::vector<std::pair<std::string, std::string>>;

// EXPECT is used because ASSERT returns without a value and does not compile in a function that
// returns a string. When the file cannot be read the failure is recorded and the caller goes on
// with whatever text holds.
std::string completeDocument() {
    std::string text;
    EXPECT_TRUE(Util::readFile(std::string(TARNEL_TEST_DATA) + "/rules/completo.xml", text));
    return text;
}

// The document with each edit's first occurrence replaced; every search
// text must be there, so that a variant never passes by editing nothing.
std::string vary(std::string text, const Edits& edits) {
    // Edits work on the text left by the ones before them, so their order matters when they
    // overlap. Since only the first match changes, a search text must be long enough to hit the
    // intended node: bloqueante="1" alone reaches the first reference that has it, while the edits
    // of <campo> include the opening tag before it.
    for (const auto& edit : edits) {
        const size_t at = text.find(edit.first);
        EXPECT_NE(at, std::string::npos) << "not in the document: " << edit.first;
        // EXPECT does not stop the function, so a search text that is not found is skipped here;
        // npos as a position would make replace throw.
        if (at != std::string::npos) text.replace(at, edit.first.size(), edit.second);
    }
    return text;
}

// Splits at line feeds. A final line feed adds no empty entry, because getline then has nothing
// left to read.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// `expected` appear in `output` in this order (other lines may come between).
void expectLinesInOrder(const std::string& output, const std::vector<std::string>& expected) {
    // Whole lines are compared, including trailing blanks, so a changed ending counts as a missing
    // line.
    const std::vector<std::string> got = lines(output);
    size_t at = 0;
    for (const std::string& line : expected) {
        while (at < got.size() && got[at] != line) ++at;
        ASSERT_LT(at, got.size()) << "missing or out of order: " << line << "\n" << output;
        // Stepping past the match means that a line expected twice must be printed twice. The
        // dashed line opens and closes the reader's output, and one occurrence cannot serve for
        // both.
        ++at;
    }
}

// Gives each test a fresh directory that plays the part of the program's data folder. A test
// stores a document, usually a variant of the complete one, and load() reads it back through a
// real parser, so decoding, checking and building the tree are exercised together.
class ValidatorParserTest : public ::testing::Test {
protected:
    // The stored reply is written inside this subfolder, so it has to exist before store() runs.
    void SetUp() override { fs::create_directories(dir / "data"); }

    void store(const std::string& xml) {
        // ASSERT leaves only this helper. A failed write is reported, but load() still goes on to
        // parse what is there. Repeated calls use the same path, so the last document stored is
        // the one that is read.
        ASSERT_TRUE(storeReply((dir / "data" / "vinfo").string(), xml));
    }

    // Reads `xml` as the stored rules; `console` receives the reader's output.
    std::unique_ptr<FileSetValidator> load(const std::string& xml, std::string* console = nullptr) {
        store(xml);
        // The parser ends with this function while the tree is returned, so the tests also use the
        // tree after its parser is gone.
        ValidatorParser parser(dir.string());
        testing::internal::CaptureStdout();
        // The arguments are fixed so that tests can expect them in the tree: the last one comes
        // back as the directory of the certificates.
        FileSetValidator* fileSet = parser.parseFileSetValidator(
            settings, "/datos", false, 50, PartialValidationOptions(), "/tmp/certs");
        // Fetched even when no caller wants it, because GoogleTest allows one capture of standard
        // output at a time and the next load() would abort on an open one.
        const std::string output = testing::internal::GetCapturedStdout();
        if (console != nullptr) *console = output;
        // The caller owns the tree. When the rules cannot be read the parser returns null, which
        // is why tests assert the pointer before using it.
        return std::unique_ptr<FileSetValidator>(fileSet);
    }

    // Must stay above dir, whose initializer asks it for the path. Being declared first it is also
    // destroyed last.
    TempDir tmp{"tarnel-parser"};
    fs::path dir{tmp.path()};
    IniFile settings;
};

TEST_F(ValidatorParserTest, CompleteDocumentBuildsTheWholeTree) {
    std::string console;
    std::unique_ptr<FileSetValidator> fileSet = load(completeDocument(), &console);
    ASSERT_TRUE(fileSet);
    // A defect leaves a file set with a message, not a null pointer, so the pointer check alone
    // would let the test walk an unfinished tree.
    ASSERT_FALSE(fileSet->hasLoadError()) << fileSet->getLoadError();
    expectLinesInOrder(console, {"------------------------------------------------",
                                 "Leyendo archivo de validaciones...",
                                 "Hay reglas de validacion para 2 archivos",
                                 "Validaciones archivo afiliados.txt",
                                 "Validaciones archivo sucursales.txt",
                                 "Hay 2 referencias",
                                 "Creando info referencia: 3",
                                 "Creando info referencia: 1",
                                 "if_firma_detallada 0",
                                 "Hay 1 nodos 'cuadro_estadistico'",
                                 "Cuadro estadistico: ce01.xml",
                                 "Archivo de validaciones leido",
                                 "------------------------------------------------"});

    // The year 2024 and the month 07 are joined as text, which keeps the leading zero. The
    // original period stays empty because the document's state is activo; only an adjustment fills
    // it.
    EXPECT_EQ(fileSet->getPeriod().getEndDate(), "202407");
    EXPECT_EQ(fileSet->getPeriod().getId(), "345");
    EXPECT_EQ(fileSet->getPeriod().getOriginalPeriod(), "");
    EXPECT_EQ(fileSet->getProperty("codigo_caja"), "10");
    EXPECT_EQ(fileSet->getProperty("mes_plazo"), "07");
    EXPECT_EQ(fileSet->getProperty("version_informe_financiero"), "2");

    const std::vector<FileValidator*> files = fileSet->getFileValidators();
    ASSERT_EQ(files.size(), 2u);
    FileValidator* afi = files[0];
    EXPECT_EQ(afi->getFileName(), "afiliados.txt");
    EXPECT_TRUE(afi->isRequired());
    EXPECT_FALSE(files[1]->isRequired());
    EXPECT_EQ(afi->getProperty("codigo_archivo"), "AFI");
    EXPECT_EQ(afi->getRowValidator()->getSeparator(), ";");
    EXPECT_EQ(afi->getRowValidator()->getFieldCount(), 5u);
    // Positions count from 0 in the tree, so the third field has position 2. The reader's own
    // message about positions counts from 1.
    EXPECT_EQ(afi->getFieldInfoList().at("3").getPosition(), 2u);
    EXPECT_EQ(afi->getFieldInfoList().at("3").getType(), 1);
    EXPECT_EQ(afi->getFieldInfoList().at("4").getType(), 4);
    EXPECT_EQ(afi->getRowValidator()->getFieldValidators().size(), 5u);
    EXPECT_EQ(afi->getDataTypeValidators().size(), 5u);
    EXPECT_EQ(afi->getWhitespaceValidators().size(), 5u);
    ASSERT_EQ(afi->getLengthValidators().size(), 5u);
    EXPECT_EQ(afi->getLengthValidators()[0]->getMaxLength(), 10u);

    // A percentage check per field, 0 included; UNICO is no row rule.
    ASSERT_EQ(afi->getRequiredPercentageValidators().size(), 5u);
    // Index 1 is field 2, the one with 90 in <obligatorio>. The bounds 0 and 100 are both legal;
    // 101 and -1 are defects.
    EXPECT_EQ(afi->getRequiredPercentageValidators()[1]->getRequiredPercentage(), 90);
    ASSERT_EQ(afi->getUniqueValidators().size(), 1u);
    // The rule text is UNICO(#A) on field 1, and #A stands for the field that carries the rule, so
    // the key is field 1 alone.
    EXPECT_EQ(afi->getUniqueValidators()[0]->getKeyFieldIds(), std::vector<std::string>{"1"});
    const std::vector<ValRule*> rules = afi->getRuleValidators();
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0]->getRuleId(), "R1");
    EXPECT_EQ(rules[1]->getFieldId(), "5");
    // The formula is written with an escaped > in the XML and stored decoded. #A stays as a symbol
    // here, unlike in the unique rule, where it is turned into a field id.
    EXPECT_EQ(rules[1]->getFormula(), "#A > 0");

    const std::vector<ValReference*> references = fileSet->getReferenceValidators();
    ASSERT_EQ(references.size(), 2u);
    // The attribute says whether a reference blocks and the getter says whether it does not, so
    // bloqueante="1" reads as false. Confusing the two would turn blocking errors into tolerated
    // ones and the other way round.
    EXPECT_FALSE(references[0]->isNonBlocking());
    EXPECT_TRUE(references[1]->isNonBlocking());
    EXPECT_EQ(references[0]->getKind(), "IGUALDAD");
    EXPECT_EQ(references[0]->getOrigin().getFileCode(), "AFI");
    ASSERT_EQ(references[0]->getDestinations().size(), 1u);
    EXPECT_EQ(references[0]->getDestinations()[0].getCondition(), "VERDADERO");
    EXPECT_EQ(references[1]->getOrigin().getCondition(), "#3 > 10");

    ValInformeFinanciero* report = fileSet->getInformeFinanciero();
    ASSERT_NE(report, nullptr);
    // Built from codigo_caja and the end date: 10, _IF_ and 202407. The adjustment period would
    // therefore change this name as well.
    EXPECT_EQ(report->getXmlFileName(), "10_IF_202407.xml");
    ASSERT_EQ(report->getCuadraturas1().size(), 1u);
    EXPECT_EQ(report->getCuadraturas1()[0]->getId(), "./TOTAL_MONTO");
    // The check and the report must look at the same XML file; a path computed separately could
    // drift apart.
    EXPECT_EQ(report->getCuadraturas1()[0]->getXmlFilePath(), report->getXmlFilePath());
    ASSERT_EQ(report->getCuadraturas2().size(), 1u);
    const std::vector<Operando>& operands = report->getCuadraturas2()[0]->getOperandos();
    ASSERT_EQ(operands.size(), 2u);
    // Signs are stored as factors: the first operand counts as 1 and the one marked with signo="-"
    // as -1.
    EXPECT_EQ(operands[0].getSign(), 1);
    EXPECT_EQ(operands[1].getSign(), -1);
    EXPECT_EQ(operands[1].getElementId(), "./PASIVOS");
    ASSERT_EQ(report->getCuadraturas3().size(), 1u);
    EXPECT_EQ(report->getCuadraturas3()[0]->getValor(), "0");
    ASSERT_EQ(report->getCuadraturas4().size(), 1u);
    EXPECT_EQ(report->getCuadraturas4()[0]->getOperations().size(), 2u);
    EXPECT_EQ(report->getCuadraturas4()[0]->getRegla(), "#1 >= #2");

    const IFFirmaElectronica& signature = report->getFirmaElectronica();
    EXPECT_FALSE(signature.isRequired());
    EXPECT_EQ(signature.getExpiryWarningDays(), 30);
    EXPECT_FALSE(signature.getXmlDigitalSignature().isVerbose());
    // The repeated certificate address counts once.
    const std::set<Certificate> certificates =
        signature.getXmlDigitalSignature().getContext().getCertificates();
    ASSERT_EQ(certificates.size(), 1u);
    EXPECT_EQ(certificates.begin()->getDirectory(), "/tmp/certs");
    EXPECT_EQ(signature.getXmlDigitalSignature().getContext().getAuthorizedSigners().size(), 1u);

    ASSERT_EQ(fileSet->getAttachmentsValidator().size(), 1u);
    const Attachment& table = fileSet->getAttachmentsValidator()[0];
    EXPECT_EQ(table.getName(), "ce01.xml");
    EXPECT_EQ(table.getSchemaName(), "ce01.xsd");
    EXPECT_EQ(table.getExpectedEntityName(), "Caja Norte");
    // Year and month are not attributes of the table itself; they are taken from the period of the
    // whole document.
    EXPECT_EQ(table.getExpectedYear(), "2024");
    EXPECT_EQ(table.getExpectedMonth(), "07");
}

// One row of the defect table: a label that also names the generated test, the edits that spoil
// the complete document, and the exact message expected. The comparison is literal, so a change of
// wording in the reader needs the same change here.
struct DefectCase {
    const char* name;
    Edits edits;
    const char* message;
};

// The opening tag is searched for in full, with its attributes, so that the edit can swap it for a
// tag of another name. The closing tag is renamed in the same row, since an unbalanced pair would
// make the XML unreadable and no defect message would be produced.
const char* const kFirma =
    "<firma_electronica obligatoria=\"0\" advertencia_de_expiracion=\"30\" log_detallado=\"0\">";

// Most rows make one change; two edits rename a pair of tags or show which of two defects is
// reported. Blanks around a formula are trimmed, so " #A >  " is quoted as "#A >". A comment
// inside <campos> takes up a position: the fifth field is then found at 6 and exceeds the declared
// 5. The limit for fields is inclusive, so 10001 is the first count refused. A new row needs a
// search text that occurs in the document.
const DefectCase kDefects[] = {
    {"bad month", {{"mes_plazo=\"07\"", "mes_plazo=\"13\""}},
     "El mes del plazo debe ser un número entre 1 y 12 (se encontró \"13\")"},
    {"missing codigo_caja", {{" codigo_caja=\"10\"", ""}},
     "No se encontró valor: validaciones/@codigo_caja"},
    {"bad data type", {{">INTEGER</TIPO_DATO>", ">integer</TIPO_DATO>"}},
     "No es un tipo de dato válido: integer"},
    {"bad length", {{">4</LARGO>", ">0</LARGO>"}}, "Longitud de dato inválido para campo 3:0"},
    {"obligatorio above 100", {{"<obligatorio>90<", "<obligatorio>101<"}},
     "Valor \"obligatorio\" en campo 2debe ser número entre 0 y 100 (se encontró: 101)"},
    {"negative obligatorio", {{"<obligatorio>90<", "<obligatorio>-1<"}},
     "Valor \"obligatorio\" en campo 2debe ser número entre 0 y 100 (se encontró: -1)"},
    {"bad formula", {{"#A &gt; 0<", " #A &gt;  <"}},
     "Sintaxis incorrecta en regla de validación \"#A >\" (archivo=AFI id=R2 "
     "nombre=Monto positivo)"},
    {"rule without text", {{"#A &gt; 0</regla>", "</regla>"}},
     "No fue posible extraer regla R2 en campo 5"},
    {"bad bloqueante", {{"bloqueante=\"1\"", "bloqueante=\"2\""}},
     "Referencia incorrecta en archivo de validaciones: valor de atributo \"bloqueante\" debe "
     "ser 0 o 1, se encontró \"2\""},
    {"bloqueante si", {{"bloqueante=\"1\"", "bloqueante=\"si\""}},
     "Referencia incorrecta en archivo de validaciones: valor de atributo \"bloqueante\" debe "
     "ser 0 o 1, se encontró \"si\""},
    {"unknown reference field",
     {{"<origen cod_archivo_origen=\"AFI\">\n        <campo>3</campo>",
       "<origen cod_archivo_origen=\"AFI\">\n        <campo>9</campo>"}},
     "Referencia incorrecta en archivo de validaciones: no hay campo con id 9 en archivo AFI"},
    {"reference field of another file",
     {{"<origen cod_archivo_origen=\"SUC\">\n        <campo>1</campo>",
       "<origen cod_archivo_origen=\"SUC\">\n        <campo>5</campo>"}},
     "Referencia incorrecta en archivo de validaciones: no hay campo con id 5 en archivo SUC"},
    {"unknown reference file", {{"cod_archivo_destino=\"SUC\"", "cod_archivo_destino=\"XYZ\""}},
     "Referencia incorrecta en archivo de validaciones: no hay archivo con código XYZ"},
    {"unknown reconciliation file", {{"id_archivo=\"SUC\"", "id_archivo=\"XXX\""}},
     "En cuadratura 4: código de archivo inválido XXX"},
    {"reconciliation field unknown",
     {{"descripcion=\"Suma de montos\">\n            <campo>5</campo>",
       "descripcion=\"Suma de montos\">\n            <campo>6</campo>"}},
     "Informe financiero: no existe campo con id 6 en archivo AFI"},
    {"reconciliation condition", {{"condicion=\"VERDADERO\" operacion=\"SUMA\" descripcion=\"Montos\"",
                                   "condicion=\" \" operacion=\"SUMA\" descripcion=\"Montos\""}},
     "Sintaxis incorrecta en condición de informe financiero \"[vacía]\" (id=1 id_archivo=AFI "
     "descripcion=Montos)"},
    {"reconciliation 4 rule", {{"regla=\"#1 &gt;= #2\"", "regla=\"#1 &gt;=\""}},
     "Sintaxis incorrecta en condición de informe financiero \"#1 >=\" (cuadratura con "
     "descripcion=Montos contra sucursales)"},
    {"missing operador", {{" operador=\"=\"", ""}},
     "No se encontró valor: /validaciones/informe/cuadratura_2/zonas/zona/@operador"},
    {"missing valor", {{" valor=\"0\"", ""}},
     "No se encontró valor: /validaciones/informe/cuadratura_3/zonas/zona/@valor"},
    {"missing obligatoria", {{"obligatoria=\"0\" ", ""}},
     "No se encontró valor: validaciones/informe/firma_electronica@obligatoria"},
    {"missing table schema", {{" validacion_xsd=\"ce01.xsd\"", ""}},
     "No se encontró valor: /validaciones/cuadros_estadisticos/cuadro_estadistico/@validacion_xsd"},
    {"missing campos", {{"<campos>", "<sin_campos>"}, {"</campos>", "</sin_campos>"}},
     "Archivo AFI no tiene información de campos"},
    {"missing separador", {{"<separador>;</separador>", ""}},
     "No se encontró nodo \"separador\" en archivo \"AFI\""},
    {"missing formato", {{"<formato>", "<sin_formato>"}, {"</formato>", "</sin_formato>"}},
     "En el archivo de validaciones, no se encontró información de formato para el campo "
     "\"RUT\" (archivo AFI)"},
    {"comment shifts positions", {{"<campos>", "<campos><!-- primero -->"}},
     "Posición de campo \"MONTO\" en archivo \"Afiliados\" está fuera de rango (se encontró 6, "
     "pero debe estar entre 1 y 5)"},
    {"condicion_origen", {{"condicion_origen=\"VERDADERO\"", "condicion_origen=\"Y Y\""}},
     "Error de sintaxis en regla de condición de origen \"Y Y\""},
    {"condicion_cumplimiento", {{"condicion_cumplimiento=\"IGUALDAD\"", "condicion_cumplimiento=\"IGUAL\""}},
     "No existe la condición de cumplimiento de referencia \"IGUAL\""},
    // Only the first defect is kept.
    {"two defects", {{"mes_plazo=\"07\"", "mes_plazo=\"00\""}, {">INTEGER<", ">NUMERO<"}},
     "El mes del plazo debe ser un número entre 1 y 12 (se encontró \"00\")"},
    {"negative year passes, unknown type follows",
     {{"anno_plazo=\"2024\"", "anno_plazo=\"-005\""}, {">INTEGER<", ">NUMERO<"}},
     "No es un tipo de dato válido: NUMERO"},
    // Defects that would otherwise only show during the run.
    {"month of one character", {{"mes_plazo=\"07\"", "mes_plazo=\"7\""}},
     "Plazo inválido: 20247 (el año debe tener cuatro caracteres y el mes dos)"},
    {"unique key of no field", {{"UNICO(#A)", "UNICO(#A, #8)"}},
     "Regla de unicidad incorrecta en archivo de validaciones: no hay campo con id 8 en archivo "
     "AFI (campo 1)"},
    {"reference origin without fields",
     {{"<origen cod_archivo_origen=\"AFI\">\n        <campo>3</campo>",
       "<origen cod_archivo_origen=\"AFI\">"}},
     "Referencia incorrecta en archivo de validaciones: no se indicaron campos para el archivo AFI"},
    {"reference destination without fields",
     {{"<opcion cod_archivo_destino=\"SUC\">\n          <campo>1</campo>",
       "<opcion cod_archivo_destino=\"SUC\">"}},
     "Referencia incorrecta en archivo de validaciones: no se indicaron campos para el archivo SUC"},
    {"reference field without text", {{"<campo>3</campo>\n      </origen>", "<campo/>\n      </origen>"}},
     "Referencia incorrecta en archivo de validaciones: un campo sin id en archivo AFI"},
    {"no signature settings", {{kFirma, "<otra>"}, {"</firma_electronica>", "</otra>"}},
     "No se encontró nodo: validaciones/informe/firma_electronica"},
    {"signature without expiry warning", {{" advertencia_de_expiracion=\"30\"", ""}},
     "No se encontró valor: validaciones/informe/firma_electronica@advertencia_de_expiracion"},
    {"reconciliation 4 without descripcion", {{" descripcion=\"Montos contra sucursales\"", ""}},
     "No se encontró valor: /validaciones/informe/cuadratura_4/@descripcion"},
    {"operand without text", {{"<operando>./ACTIVOS</operando>", "<operando/>"}},
     "Informe financiero: falta el id de un operando del total ./TOTAL en zona ZONA_2 de "
     "cuadratura 2"},
    {"aggregate field without text",
     {{"descripcion=\"Suma de montos\">\n            <campo>5</campo>",
       "descripcion=\"Suma de montos\">\n            <campo/>"}},
     "Informe financiero: falta el id de campo en elemento ./TOTAL_MONTO (archivo AFI)"},
    {"reconciliation 1 id too short", {{"id=\"./TOTAL_MONTO\"", "id=\"T\""}},
     "Informe financiero: id de elemento inválido \"T\" en zona ZONA_1 de cuadratura 1"},
    {"reconciliation 2 id of a dot", {{"<operando>./ACTIVOS</operando>", "<operando>.</operando>"}},
     "Informe financiero: id de elemento inválido \".\" en zona ZONA_2 de cuadratura 2"},
    {"fixed value no integer", {{"valor=\"0\"", "valor=\"1.5\""}},
     "Informe financiero: valor fijo \"1.5\" no es un número entero (elemento ./AJUSTES en zona "
     "ZONA_3 de cuadratura 3)"},
    // Counts that would cost memory and time on every row.
    {"field count of eleven digits", {{">5</cantidad_campos>", ">99999999999</cantidad_campos>"}},
     "La cantidad de campos del archivo \"AFI\" debe ser un número entre 0 y 10000 (se "
     "encontró \"99999999999\")"},
    {"field count just above the bound", {{">5</cantidad_campos>", ">10001</cantidad_campos>"}},
     "La cantidad de campos del archivo \"AFI\" debe ser un número entre 0 y 10000 (se "
     "encontró \"10001\")"},
    {"negative field count", {{">5</cantidad_campos>", ">-1</cantidad_campos>"}},
     "La cantidad de campos del archivo \"AFI\" debe ser un número entre 0 y 10000 (se "
     "encontró \"-1\")"},
    // Names that become paths.
    {"data file in another folder", {{"<nombre>afiliados.txt<", "<nombre>../afiliados.txt<"}},
     "Nombre de archivo inválido en archivo de validaciones: \"../afiliados.txt\" (debe ser un "
     "nombre de archivo, sin carpetas)"},
    {"codigo_caja with a slash", {{"codigo_caja=\"10\"", "codigo_caja=\"a\\b\""}},
     "Código de caja inválido en archivo de validaciones: \"a\\b\" (debe ser un nombre de "
     "archivo, sin carpetas)"},
    {"version of dots", {{"version_informe_financiero=\"2\"", "version_informe_financiero=\"..\""}},
     "Versión de informe financiero inválida en archivo de validaciones: \"..\" (debe ser un "
     "nombre de archivo, sin carpetas)"},
    {"table name", {{"nombre=\"ce01.xml\"", "nombre=\".\""}},
     "Nombre de cuadro estadístico inválido en archivo de validaciones: \".\" (debe ser un "
     "nombre de archivo, sin carpetas)"},
    {"table schema", {{"validacion_xsd=\"ce01.xsd\"", "validacion_xsd=\"/etc/ce01.xsd\""}},
     "Esquema de cuadro estadístico inválido en archivo de validaciones: \"/etc/ce01.xsd\" (debe "
     "ser un nombre de archivo, sin carpetas)"},
    // Adjustment periods.
    {"adjustment without period", {{"estado_plazo=\"activo\"", "estado_plazo=\"ajustes\""}},
     "No se encontró valor: validaciones/@ajustes_plazos"},
    {"adjustment month 13",
     {{"estado_plazo=\"activo\"", "estado_plazo=\"ajustes\" ajustes_plazos=\"202313\""}},
     "El mes del plazo debe ser un número entre 1 y 12 (se encontró \"13\")"},
    {"adjustment of five characters",
     {{"estado_plazo=\"activo\"", "estado_plazo=\"ajustes\" ajustes_plazos=\"20231\""}},
     "Plazo inválido: 20231"},
    {"adjustment with an inner sign",
     {{"estado_plazo=\"activo\"", "estado_plazo=\"ajustes\" ajustes_plazos=\"2-2312\""}},
     "Plazo inválido: 2-2312"},
    {"adjustment year", {{"estado_plazo=\"activo\"", "estado_plazo=\"ajustes\" ajustes_plazos=\"190012\""}},
     "El año del plazo es inválido (se encontró \"1900\")"},
};

// Adds the table row as a parameter to the common fixture, so each defect runs as a test of its
// own with a fresh directory and one failure does not hide the others.
class ValidatorParserDefectTest : public ValidatorParserTest,
                                  public ::testing::WithParamInterface<DefectCase> {};

TEST_P(ValidatorParserDefectTest, ReportsTheDefect) {
    const DefectCase& defect = GetParam();
    const std::string document = vary(completeDocument(), defect.edits);
    std::unique_ptr<FileSetValidator> fileSet = load(document);
    // A document that decodes but holds a defect still yields an object, so the caller can show
    // the reason. Null is kept for rules that cannot be read at all.
    ASSERT_TRUE(fileSet);
    EXPECT_TRUE(fileSet->hasLoadError());
    EXPECT_EQ(fileSet->getLoadError(), defect.message);

    // The root carries the same message and no file set.
    ValidatorParser parser(dir.string());
    testing::internal::CaptureStdout();
    // load() left the spoiled document stored, so this second parser reads the same text through
    // the other entry point, the one that builds the root.
    std::unique_ptr<Validator> validator(parser.parse(settings, "/datos", false, 50,
                                                      PartialValidationOptions(), "/tmp"));
    // The text is not needed, but the capture has to be closed before the next test opens one.
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(validator);
    EXPECT_EQ(validator->getFileSetValidator(), nullptr);
    EXPECT_TRUE(validator->hasLoadError());
    EXPECT_EQ(validator->getLoadError(), defect.message);
}

INSTANTIATE_TEST_SUITE_P(Defects, ValidatorParserDefectTest, ::testing::ValuesIn(kDefects),
                         [](const ::testing::TestParamInfo<DefectCase>& info) {
                             std::string name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "bad month" becomes bad_month. Two labels that differ
                             // only in punctuation would give the same name, which it rejects. The
                             // cast is needed because isalnum is undefined for negative char
                             // values.
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// The counterpart of the defect table: variants that look wrong and must still load. Making the
// reader stricter is likely to fail here first.
TEST_F(ValidatorParserTest, AcceptedOddities) {
    struct Case {
        const char* name;
        Edits edits;
    };
    // The state is compared with its case, so Ajustes does not ask for an adjustment period. A
    // negative year is refused only within one. The fixed value may be signed and hexadecimal,
    // while 1.5 is a defect. The count 10000 is the last one allowed.
    const Case cases[] = {
        {"Ajustes is no adjustment", {{"estado_plazo=\"activo\"", "estado_plazo=\"Ajustes\""}}},
        {"negative year outside adjustments", {{"anno_plazo=\"2024\"", "anno_plazo=\"-005\""}}},
        {"destination without options",
         {{"<opcion cod_archivo_destino=\"SUC\">\n          <campo>1</campo>\n        </opcion>", ""}}},
        {"hexadecimal fixed value", {{"valor=\"0\"", "valor=\"-0x1F\""}}},
        {"field count at the bound", {{">5</cantidad_campos>", ">10000</cantidad_campos>"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each variant starts again from the complete document, so the edits do not add up from
        // case to case.
        std::unique_ptr<FileSetValidator> fileSet = load(vary(completeDocument(), c.edits));
        ASSERT_TRUE(fileSet);
        EXPECT_FALSE(fileSet->hasLoadError()) << fileSet->getLoadError();
    }
}

TEST_F(ValidatorParserTest, OdditiesGiveWhatTheyShould) {
    // LARGO 15,2 counts its leading number; abc counts as 0.
    std::unique_ptr<FileSetValidator> fileSet = load(vary(
        completeDocument(), {{">10</LARGO>", ">15,2</LARGO>"}, {">30</LARGO>", ">abc</LARGO>"}}));
    ASSERT_FALSE(fileSet->hasLoadError()) << fileSet->getLoadError();
    // These pointers come from the tree just loaded and are used before fileSet is assigned again,
    // which destroys that file set.
    std::vector<ValLength*> lengths = fileSet->getFileValidators()[0]->getLengthValidators();
    EXPECT_EQ(lengths[0]->getMaxLength(), 15u);
    EXPECT_EQ(lengths[1]->getMaxLength(), 0u);

    // A zona led by a comment gives nothing, even with elements after it;
    // so does a reconciliation 1 element of an unknown file.
    fileSet = load(vary(completeDocument(),
                        {{"<zona id=\"ZONA_3\">", "<zona id=\"ZONA_3\"><!-- nada -->"},
                         {"id_archivo=\"AFI\" condicion=\"VERDADERO\" operacion=\"SUMA\" "
                          "descripcion=\"Suma",
                          "id_archivo=\"OTRO\" condicion=\"VERDADERO\" operacion=\"SUMA\" "
                          "descripcion=\"Suma"}}));
    ASSERT_FALSE(fileSet->hasLoadError()) << fileSet->getLoadError();
    // An unknown file only drops the element in reconciliation 1, whereas in reconciliation 4 the
    // same mistake is a load error. Whoever unifies the two has to change this expectation or the
    // one in the defect table.
    EXPECT_TRUE(fileSet->getInformeFinanciero()->getCuadraturas1().empty());
    EXPECT_TRUE(fileSet->getInformeFinanciero()->getCuadraturas3().empty());
    // The neighbouring reconciliation is untouched by the edits and must survive the loss of the
    // others.
    EXPECT_EQ(fileSet->getInformeFinanciero()->getCuadraturas2().size(), 1u);

    // UNICO(#A, #2) on field 1 keys on 1 and 2; a signo other than "-" adds;
    // "no" keeps the signature required and a missing log_detallado is true.
    fileSet = load(vary(completeDocument(),
                        {{"UNICO(#A)", "UNICO(#A, #2)"},
                         {"signo=\"-\"", "signo=\"menos\""},
                         {"obligatoria=\"0\"", "obligatoria=\"no\""},
                         {" log_detallado=\"0\"", ""},
                         {"bloqueante=\"1\"", "bloqueante=\" 1 \""}}));
    // Five edits share one load because they touch separate parts of the document; a message here
    // would name the part that was refused.
    ASSERT_FALSE(fileSet->hasLoadError()) << fileSet->getLoadError();
    // #A and #2 give ids 1 and 2 in the order of the rule's arguments, since the rule sits on
    // field 1.
    EXPECT_EQ(fileSet->getFileValidators()[0]->getUniqueValidators()[0]->getKeyFieldIds(),
              (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(fileSet->getInformeFinanciero()->getCuadraturas2()[0]->getOperandos()[1].getSign(),
              1);
    const IFFirmaElectronica& signature = fileSet->getInformeFinanciero()->getFirmaElectronica();
    EXPECT_TRUE(signature.isRequired());
    EXPECT_TRUE(signature.getXmlDigitalSignature().isVerbose());
    // Blanks around the 1 are ignored and the reference still blocks, but a word such as si is a
    // defect.
    EXPECT_FALSE(fileSet->getReferenceValidators()[0]->isNonBlocking());
}

// With the state ajustes the six characters of ajustes_plazos are split into 2023 and 12 and take
// the place of the year and month given in the document. The period replaced, 202407, is kept as
// the original one.
TEST_F(ValidatorParserTest, AdjustmentPeriodTakesItsYearAndMonth) {
    std::unique_ptr<FileSetValidator> fileSet = load(vary(
        completeDocument(),
        {{"estado_plazo=\"activo\"", "estado_plazo=\"ajustes\" ajustes_plazos=\"202312\""}}));
    ASSERT_FALSE(fileSet->hasLoadError()) << fileSet->getLoadError();
    EXPECT_EQ(fileSet->getPeriod().getEndDate(), "202312");
    EXPECT_EQ(fileSet->getPeriod().getOriginalPeriod(), "202407");
    // The properties are overwritten too, so whoever looks up the year or month by name gets the
    // adjusted period and not the attributes as they were written.
    EXPECT_EQ(fileSet->getProperty("anno_plazo"), "2023");
    EXPECT_EQ(fileSet->getProperty("mes_plazo"), "12");
    // The report keeps its period as numbers while the tables keep text, so both forms are
    // checked; a stale copy in either would make a run expect the wrong month.
    EXPECT_EQ(fileSet->getInformeFinanciero()->getYear(), 2023);
    EXPECT_EQ(fileSet->getInformeFinanciero()->getMonth(), 12);
    EXPECT_EQ(fileSet->getAttachmentsValidator()[0].getExpectedYear(), "2023");
    EXPECT_EQ(fileSet->getAttachmentsValidator()[0].getExpectedMonth(), "12");
}

// Only the root's attributes and the signature settings are given. Files, references,
// reconciliations and tables are absent and must come out as empty lists, without a defect.
TEST_F(ValidatorParserTest, MinimalDocument) {
    std::string console;
    std::unique_ptr<FileSetValidator> fileSet = load(
        "<validaciones id_ccaf=\"1\" nombre_ccaf=\"C\" codigo_caja=\"7\" id_plazo=\"9\" "
        "mes_plazo=\"01\" anno_plazo=\"2025\" estado_plazo=\"activo\" version_xml=\"1\" "
        "fecha_xml=\"20250101\"><informe><firma_electronica obligatoria=\"1\" "
        "advertencia_de_expiracion=\"5\"/></informe></validaciones>",
        &console);
    ASSERT_TRUE(fileSet);
    ASSERT_FALSE(fileSet->hasLoadError()) << fileSet->getLoadError();
    // The signature line ends in a blank with nothing after it, because log_detallado is not in
    // this document; an editor that strips trailing blanks would break the expectation.
    expectLinesInOrder(console, {"Hay reglas de validacion para 0 archivos", "Hay 0 referencias",
                                 "if_firma_detallada ", "Hay 0 nodos 'cuadro_estadistico'",
                                 "Archivo de validaciones leido"});
    EXPECT_TRUE(fileSet->getFileValidators().empty());
    EXPECT_TRUE(fileSet->getCrossFileValidators().empty());
    EXPECT_TRUE(fileSet->getAttachmentsValidator().empty());
    // The attribute is missing here, and 1 is the value the reader falls back to.
    EXPECT_EQ(fileSet->getProperty("version_informe_financiero"), "1");
    ValInformeFinanciero* report = fileSet->getInformeFinanciero();
    // The report validator exists even without a single reconciliation, because the signature has
    // to be checked anyway.
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->getCuadraturas1().empty());
    EXPECT_TRUE(report->getCuadraturas4().empty());
    EXPECT_TRUE(report->getFirmaElectronica().isRequired());
    EXPECT_EQ(report->getFirmaElectronica().getExpiryWarningDays(), 5);
}

TEST_F(ValidatorParserTest, DuplicateFileCodesUseTheFirst) {
    // Both files become validators; everything that names the code gets
    // the first.
    std::unique_ptr<FileSetValidator> fileSet =
        load(vary(completeDocument(), {{"codigo_archivo=\"SUC\"", "codigo_archivo=\"AFI\""},
                                       {"cod_archivo_destino=\"SUC\"", "cod_archivo_destino=\"AFI\""},
                                       {"cod_archivo_origen=\"SUC\"", "cod_archivo_origen=\"AFI\""},
                                       {"id_archivo=\"SUC\"", "id_archivo=\"AFI\""}}));
    ASSERT_TRUE(fileSet);
    ASSERT_FALSE(fileSet->hasLoadError()) << fileSet->getLoadError();
    // The second file is not discarded. It is still validated in its own right, though a lookup by
    // code cannot reach it.
    ASSERT_EQ(fileSet->getFileValidators().size(), 2u);
    EXPECT_EQ(fileSet->findFileValidator("AFI"), fileSet->getFileValidators()[0]);
    // The second reference's origin and the first one's destination both named SUC before the
    // edits. They now resolve to the first file, and their field 1 exists there, so no unknown
    // field is reported.
    EXPECT_EQ(fileSet->getReferenceValidators()[0]->getDestinations()[0].getFileName(),
              "afiliados.txt");
    EXPECT_EQ(fileSet->getReferenceValidators()[1]->getOrigin().getFileName(), "afiliados.txt");
}

TEST_F(ValidatorParserTest, StoredRulesThatCannotBeRead) {
    // At most one of raw and xml is set; with both null no file is written, which is the first
    // case. The raw form goes around the encoding that store() applies, so it can hold a reply
    // that does not decode to rules.
    struct Case {
        const char* name;
        const char* raw;  // stored as is, when not null
        const char* xml;  // stored in the reply's form, when not null
    };
    const Case cases[] = {
        {"no file", nullptr, nullptr},
        {"not Base64 of XML", "bm8gZXMgeG1s", nullptr},
        {"no validaciones node", nullptr, "<otro a=\"1\"/>"},
        {"broken XML", nullptr, "<validaciones a=\"1\"><archivo></validaciones>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case stored, or the case without a file would read it. Removing
        // a file that does not exist is no error.
        fs::remove(dir / "data" / "vinfo");
        if (c.raw != nullptr) {
            ASSERT_TRUE(Util::writeFile((dir / "data" / "vinfo").string(), c.raw));
        }
        if (c.xml != nullptr) store(c.xml);
        ValidatorParser parser(dir.string());
        // The quick check must agree with the two full readings below, which return null for the
        // same files.
        EXPECT_FALSE(parser.checkValidationsFile());
        testing::internal::CaptureStdout();
        FileSetValidator* fileSet = parser.parseFileSetValidator(
            settings, "", false, 50, PartialValidationOptions(), "");
        // Both entry points run inside one capture and both must return null, not a root with a
        // message: without readable rules there is nothing to attach a load error to.
        Validator* validator =
            parser.parse(settings, "", false, 50, PartialValidationOptions(), "");
        const std::string console = testing::internal::GetCapturedStdout();
        EXPECT_EQ(fileSet, nullptr);
        EXPECT_EQ(validator, nullptr);
        expectLinesInOrder(console, {"Leyendo archivo de validaciones...", "Error al abrir xml"});
    }
}

TEST_F(ValidatorParserTest, StoredReplyDecodesAndDebugCopyIsWritten) {
    const std::string xml = completeDocument();
    store(xml);
    ValidatorParser parser(dir.string());
    // What storeReply() wrote has to come back byte for byte, so the encoding may not touch
    // accents or line ends.
    EXPECT_EQ(parser.readValidationsFile(), xml);
    EXPECT_TRUE(parser.checkValidationsFile());
    // Neither reading nor checking leaves a decoded copy behind as long as the marker file below
    // is absent.
    EXPECT_FALSE(fs::exists(dir / "decod.xml"));

    // An empty marker is enough: its presence in the directory switches the copy on, and its
    // content does not matter.
    ASSERT_TRUE(Util::writeFile((dir / "DEBUG_OSTRUM").string(), ""));
    testing::internal::CaptureStdout();
    std::unique_ptr<Validator> validator(
        parser.parse(settings, "", false, 50, PartialValidationOptions(), ""));
    const std::string console = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(validator);
    EXPECT_FALSE(validator->hasLoadError()) << validator->getLoadError();
    // The stored rules are read once per reading: the document checked is
    // the document used, whatever happens to the file meanwhile.
    size_t count = 0;
    // The comparison is a bool that counts as 0 or 1, so the sum is the number of times the copy
    // was announced. A second reading within the same parse would make it 2.
    for (const std::string& line : lines(console)) count += line == "Escribiendo decod.xml";
    EXPECT_EQ(count, 1u);
    std::string copy;
    ASSERT_TRUE(Util::readFile((dir / "decod.xml").string(), copy));
    // The copy holds the decoded document, not the stored reply, and is compared with the text
    // that went in.
    EXPECT_EQ(copy, xml);
}

TEST_F(ValidatorParserTest, HelpLinkComesFromTheSettings) {
    const fs::path ini = dir / "parametros.ini";
    ASSERT_TRUE(Util::writeFile(ini.string(), "[help]\nlink_dominio=https://ayuda.example.cl\n"));
    // The settings have to be read before load() hands them to the parser, which takes the domain
    // from the help section while it builds the rules.
    settings = IniFile(ini.string());
    ASSERT_TRUE(settings.ReadFile());
    std::unique_ptr<FileSetValidator> fileSet = load(
        vary(completeDocument(), {{"ayuda=\"El monto debe ser positivo\"",
                                   "ayuda=\"Vea #LINK_DOMINIO\""}}));
    ASSERT_FALSE(fileSet->hasLoadError()) << fileSet->getLoadError();
    // Index 1 is rule R2 on field 5, whose help text the edit changed. The tag in that text is
    // resolved from the settings, and the result is offered as a separate link.
    EXPECT_EQ(fileSet->getFileValidators()[0]->getRuleValidators()[1]->getHelpLink(),
              "https://ayuda.example.cl");
}

}  // namespace
