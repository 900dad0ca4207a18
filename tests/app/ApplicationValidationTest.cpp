// The application from the login's catalogue to a finished validation:
// reporting options, the rules download, the period shown, the error limit
// and a validation run over the example rules.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ApplicationFlowTest.h"
#include "DataFolderLock.h"

namespace {

namespace fs = std::filesystem;

const char* const kConnection =
    "Error al establecer la conexión con el servidor. Inténtelo más tarde.";
const char* const kInvalidRules =
    "Archivo XML de validaciones es inválido. Notifique al administrador del sistema.";
const char* const kNoOptions =
    "No hay opciones de reporteo. Contacte al administrador del sistema.";

// A catalogue of the given entries: module id, period id, date.
std::string catalogue(const std::vector<std::vector<std::string>>& entries) {
    // An entry needs three strings, since they are indexed without a check, and they go into the
    // attributes unescaped. {"7", "345", "2024-07"} becomes module 7 named M7 with period 345,
    // dated 2024-07.
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<reportes>\n";
    for (const auto& e : entries) {
        xml += "  <reporte><modulo id=\"" + e[0] + "\" nombre=\"M" + e[0] +
               "\"/><periodo id=\"" + e[1] + "\" fecha=\"" + e[2] +
               "\" descripcion=\"P\"/></reporte>\n";
    }
    return xml + "</reportes>\n";
}

class ApplicationValidationTest : public ApplicationFlowTest {
protected:
    // Catalogue and rules requests go to the same path, so the accion field tells them apart.
    // Matches keep the order of the log.
    std::vector<LoggedRequest> rulesRequests() const {
        std::vector<LoggedRequest> found;
        for (const LoggedRequest& r : requests()) {
            if (r.path == "/login" && r.field("accion") == "obtener_validaciones")
                found.push_back(r);
        }
        return found;
    }
};

TEST_F(ApplicationValidationTest, OneModuleWithOneOptionRequestsItsRulesAtOnce) {
    serveCatalogue(catalogue({{"7", "345", "2024-07"}}));
    auto app = loggedIn();
    testing::internal::CaptureStdout();
    app->onVersionUpToDate();
    ASSERT_TRUE(waitForCall("showMenu"));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, printed.find("Alternativas de validacion")) << printed;
    EXPECT_NE(std::string::npos, printed.find("direct login done")) << printed;

    const auto sent = rulesRequests();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ((std::vector<std::string>{"usuario", "clave", "accion", "id_modulo", "id_periodo"}),
              sent[0].fieldNames());
    EXPECT_EQ("usuario", sent[0].field("usuario"));
    EXPECT_EQ("7", sent[0].field("id_modulo"));
    EXPECT_EQ("345", sent[0].field("id_periodo"));
    // The whole list is compared, so a modules menu shown on the way would fail the test. The 1 in
    // showMenu goes with options listed by a login; without them the menu gets 0.
    EXPECT_EQ((std::vector<std::string>{
                  "setMessage|Puede validar y enviar archivos del periodo 07/2024.",
                  "setPeriodLabel|Versión del XML de validaciones: 3.1", "showMenu|1"}),
              gui->calls);

    // "Back" from the menu: nothing else to choose, so the login panel.
    app->returnToReportingOptions();
    // The message part between the first two bars is empty here. A return to the login because of
    // an error puts its text there, as kNoOptions does in the next test.
    EXPECT_EQ("showLogin|||1", gui->calls.back());
}

TEST_F(ApplicationValidationTest, OptionsOfTheCatalogueChooseTheScreen) {
    // The default catalogue: module 1 with two periods, module 2 with one.
    auto app = loggedIn();
    app->onVersionUpToDate();
    EXPECT_EQ((std::vector<std::string>{"showModulesMenu|"}), gui->calls);
    // Module 1 has two periods and gets its list. Module 2 has one, which leaves nothing to
    // choose, so the modules menu comes back. Module 9 is not in the catalogue and ends at the
    // login.
    app->showReportingOptions("1", false);
    EXPECT_EQ("showValidationOptions|1|", gui->calls.back());
    app->showReportingOptions("2", false);
    EXPECT_EQ("showModulesMenu|", gui->calls.back());
    app->showReportingOptions("9", true);
    EXPECT_EQ(std::string("showLogin|") + kNoOptions + "||1", gui->calls.back());
    EXPECT_TRUE(rulesRequests().empty());

    // A catalogue that does not read offers nothing.
    testing::internal::CaptureStdout();
    // Module 1 had options a moment ago. Overwriting the stored reply takes them away, so this
    // call goes by the file as it now stands and not by what the login read.
    ASSERT_TRUE(Util::writeFile(dataFile("rinfo"), "no es un catálogo"));
    app->showReportingOptions("1", true);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::string("showLogin|") + kNoOptions + "||1", gui->calls.back());
}

