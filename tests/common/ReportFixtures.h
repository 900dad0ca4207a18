// Whole runs of the example rules (tests/data/rules/completo.xml) whose
// financial report is really checked: the files a start directory needs for
// it (the sample report schemas, the workbook templates the build makes and
// the statistical table's schema), the rules with a report section of the
// test's own, the report and the table for the run's folder, and signed
// reports whose authority a test server hands out.

#ifndef TARNEL_TESTS_COMMON_REPORTFIXTURES_H
#define TARNEL_TESTS_COMMON_REPORTFIXTURES_H

#include <map>
#include <string>

#include <filesystem>

#include "EngineRun.h"
#include "SampleReport.h"
#include "SignatureFixtures.h"
#include "TempDir.h"
#include "TestServer.h"
#include "Util.h"

namespace reportfixtures {

// The report and the table the example rules look for in the folder.
const char* const kReportName = "10_IF_202407.xml";
const char* const kTableName = "ce01.xml";
const char* const kTable =
    "<INFORMACION_ESTADISTICA><ZONA_0><ENTIDAD COD_ENTIDAD=\"10\" "
    "NOMBRE_ENTIDAD=\"Caja Norte\"/><PERIODO ANNO=\"2024\" MES=\"7\"/></ZONA_0>"
    "<ZONA_1><FILA CONCEPTO=\"Afiliados\" CANTIDAD=\"3\"/></ZONA_1>"
    "</INFORMACION_ESTADISTICA>\n";

// Kind 1: TOTAL_A is the sum of the afiliados' MONTO; kind 2: TOTAL_C is
// C1 - C2; kind 3: TOTAL_D is 0; kind 4: the MONTO total is at least the
// total of the branch codes.
const char* const kReconciliations =
    "<cuadratura_1><zonas><zona id=\"ZONA_A\">"
    "<elemento id=\"./TOTAL_A\" id_archivo=\"AFI\" condicion=\"VERDADERO\" operacion=\"SUMA\" "
    "descripcion=\"Montos de los afiliados del periodo\"><campo>5</campo></elemento>"
    "</zona></zonas></cuadratura_1>"
    "<cuadratura_2><zonas><zona id=\"ZONA_C\"><total id=\"./TOTAL_C\" operador=\"=\">"
    "<operando>./C1</operando><operando signo=\"-\">./C2</operando>"
    "</total></zona></zonas></cuadratura_2>"
    "<cuadratura_3><zonas><zona id=\"ZONA_D\"><elemento id=\"./TOTAL_D\" valor=\"0\"/>"
    "</zona></zonas></cuadratura_3>"
    "<cuadratura_4><cuadratura regla=\"#1 &gt;= #2\" descripcion=\"Montos contra sucursales\">"
    "<elemento id=\"1\" id_archivo=\"AFI\" condicion=\"VERDADERO\" operacion=\"SUMA\" "
    "descripcion=\"Montos\"><campo>5</campo></elemento>"
    "<elemento id=\"2\" id_archivo=\"SUC\" condicion=\"VERDADERO\" operacion=\"SUMA\" "
    "descripcion=\"Códigos\"><campo>1</campo></elemento>"
    "</cuadratura></cuadratura_4>";

// The signer the sections authorise.
const char* const kSigner = "11111111-1";

// Copies the report schemas, the workbook templates and the table's
// schema into `startFolder`, replacing what is there.
inline void installStartFiles(const std::string& startFolder) {
    namespace fs = std::filesystem;
    const fs::path source(TARNEL_SOURCE_DIR), build(TARNEL_BINARY_DIR), start(startFolder);
    for (const char* layout : {"1", "2"}) {
        const fs::path folder = start / "informe_financiero" / layout;
        fs::create_directories(folder);
        fs::copy_file(source / "informe_financiero" / layout / "if.xsd", folder / "if.xsd",
                      fs::copy_options::overwrite_existing);
        fs::copy_file(build / "informe_financiero" / layout / "Informe_Financiero.xlsx",
                      folder / "Informe_Financiero.xlsx", fs::copy_options::overwrite_existing);
    }
    fs::create_directories(start / "cuadros_estadisticos");
    fs::copy_file(source / "cuadros_estadisticos" / "ce01.xsd",
                  start / "cuadros_estadisticos" / "ce01.xsd",
                  fs::copy_options::overwrite_existing);
}

// A report section: `reconciliations`, then the signature, required or not,
// trusting the authority at `caUrl` and the signer kSigner.
inline std::string section(const std::string& reconciliations, bool signatureRequired = false,
                           const std::string& caUrl = "http://127.0.0.1:9/ca.pem") {
    return "<informe>" + reconciliations + "<firma_electronica obligatoria=\"" +
           (signatureRequired ? "1" : "0") +
           "\" advertencia_de_expiracion=\"30\" log_detallado=\"0\"><certificados>"
           "<certificado url=\"" + caUrl + "\"/></certificados><firmantes_autorizados>"
           "<firmante CN=\"" + std::string(kSigner) + "\"/></firmantes_autorizados>"
           "</firma_electronica></informe>";
}

// The example rules with `informe` as their report section, without their
// statistical table unless `tables`, then `changes` applied.
inline std::string rules(const std::string& informe, bool tables = true,
                         const EngineRun::Changes& changes = {}) {
    std::string xml = EngineRun::exampleRules(changes);
    const size_t begin = xml.find("<informe>");
    const size_t end = xml.find("</informe>") + std::string("</informe>").size();
    xml = xml.substr(0, begin) + informe + xml.substr(end);
    if (!tables) {
        const size_t from = xml.find("<cuadros_estadisticos>");
        const std::string close = "</cuadros_estadisticos>";
        xml = xml.substr(0, from) + xml.substr(xml.find(close) + close.size());
    }
    return xml;
}

// The report of the example rules (entity 10, July 2024, layout 2) with
// `values` (element paths below INFORME), TOTAL_A 155 unless given (the
// MONTO total of example::kAfiliados, so that kind 1 agrees) and 0
// elsewhere.
inline std::string report(const std::map<std::string, std::string>& values = {}) {
    SampleReport sample;
    sample.layout = 2;
    sample.values = {{"ZONA_A/TOTAL_A", "155"}};
    for (const auto& value : values) sample.values[value.first] = value.second;
    return sample.xml();
}

// Puts the report (unsigned) and the table into the run's folder.
inline void writeReport(EngineRun& run, const std::map<std::string, std::string>& values = {}) {
    run.write(kReportName, report(values));
    run.write(kTableName, kTable);
}

// An authority served by `server` as /files/ca.pem and a signer kSigner
// whose certificate is valid for `days` from now, kept in a folder of
// their own; sign() writes signed reports into a run's folder.
class Signer {
public:
    Signer(const TestServer& server, int days = 365) {
        error = makeSignatureFixture({"ca", dir.file("ca")});
        if (error.empty())
            error = makeSignatureFixture({"cert", dir.file("signer"), "--ca", dir.file("ca"),
                                          "--rut", kSigner, "--days", std::to_string(days)});
        if (!error.empty()) return;
        std::filesystem::create_directories(server.stateFile("files"));
        std::filesystem::copy_file(dir.file("ca.pem"), server.stateFile("files/ca.pem"),
                                     std::filesystem::copy_options::overwrite_existing);
        caUrl = server.url("/files/ca.pem");
    }

    // The report with `values`, signed, and the table in the run's folder;
    // "" or what went wrong.
    std::string sign(EngineRun& run, const std::map<std::string, std::string>& values = {}) {
        dir.write("report.xml", report(values));
        run.write(kTableName, kTable);
        return makeSignatureFixture(
            {"sign", dir.file("report.xml"), run.folder() + "/" + kReportName, dir.file("signer")});
    }

    std::string error;  // why the authority or the signer could not be made
    std::string caUrl;

private:
    TempDir dir{"tarnel-firmante"};
};

}  // namespace reportfixtures

#endif