TEST_F(ApplicationValidationTest, WithoutListedOptionsTheMenuComesAtOnce) {
    storeRules(exampleRules());
    auto app = makeApplication();
    app->onVersionUpToDate();
    // makeApplication() leaves its setApplication call in the log, while after loggedIn() the
    // lists start without it. Period and version come from the stored rules, as no catalogue was
    // fetched.
    EXPECT_EQ((std::vector<std::string>{
                  "setApplication",
                  "setMessage|Puede validar y enviar archivos del periodo 07/2024.",
                  "setPeriodLabel|Versión del XML de validaciones: 3.1", "showMenu|0"}),
              gui->calls);
    EXPECT_TRUE(requests().empty());
}

TEST_F(ApplicationValidationTest, RulesOfAnotherPeriodAreRefusedWithBothDates) {
    serveCatalogue(catalogue({{"1", "400", "2015-06-30"}, {"1", "401", "2015-05"}}));
    serveRules(exampleRules({{"mes_plazo=\"07\"", "mes_plazo=\"05\""},
                             {"anno_plazo=\"2024\"", "anno_plazo=\"2015\""}}));
    auto app = loggedIn();
    // The rules give 201505, from anno_plazo 2015 and mes_plazo 05, which does not fit 20150630.
    // The dates are written here without the hyphens of the catalogue.
    app->requestValidations(ReportingOption("1", "M1", "400", "20150630", "P"), "secondmenu");
    ASSERT_TRUE(waitForCall("showValidationOptions"));
    const std::string error =
        "Fecha de periodo no corresponde al solicitado. Se encontro 201505 y se esperaba 20150630";
    // The error is given twice: in a dialog first, then as the text of the screen that is returned
    // to, which for secondmenu is the list of options of module 1.
    EXPECT_EQ((std::vector<std::string>{"showMessage|Error|" + error + "|3|1",
                                        "showValidationOptions|1|" + error}),
              gui->calls);

    // The same rules for the period they belong to.
    gui->calls.clear();
    app->requestValidations(ReportingOption("1", "M1", "401", "201505", "P"), "secondmenu");
    ASSERT_TRUE(waitForCall("showMenu"));
    EXPECT_EQ("setMessage|Puede validar y enviar archivos del periodo 05/2015.", gui->calls[0]);
    // Both requests reached the server: the period is checked against the downloaded rules, not
    // before asking for them.
    EXPECT_EQ(2u, rulesRequests().size());
}

TEST_F(ApplicationValidationTest, FailedDownloadsReturnToTheScreenThatAsked) {
    struct Case {
        const char* faults;
        const char* origin;
        std::string screen;
    };
    // An answer with status 500 arrives but is no rules file, which gives kInvalidRules; a
    // connection cut short gives kConnection. The last two cases share the fault and differ in
    // origin, so they show that the origin picks the screen.
    const Case cases[] = {
        {R"([{"path": "/login", "field": {"accion": "obtener_validaciones"}, "kind": "status",
              "status": 500, "body": "<html><body>Internal Server Error</body></html>"}])",
         "secondmenu", std::string("showValidationOptions|1|") + kInvalidRules},
        {R"([{"path": "/login", "field": {"accion": "obtener_validaciones"}, "kind": "cut"}])",
         "secondmenu", std::string("showValidationOptions|1|") + kConnection},
        {R"([{"path": "/login", "field": {"accion": "obtener_validaciones"}, "kind": "cut"}])",
         "firstmenu", std::string("showModulesMenu|") + kConnection},
    };
    auto app = loggedIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        server.setFaults(c.faults);
        gui->calls.clear();
        app->requestValidations(ReportingOption("1", "M1", "345", "202407", "P"), c.origin);
        // Waiting for any call, not for a named screen, lets a wrong screen show up in the
        // comparison. The one-element list also demands that no dialog comes first.
        ASSERT_TRUE(pumpMainLoopUntil([&] { return !gui->calls.empty(); }));
        EXPECT_EQ((std::vector<std::string>{c.screen}), gui->calls);
    }
}

TEST_F(ApplicationValidationTest, DefectiveRulesShowTheirLoadErrorEscaped) {
    // A data file's name that is no plain file name is a load error that
    // quotes the name.
    serveRules(exampleRules(
        {{"<nombre>afiliados.txt</nombre>", "<nombre>a/&lt;b&gt;.txt</nombre>"}}));
    auto app = loggedIn();
    app->requestValidations(ReportingOption("1", "M1", "345", "202407", "P"), "firstmenu");
    ASSERT_TRUE(waitForCall("showModulesMenu"));
    ASSERT_EQ(2u, gui->calls.size());
    // The name in the rules holds angle brackets, written as entities. The dialog must get them
    // escaped again, while the text of the modules menu must carry the plain characters; treating
    // both alike would fail one of the checks below.
    const std::string shown = gui->calls[0];
    const std::string screen = gui->calls[1];
    EXPECT_EQ(0u, shown.rfind("showMessage|Error|", 0)) << shown;
    EXPECT_NE(std::string::npos, shown.find("a/&lt;b&gt;.txt")) << shown;
    EXPECT_NE(std::string::npos, screen.find("a/<b>.txt")) << screen;
}

TEST_F(ApplicationValidationTest, PeriodStateInTheHeader) {
    auto app = makeApplication();
    app->showPeriodState();
    EXPECT_EQ(
        "setMessage|No fue posible procesar correctamente el XML de validaciones, es posible que "
        "no pueda avanzar con las validaciones.",
        gui->calls.back());

    // The rules change under the same application object and the header must follow them. For an
    // inactive period the date is written 2015/05, year first, where the active message has
    // 05/2015.
    storeRules(exampleRules({{"estado_plazo=\"activo\"", "estado_plazo=\"inactivo\""},
                             {"mes_plazo=\"07\"", "mes_plazo=\"05\""},
                             {"anno_plazo=\"2024\"", "anno_plazo=\"2015\""},
                             {"version_xml=\"3.1\"", "version_xml=\"4.0\""}}));
    gui->calls.clear();
    app->showPeriodState();
    EXPECT_EQ((std::vector<std::string>{
                  "setMessage|El plazo 2015/05 no está activo, podrá validar archivos pero no "
                  "enviarlos.",
                  "setPeriodLabel|Versión del XML de validaciones: 4.0"}),
              gui->calls);

    storeRules(exampleRules({{"mes_plazo=\"07\"", "mes_plazo=\"05\""},
                             {"anno_plazo=\"2024\"", "anno_plazo=\"2015\""}}));
    app->showPeriodState();
    EXPECT_EQ("setMessage|Puede validar y enviar archivos del periodo 05/2015.",
              gui->calls[gui->calls.size() - 2]);
}

TEST_F(ApplicationValidationTest, ErrorLimitIsReadOnceAndThenKept) {
    struct Case {
        const char* setting;
        const char* shown;
    };
    // Text that is not a number falls back to 50, while 0 is a valid limit and stays 0. A leading
    // plus sign is accepted, and a value too large for an int is cut to the largest one,
    // 2147483647.
    const Case cases[] = {
        {"max_errors=abc\n", "50"}, {"max_errors=\n", "50"},  {"", "50"},
        {"max_errors=0\n", "0"},    {"max_errors=+12\n", "12"},
        {"max_errors=99999999999\n", "2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        writeSettings(std::string("[error_handling]\n") + c.setting);
        // A new application for each case, made after its settings are written, because the limit
        // is kept once it has been read.
        auto app = makeApplication();
        testing::internal::CaptureStdout();
        app->showValidateFolder();
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(std::string("showValidateFolder||") + c.shown, gui->calls.back());
        EXPECT_NE(std::string::npos, printed.find(std::string("Default max errors: ") + c.shown));
    }
    // What a validation was started with is shown the next time, not the
    // setting (no rules here, so the start itself fails).
    writeSettings("[error_handling]\nmax_errors=3\n");
    auto app = makeApplication();
    app->showValidateFolder();
    EXPECT_EQ("showValidateFolder||3", gui->calls.back());
    testing::internal::CaptureStdout();
    // The folder and the limit of 7 are kept even though the start fails for lack of rules, so the
    // next screen shows them in place of the 3 from the settings.
    app->startValidation("/carpeta/x", 7, false, PartialValidationOptions());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(
        "showMessage|Error|No fue posible abrir el archivo xml de validaciones. Reiniciar el "
        "programa puede resolver este problema.|3|1",
        gui->calls.back());
    testing::internal::CaptureStdout();
    app->showValidateFolder();
    EXPECT_EQ(std::string::npos,
              testing::internal::GetCapturedStdout().find("Default max errors"));
    EXPECT_EQ("showValidateFolder|/carpeta/x|7", gui->calls.back());
    EXPECT_EQ(nullptr, app->getValidator());
}

TEST_F(ApplicationValidationTest, ValidationIsSavedBeforeItsResultsShow) {
    storeRules(exampleRules());
    // Outputs of an earlier run and submission, and an old certificate.
    fs::create_directories(dataFile("tmp"));
    for (const char* name : {"info", "validation_out.xml", "validaciones.xml",
                             "preparacion_envio.log", "test_server_response.html",
                             "Informe_Financiero.xlsx", "tmp/viejo.pem"}) {
        ASSERT_TRUE(Util::writeFile(dataFile(name), "antes"));
    }
    ExampleFolder folder;
    auto app = makeApplication();
    testing::internal::CaptureStdout();
    app->startValidation(folder.path(), 50, false, PartialValidationOptions());
    EXPECT_EQ("showValidating", gui->calls.back());
    // Checked before waiting for the run: the old outputs must be gone by the time showValidating
    // is shown, so that an earlier run's results cannot be taken for those of this one.
    for (const char* name : {"info", "validation_out.xml", "validaciones.xml",
                             "preparacion_envio.log", "test_server_response.html",
                             "Informe_Financiero.xlsx", "tmp/viejo.pem"}) {
        EXPECT_FALSE(fs::exists(dataFile(name))) << name;
    }
    EXPECT_TRUE(fs::is_directory(dataFile("tmp")));
    ASSERT_TRUE(waitForCall("showValidationResults", 30));
    testing::internal::GetCapturedStdout();

    EXPECT_TRUE(gui->savedBeforeResults);
    EXPECT_EQ(app->getValidator(), gui->resultsShown);
    ASSERT_NE(nullptr, app->getValidator());
    // A second validator is filled from the saved output. Equal validation times tie the file to
    // this run, which a mere successful load would not.
    Validator saved;
    ASSERT_TRUE(ValidationOutput().loadValidator(saved));
    EXPECT_EQ(app->getValidator()->getValidationTime(), saved.getValidationTime());

    // Every progress line came before the results, the bar moving forward
    // within each pass and reaching its end.
    const auto& calls = gui->calls;
    const auto results = std::find(calls.begin(), calls.end(), "showValidationResults");
    std::vector<double> fractions;
    // The fraction follows the last bar, so bars in the message do no harm. A negative value, such
    // as the -1 of the closing line, marks text without progress and is left out.
    for (auto it = calls.begin(); it != results; ++it) {
        if (it->rfind("updateValidatingStatus|", 0) != 0) continue;
        const double fraction = std::stod(it->substr(it->rfind('|') + 1));
        if (fraction >= 0) fractions.push_back(fraction);
    }
    ASSERT_FALSE(fractions.empty());
    // Two passes of two steps each: 1/2 and 2/2, then the same again. Both values are exact in
    // binary, so comparing doubles for equality works.
    EXPECT_EQ((std::vector<double>{0.5, 1, 0.5, 1}), fractions);
    // This also proves that the results were shown at all, since a failed search gives end() and
    // not the position before it.
    EXPECT_EQ(calls.end() - 1, results);
    EXPECT_NE(calls.end(), std::find(calls.begin(), results,
                                     "updateValidatingStatus|-- Validacion terminada -- |-1"));

    // The folder is free again: a second run goes.
    gui->calls.clear();
    testing::internal::CaptureStdout();
    app->startValidation(folder.path(), 50, false, PartialValidationOptions());
    EXPECT_EQ("showValidating", gui->calls.back());
    ASSERT_TRUE(waitForCall("showValidationResults", 30));
    testing::internal::GetCapturedStdout();
}

TEST_F(ApplicationValidationTest, BusyDataFolderIsRefused) {
    storeRules(exampleRules());
    ExampleFolder folder;
    auto app = makeApplication();
    const std::string busy =
        std::string("showMessage|Error|") + DataFolderLock::kBusyMessage + "|3|1";
    {
        // Another program's run holds the folder.
        DataFolderLock other(dataDir());
        // The inner block matters: its end destroys the lock and so frees the folder for the
        // second half.
        ASSERT_TRUE(other.tryLock());
        // errores.csv is among the files cleanDataDirectory() deletes. Its text must survive here,
        // so a refused start may not clean the folder first.
        ASSERT_TRUE(Util::writeFile(dataFile("errores.csv"), "de la otra"));
        app->startValidation(folder.path(), 50, false, PartialValidationOptions());
        EXPECT_EQ(busy, gui->calls.back());
        EXPECT_EQ("de la otra", fileText(dataFile("errores.csv")));
        EXPECT_EQ(nullptr, app->getValidator());
    }
    // Our own run still going: the tree it uses is not replaced.
    testing::internal::CaptureStdout();
    app->startValidation(folder.path(), 50, false, PartialValidationOptions());
    // The pointer is kept to see that the second start leaves the object in place. No wait
    // separates the two starts, so the first run is still open.
    Validator* running = app->getValidator();
    ASSERT_NE(nullptr, running);
    app->startValidation(folder.path(), 50, false, PartialValidationOptions());
    EXPECT_EQ(running, app->getValidator());
    ASSERT_TRUE(waitForCall("showValidationResults", 30));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(1u, gui->callsTo("showValidating").size());
    // The refusal must be the very next call after showValidating, ahead of the progress lines,
    // because the second start was made before any waiting.
    EXPECT_EQ(busy, *(std::find(gui->calls.begin(), gui->calls.end(), "showValidating") + 1));
}

TEST_F(ApplicationValidationTest, DefectiveRulesDoNotStartAValidation) {
    storeRules(exampleRules(
        {{"<nombre>afiliados.txt</nombre>", "<nombre>../a&amp;b.txt</nombre>"}}));
    auto app = makeApplication();
    testing::internal::CaptureStdout();
    app->startValidation("/tmp", 50, false, PartialValidationOptions());
    testing::internal::GetCapturedStdout();
    const std::string shown = gui->calls.back();
    EXPECT_EQ(0u, shown.rfind("showMessage|Error en archivo de validaciones|", 0)) << shown;
    // The ampersand of the name is an entity in the rules and must be one again in the dialog, not
    // the raw character.
    EXPECT_NE(std::string::npos, shown.find("../a&amp;b.txt")) << shown;
    EXPECT_EQ(std::string::npos, shown.find("../a&b.txt")) << shown;
    EXPECT_EQ(nullptr, app->getValidator());
    // The folder is not left locked.
    DataFolderLock other(dataDir());
    EXPECT_TRUE(other.tryLock());
}

TEST_F(ApplicationValidationTest, CleaningGoesOnPastAFileThatCannotGo) {
    fs::create_directories(dataFile("tmp"));
    // A link to itself: asking what it is fails, so deleting it throws.
    fs::create_symlink("errores.csv", dataFile("errores.csv"));
    // The target is relative to the link's own folder, so this one points to itself inside tmp, as
    // errores.csv does in the data folder.
    fs::create_symlink("bucle", dataFile("tmp/bucle"));
    ASSERT_TRUE(Util::writeFile(dataFile("info"), "x"));
    ASSERT_TRUE(Util::writeFile(dataFile("validation_out.xml"), "x"));
    auto app = makeApplication();
    testing::internal::CaptureStdout();
    app->cleanDataDirectory();
    const std::string printed = testing::internal::GetCapturedStdout();
    // The failure is reported with the full path and does not leave cleanDataDirectory() as an
    // exception, so the files that can be deleted still go.
    EXPECT_NE(std::string::npos, printed.find("No se pudo eliminar " + dataFile("errores.csv")))
        << printed;
    EXPECT_FALSE(fs::exists(dataFile("info")));
    EXPECT_FALSE(fs::exists(dataFile("validation_out.xml")));
}

TEST_F(ApplicationValidationTest, DriveRootIsTheFileSystemRoot) {
    testing::internal::CaptureStdout();
    EXPECT_EQ("/", Application::getInitialDriveRoot());
    EXPECT_EQ("ini = " + startDirectory() + "\n", testing::internal::GetCapturedStdout());
}

}  // namespace
