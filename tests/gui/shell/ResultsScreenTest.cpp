// The results screen in the real main window: its title, user and period,
// the sentence and the "Enviar" button for each kind of outcome, its pages,
// the questions before leaving it, the errors export with its save dialog,
// and sending a validated folder to the upload queue, on trees from real
// runs whose financial report is checked.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "EngineRun.h"
#include "ExampleFolders.h"
#include "ReportFixtures.h"
#include "ShellSupport.h"
#include "StoredReply.h"
#include "TempDir.h"
#include "ValidationOutput.h"
#include "Validator.h"

namespace {

namespace fs = std::filesystem;
using namespace reportfixtures;

const char* const kSendQuestion =
    "La aplicación enviará los archivos al servidor central. ¿Desea continuar?";
const char* const kRevalidateQuestion =
    "Se descartarán los resultados de la actual validación. ¿Desea continuar?";
const char* const kHistoryTitle = "Última validación realizada";
const char* const kQueued =
    "Los archivos han sido preparados para ser enviados (debe estar funcionando el servicio de "
    "envío para que lleguen a su destino)";

bool contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The result of the read is dropped, so a file that cannot be read does not fail here. A test
// comparing two files should first make sure that one of them has text.
std::string fileText(const std::string& path) {
    std::string text;
    Util::readFile(path, text);
    return text;
}

// Trees come from ran() or from a test's own EngineRun, without a login, and showResults() places
// them in the main window. The window is given a plain pointer to the tree, so the tests hold each
// run until runProgram has returned.
class ResultsScreenTest : public ShellTest {
protected:
    void SetUp() override {
        // The base fixture goes first, and the start files are then put into its start directory.
        ShellTest::SetUp();
        installStartFiles(startDirectory());
    }

    // A run of the example rules with the report `informe`, their table
    // kept when `tables`, the example data and an unsigned report.
    static std::unique_ptr<EngineRun> ran(
        const char* afiliados, bool tables = false,
        const PartialValidationOptions& options = PartialValidationOptions(),
        const EngineRun::Changes& changes = {}) {
        // The report has to be in the folder before the example is run, since it is one of the
        // files validated. Left unsigned, it brings a non-blocking error into each full run of
        // otherwise good data.
        auto run = std::make_unique<EngineRun>(rules(section(kReconciliations), tables, changes));
        writeReport(*run);
        // EXPECT and not ASSERT, because a function that returns a value cannot use the fatal
        // form. A failed run is therefore still returned, and the test goes on with it.
        EXPECT_NE(example::runExample(*run, afiliados, example::kSucursales, options), nullptr);
        return run;
    }

    // Places the results of `validator` and waits for them.
    void showResults(GuiDriver& ui, Validator* validator) {
        // The result of the wait is not checked: if the screen never appears, it is the caller's
        // own checks on its widgets that fail.
        ui.onGui([&] { gui->showValidationResults(validator); });
        ui.waitForWidget("labelStatus");
    }
    // The texts of the tab labels of the files' notebook.
    static std::vector<std::string> pageTitles(GuiDriver& ui) {
        return ui.onGui([] {
            std::vector<std::string> titles;
            auto* notebook = static_cast<Gtk::Notebook*>(GuiDriver::findWidget("notebookFiles"));
            for (int page = 0; page < notebook->get_n_pages(); ++page) {
                // A tab label may hold several labels, and the last one is taken as the title. A
                // tab without labels gives "", which keeps the list in step with the page numbers.
                const std::vector<std::string> texts =
                    GuiDriver::labelTexts(*notebook->get_tab_label(*notebook->get_nth_page(page)));
                titles.push_back(texts.empty() ? "" : texts.back());
            }
            return titles;
        });
    }

    // Opens the history window with `open` (which runs until the window is
    // closed) and returns its sentence, after checking what history mode
    // takes away; closes it with its "Cerrar" button.
    static std::string historySentence(GuiDriver& ui, const std::function<void()>& open,
                                       const std::string& shot = "") {
        // Started without waiting: `open` returns only when the window closes, so a plain onGui
        // would block here and never reach the click on "buttonClose".
        std::shared_future<void> done = ui.startOnGui(open);
        // The empty text differs from every sentence the tests expect, so a window that never
        // opened fails at the caller's comparison.
        if (!ui.waitForWindow(kHistoryTitle)) return "";
        std::string sentence = ui.labelText("labelStatus");
        // A past validation can only be looked at: sending, exporting its errors and validating
        // again are all switched off.
        for (const char* button : {"buttonSend", "buttonGetErrors", "buttonRevalidate"})
            EXPECT_FALSE(ui.isSensitive(button)) << button;
        if (!shot.empty()) ui.screenshot(shot);
        ui.click("buttonClose");
        EXPECT_TRUE(ui.waitForWindowGone(kHistoryTitle));
        // Closing the window must also let `open` return. The callers' lambdas refer to their
        // local variables, so the call should be over before this function is.
        EXPECT_EQ(done.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        return sentence;
    }

    // Null when the dialog does not open or is not a file chooser, which callers check before use.
    // The pointer belongs to that one dialog, so it is fetched again for each export.
    static Gtk::FileChooser* openErrorsDialog(GuiDriver& ui) {
        ui.click("buttonGetErrors");
        if (!ui.waitForWindow("Guardar como")) return nullptr;
        return ui.onGui(
            [] { return dynamic_cast<Gtk::FileChooser*>(GuiDriver::findWindow("Guardar como")); });
    }
    // Leaves the proposed name alone when `name` is empty, which is how the first export checks
    // the default.
    static void saveAs(GuiDriver& ui, Gtk::FileChooser* chooser, const std::string& folder,
                       const std::string& name = "") {
        ui.onGui([&] {
            chooser->set_current_folder(folder);
            if (!name.empty()) chooser->set_current_name(name);
        });
        // GTK changes the folder asynchronously. Accepting before the chooser reports the new one
        // could save into the folder it showed before.
        ui.waitUntil([&] { return ui.onGui([&] { return chooser->get_current_folder(); }) == folder; },
                     "la carpeta elegida");
        ui.answerDialog("Guardar como", Gtk::RESPONSE_ACCEPT);
    }
};

TEST_F(ResultsScreenTest, TheTitleCutsALongFolderInTheMiddleAndEveryFileHasItsPage) {
    // A folder path of 101 characters.
    TempDir probe("tarnel-run");
    const size_t base = probe.path().size() + 1;
    // "carpeta-" is 8 characters and "Z" is 1, hence the 9. With a base of 31, for example, 61 x's
    // give a name of 70, and 31 + 70 = 101.
    const std::string name = "carpeta-" + std::string(101 - base - 9, 'x') + "Z";
    EngineRun run(rules(section(kReconciliations), false), name);
    writeReport(run);
    ASSERT_NE(example::runExample(run, example::kAfiliados), nullptr);
    const std::string folder = run.folder();
    // The name's length rests on how EngineRun builds its path, so the sum is checked before the
    // title is compared.
    ASSERT_EQ(folder.size(), 101u);
    runProgram([&](GuiDriver& ui) {
        showResults(ui, run.tree());
        const std::string title = ui.labelText("labelResults");
        // The title keeps the first 50 characters and the last 50. Of 101, only the one at index
        // 50 gives way to the dots, so this is the shortest path that loses anything. Searching
        // back from position 0 makes this a prefix test, which leaves the varying date out.
        EXPECT_EQ(title.rfind("Resultados (carpeta: " + folder.substr(0, 50) + "..." +
                                  folder.substr(51) + ", fecha: ",
                              0),
                  0u)
            << title;
        EXPECT_EQ(title.back(), ')');
        // The user is blank because nobody has logged in; SendingTest sees the same line with a
        // name. The trailing spaces are part of the text.
        EXPECT_EQ(ui.labelText("labelInfo"), "Usuario:  - Periodo actual: 07/2024     ");
        // Two data files, the report; no statistical tables in these rules.
        EXPECT_EQ(pageTitles(ui),
                  (std::vector<std::string>{"AFI_202407", "SUC_202407", "Informe Financiero"}));
        const GuiDriver::Geometry g = ui.windowGeometry(kMainTitle);
        // A long title must not push the window beyond its size.
        EXPECT_EQ(g.width, 1000);
        EXPECT_EQ(g.height, 700);
        // The first file opens on its format page.
        EXPECT_TRUE(ui.waitForWidget("notebookValidations"));
        ui.screenshot("resultados");
        // Another file page opens on the kind last looked at.
        ui.onGui([] {
            auto* notebook = static_cast<Gtk::Notebook*>(GuiDriver::findWidget("notebookFiles"));
            // Page 2 is the financial report, after the two data files. The click goes to the tab
            // label itself, as a user's would, instead of setting the page from code.
            EXPECT_TRUE(GuiDriver::clickInWindow(*notebook->get_tab_label(*notebook->get_nth_page(2))));
        });
        ui.settle();
        // The Excel button shows that the report's page has really been built and is on screen.
        EXPECT_TRUE(ui.isShown("buttonExcel"));
        ui.screenshot("informe");
    });
}

TEST_F(ResultsScreenTest, EachOutcomeHasItsSentenceAndOnlySendableOnesOfferEnviar) {
    // Made before any rules, because signedRun writes its CA address into them, and kept for the
    // whole test.
    Signer signer(server);
    ASSERT_EQ(signer.error, "");
    auto signedRun = [&](const EngineRun::Changes& changes) {
        // Differs from ran() in three ways: the rules carry the CA address, they list a
        // statistical table, and sign() takes the place of writeReport. With the signature in
        // order, the same data gives no error.
        auto run = std::make_unique<EngineRun>(
            rules(section(kReconciliations, false, signer.caUrl), true, changes));
        EXPECT_EQ(signer.sign(*run), "");
        EXPECT_NE(example::runExample(*run, example::kAfiliados), nullptr);
        return run;
    };
    // Changes only the state of the deadline in the rules. The two cases run with it have the same
    // data as the two sendable ones, so the deadline alone decides the button.
    const EngineRun::Changes inactive = {{"estado_plazo=\"activo\"", "estado_plazo=\"inactivo\""}};
    // Owns its run, so the tree shown stays alive as long as the list. Growing the vector moves
    // the pointers and leaves the trees where they are.
    struct Case {
        std::unique_ptr<EngineRun> run;
        bool sendable;
        std::string sentence;
    };
    std::vector<Case> cases;
    // Nothing chosen to check: no finding at all, and still no sending.
    cases.push_back({ran(example::kAfiliados, false,
                         PartialValidationOptions(true, false, false, false, false, false)),
                     false, "Se realizó una validación parcial. No es posible enviar los archivos."});
    // Blocking errors are tried with the deadline active, so the refusal can only come from the
    // errors.
    cases.push_back({ran(example::kRuleFaults), false,
                     "Hay errores bloqueantes que impiden el envío de los archivos"});
    // The unsigned report's optional signature is a non-blocking error.
    cases.push_back({ran(example::kAfiliados, false, PartialValidationOptions(), inactive), false,
                     "Los archivos contienen errores que no impiden su envío, sin embargo, se ha "
                     "deshabilitado el envío pues no hay un plazo activo"});
    cases.push_back({signedRun(inactive), false,
                     "Los archivos no contienen errores y podrían ser enviados, sin embargo, se "
                     "ha deshabilitado el envío pues no hay un plazo activo"});
    // The same unsigned report as in the inactive case, now with an active deadline: its
    // non-blocking error is mentioned but does not stop the sending.
    cases.push_back({ran(example::kAfiliados), true,
                     "Los archivos contienen errores pero pueden ser enviados"});
    // Has to stay last, because the check after the loop reads the pages of whichever tree was
    // shown last, and needs one with a statistical table.
    cases.push_back({signedRun({}), true, "Los archivos no contienen errores y pueden ser enviados"});
    // With no findings at all, this tree would pass for a clean one. The screen must recognise it
    // as partial by the options it was run with.
    Validator* partial = cases[0].run->tree();
    ASSERT_NE(partial, nullptr);
    EXPECT_FALSE(partial->hasErrors() || partial->hasNonBlockingErrors() || partial->hasWarnings());

    runProgram([&](GuiDriver& ui) {
        // All the cases go through one running program, so each result has to replace what the one
        // before left. The step from the fourth to the fifth also shows that a disabled "Enviar"
        // is enabled again.
        for (size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(cases[i].sentence);
            showResults(ui, cases[i].run->tree());
            EXPECT_EQ(ui.labelText("labelStatus"), cases[i].sentence);
            EXPECT_EQ(ui.isSensitive("buttonSend"), cases[i].sendable);
            EXPECT_TRUE(ui.isSensitive("buttonRevalidate"));
            EXPECT_TRUE(ui.isSensitive("buttonGetErrors"));
            ui.screenshot("caso-" + std::to_string(i));
        }
        // The rules of the signed runs list a statistical table: its page
        // comes last.
        EXPECT_EQ(pageTitles(ui).back(), "Cuadros estadísticos");
    });
}

TEST_F(ResultsScreenTest, ValidatingAgainAsksFirstAndGoesToTheFolderScreenOnlyOnYes) {
    auto run = ran(example::kAfiliados);
    runProgram([&](GuiDriver& ui) {
        showResults(ui, run->tree());
        // The console is the witness here: asking for the folder screen prints its default of 50
        // errors, so that line must be absent after No and present after Yes.
        testing::internal::CaptureStdout();
        ui.click("buttonRevalidate");
        ASSERT_TRUE(ui.waitForWindow("Confirmación"));
        EXPECT_TRUE(contains(ui.windowLabels("Confirmación"), kRevalidateQuestion));
        ui.screenshot("pregunta");
        ui.answerDialog("Confirmación", Gtk::RESPONSE_NO);
        // Lets the pending events run first, since a line that is missing means nothing while the
        // answer is still being handled.
        ui.settle();
        EXPECT_TRUE(ui.isShown("labelStatus"));
        EXPECT_EQ(testing::internal::GetCapturedStdout().find("Default max errors"),
                  std::string::npos);

        // A fresh capture, so that what is found below was printed after Yes. Only one can be open
        // at a time, and the first ended when its text was read.
        testing::internal::CaptureStdout();
        ui.click("buttonRevalidate");
        ui.answerDialog("Confirmación", Gtk::RESPONSE_YES);
        ui.settle();
        const std::string console = testing::internal::GetCapturedStdout();
        // The tabs' listeners are removed on the way out of the results.
        EXPECT_NE(console.find("[removeListenersFromTabs] called\n"), std::string::npos);
        // The controller was asked for the folder screen.
        EXPECT_NE(console.find("Default max errors: 50\n"), std::string::npos) << console;
    });
}

TEST_F(ResultsScreenTest, TheErrorsExportCopiesTheRunsListWhereTheUserSays) {
    auto run = ran(example::kRuleFaults);
    const std::string source = run->tree()->getFileSetValidator()->getErrorsCsvPath();
    // Without this, a missing list and a missing copy would both read as empty and compare equal
    // below.
    ASSERT_FALSE(fileText(source).empty());
    TempDir target("tarnel-errores");
    runProgram([&](GuiDriver& ui) {
        showResults(ui, run->tree());
        testing::internal::CaptureStdout();
        Gtk::FileChooser* chooser = openErrorsDialog(ui);
        ASSERT_NE(chooser, nullptr);
        ui.onGui([&] {
            std::vector<std::string> names;
            for (const Gtk::FileFilter* filter : chooser->list_filters())
                names.push_back(filter->get_name());
            EXPECT_EQ(names, (std::vector<std::string>{"Archivo separado por comas", "All"}));
            EXPECT_TRUE(chooser->get_do_overwrite_confirmation());
        });
        // The proposed name is looked for in the dialog's entries, where the user sees it, so the
        // check does not depend on how the chooser stores it.
        EXPECT_TRUE(ui.waitUntil(
            [&] {
                for (Gtk::Widget* widget :
                     GuiDriver::descendants(*GuiDriver::findWindow("Guardar como")))
                    if (auto* entry = dynamic_cast<Gtk::Entry*>(widget))
                        if (entry->get_text() == "errores.csv") return true;
                return false;
            },
            "el nombre propuesto"));
        ui.screenshot("dialogo");
        // No name is given, so the copy must land under the proposed "errores.csv".
        saveAs(ui, chooser, target.path());
        ASSERT_TRUE(ui.waitForWindow("Ok"));
        EXPECT_TRUE(contains(ui.windowLabels("Ok"), "Listado de errores descargado exitosamente."));
        ui.screenshot("descargado");
        ui.answerDialog("Ok", Gtk::RESPONSE_OK);
        const std::string console = testing::internal::GetCapturedStdout();
        EXPECT_NE(console.find("Selected file=" + target.file("errores.csv") + "\n"),
                  std::string::npos);
        EXPECT_NE(console.find("Origin file=" + source + "\n"), std::string::npos);
        // The export is a plain copy, so both files must match byte for byte.
        EXPECT_EQ(fileText(target.file("errores.csv")), fileText(source));

        // A name without extension gets ".xls"; when that file exists the
        // user is asked before it is replaced.
        chooser = openErrorsDialog(ui);
        ASSERT_NE(chooser, nullptr);
        saveAs(ui, chooser, target.path(), "listado");
        ui.answerDialog("Ok", Gtk::RESPONSE_OK);
        // Only the name changes: the content is still the same list, whatever the extension.
        EXPECT_EQ(fileText(target.file("listado.xls")), fileText(source));
        // The text has to differ from the list, or a copy made in spite of No would go unnoticed.
        target.write("listado.xls", "anterior");
        chooser = openErrorsDialog(ui);
        ASSERT_NE(chooser, nullptr);
        saveAs(ui, chooser, target.path(), "listado");
        // The chooser's own overwrite question goes by the name typed, "listado", and no file has
        // that name. The question about "listado.xls" has to come from the program, once it has
        // added the extension.
        ASSERT_TRUE(ui.waitForWindow("Reemplazar archivo"));
        EXPECT_TRUE(contains(ui.windowLabels("Reemplazar archivo"),
                             "Ya existe un archivo llamado \"listado.xls\". ¿Desea reemplazarlo?"));
        ui.answerDialog("Reemplazar archivo", Gtk::RESPONSE_NO);
        ui.settle();
        EXPECT_EQ(fileText(target.file("listado.xls")), "anterior");

        // The run's list is gone.
        fs::remove(source);
        chooser = openErrorsDialog(ui);
        ASSERT_NE(chooser, nullptr);
        saveAs(ui, chooser, target.path(), "otro.csv");
        ASSERT_TRUE(ui.waitForWindow("Error"));
        EXPECT_TRUE(contains(ui.windowLabels("Error"),
                             "No fue posible obtener una copia de la planilla de datos. Repetir "
                             "la validación puede resolver el problema."));
        ui.answerDialog("Error", Gtk::RESPONSE_OK);
        // A failed copy must not leave an empty or partial file under the chosen name.
        EXPECT_FALSE(fs::exists(target.file("otro.csv")));
    });
}

// Sending, from the login to the queued package, as a person does it.
class SendingTest : public ResultsScreenTest {
protected:
    void SetUp() override {
        ResultsScreenTest::SetUp();
        // Both queue folders are temporary and both addresses lead to the test's own server, so
        // nothing goes outside. The settings are written here, before runProgram starts the
        // program that reads them.
        writeSettings("[uploads]\npending_dir=" + pending.path() + "\nsent_dir=" + sent.path() +
                      "\ntarget_url=" + server.url("/upload") +
                      "\nchunk_size=1048576\ncompression_log_url=" +
                      server.url("/log_compresion") + "\n" + upToDate());
        // The rules go into the data folder under the start directory, and are the same ones the
        // other tests use with an unsigned report.
        ASSERT_TRUE(storeReply(startDirectory() + "/data/vinfo",
                               rules(section(kReconciliations), false)));
        folder.write("afiliados.txt", example::kAfiliados);
        folder.write("sucursales.txt", example::kSucursales);
        folder.write(kReportName, report());
    }

    // Logs in as "usuario" and validates the folder to its results.
    void loginAndValidate(GuiDriver& ui) {
        // The fatal checks in this helper end only the helper; a test that calls it goes on and
        // fails at its own next check.
        ui.typeText("entryUser", "usuario");
        ui.typeText("entryPassword", "clave123");
        ui.click("buttonEnter");
        // Up to date, the login ends in the modules of its catalogue.
        ASSERT_TRUE(ui.waitForWidget("buttonVARSA", 10000)) << "el ingreso";
        testing::internal::CaptureStdout();
        ui.onGui([&] {
            // Called directly on the controller with a limit of 50 errors, which skips the folder
            // screen. The validation is still running when the call returns, hence the long wait
            // below.
            app->startValidation(folder.path(), 50, false, PartialValidationOptions());
        });
        const bool shown = ui.waitUntil(
            [&] {
                Gtk::Widget* status = GuiDriver::findWidget("labelStatus");
                // Being found is not enough: the label must be on screen, because a widget can
                // exist before its window shows it.
                return status != nullptr && status->is_mapped();
            },
            "los resultados", 30000);
        testing::internal::GetCapturedStdout();
        // Checked only after the capture has ended, so that a failure here does not leave the
        // console captured for the tests that follow.
        ASSERT_TRUE(shown);
    }

    // Answers "Enviar" with Yes and follows the bar until the outcome's
    // dialog titled `title`; the fractions seen on the way.
    std::vector<double> send(GuiDriver& ui, const std::string& title) {
        testing::internal::CaptureStdout();
        ui.click("buttonSend");
        EXPECT_TRUE(ui.waitForWindow("Confirmación"));
        EXPECT_TRUE(contains(ui.windowLabels("Confirmación"), kSendQuestion));
        ui.answerDialog("Confirmación", Gtk::RESPONSE_YES);
        EXPECT_TRUE(ui.waitForWidget("progressbarStatus"));
        std::vector<double> fractions;
        // A limit for a preparation that never ends. The loop then stops without the dialog, and
        // the caller's wait for that window reports it.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        bool ended = false;
        while (!ended && std::chrono::steady_clock::now() < end) {
            // The dialog is looked for before the bar is read. On the last round the fraction is
            // therefore taken after the outcome appeared, so the list ends with the bar's final
            // value; the other order could miss the last step.
            ended = ui.onGui([&] { return GuiDriver::findWindow(title) != nullptr; });
            const double fraction = ui.onGui([] {
                return static_cast<Gtk::ProgressBar*>(GuiDriver::findWidget("progressbarStatus"))
                    ->get_fraction();
            });
            // Keeps only changes: a bar read as 0, 0, 0.5, 0.5, 1 gives 0, 0.5, 1.
            if (fractions.empty() || fractions.back() != fraction) fractions.push_back(fraction);
            // Short enough to catch the steps in between. The sleep is on the test's thread, so
            // the GUI loop stays free to move the bar.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        testing::internal::GetCapturedStdout();
        return fractions;
    }

    // Members, so the folders exist before SetUp writes their paths into the settings.
    TempDir pending{"tarnel-pending"};
    TempDir sent{"tarnel-sent"};
    TempDir folder{"tarnel-carpeta"};
};

TEST_F(SendingTest, EnviarQueuesThePackageWithTheBarAdvancingAndMarksTheValidationAsSent) {
    runProgram([&](GuiDriver& ui) {
        loginAndValidate(ui);
        EXPECT_EQ(ui.labelText("labelInfo"), "Usuario: usuario - Periodo actual: 07/2024     ");
        // The report in the folder is unsigned, so the validation ends with a non-blocking error
        // and can still be sent.
        EXPECT_EQ(ui.labelText("labelStatus"),
                  "Los archivos contienen errores pero pueden ser enviados");
        ASSERT_TRUE(ui.isSensitive("buttonSend"));
        ui.screenshot("antes");

        const std::vector<double> fractions = send(ui, "Info");
        ASSERT_TRUE(ui.waitForWindow("Info"));
        EXPECT_TRUE(contains(ui.windowLabels("Info"), kQueued));
        ui.screenshot("encolado");
        // The bar moved through the steps to the end, the loop never stalled.
        ASSERT_FALSE(fractions.empty());
        EXPECT_EQ(fractions.back(), 1.0);
        // A value strictly between the ends shows that the bar advanced during the work instead of
        // jumping from empty to full.
        EXPECT_TRUE(std::any_of(fractions.begin(), fractions.end(),
                                [](double f) { return f > 0.0 && f < 1.0; }));
        // The preparation must not hold up the main loop, or the bar could not be redrawn while it
        // runs.
        EXPECT_LT(ui.longestStall().count(), 1000);
        ui.answerDialog("Info", Gtk::RESPONSE_CLOSE);
        EXPECT_TRUE(ui.waitUntil([&] { return ui.isSensitive("buttonGoToMenu"); }, "el menú"));

        size_t metas = 0;
        for (const auto& entry : fs::directory_iterator(pending.path()))
            metas += entry.path().extension() == ".meta";
        // One package leaves one description in the pending folder; a second would mean that it
        // was queued twice.
        EXPECT_EQ(metas, 1u);
        EXPECT_TRUE(ui.onGui([&] { return app->getValidator()->isSendingStarted(); }));
        // The mark must reach the saved validation too, since the history is opened through
        // loadLastResults and not from the tree on screen.
        EXPECT_EQ(historySentence(ui, [&] { app->loadLastResults(); }, "historial"),
                  "Archivos en proceso de envío");
    });
}

TEST_F(SendingTest, AFailedPreparationLeavesTheValidationUnmarked) {
    runProgram([&](GuiDriver& ui) {
        loginAndValidate(ui);
        // A data file changes after the validation.
        folder.write("sucursales.txt", "1;Centro;13\n2;Norte;2\n3;Sur;5\n");
        // The fractions are ignored here: how far the bar gets before a failure is not fixed.
        send(ui, "Error");
        ASSERT_TRUE(ui.waitForWindow("Error"));
        EXPECT_TRUE(contains(ui.windowLabels("Error"), "Falló primera revisión de integridad"));
        ui.answerDialog("Error", Gtk::RESPONSE_CLOSE);
        // The mark may be set only once the package is queued. Set earlier, it would make the
        // history say that sending is under way for files that never left.
        EXPECT_FALSE(ui.onGui([&] { return app->getValidator()->isSendingStarted(); }));
        EXPECT_EQ(historySentence(ui, [&] { app->loadLastResults(); }),
                  "Archivos sin errores bloqueantes, pero aún no enviados a la Superintendencia");
    });
}

TEST_F(ResultsScreenTest, TheHistoryWindowTellsTheSavedStateAndLeavesTheSavedFileAlone) {
    auto partial = ran(example::kAfiliados, false,
                       PartialValidationOptions(true, true, false, false, false, true));
    auto blocking = ran(example::kRuleFaults);
    auto clean = ran(example::kAfiliados);
    auto sending = ran(example::kAfiliados);
    sending->tree()->setSendingStarted();
    // Sending had started on a partial one too: the partial sentence wins.
    partial->tree()->setSendingStarted();
    // Holds plain pointers: the four runs above own the trees and must outlive this table.
    const struct {
        Validator* validator;
        const char* sentence;
    } cases[] = {
        {partial->tree(), "Se realizó una validación parcial. No es posible enviar los archivos."},
        {sending->tree(), "Archivos en proceso de envío"},
        {blocking->tree(),
         "Archivos presentan errores bloqueantes que impiden su envío a la Superintendencia"},
        {clean->tree(),
         "Archivos sin errores bloqueantes, pero aún no enviados a la Superintendencia"}};
    // Saved before the program starts. It is what loadLastResults opens at the end, and the file
    // that showing the other three must not overwrite.
    ASSERT_TRUE(ValidationOutput().saveValidator(*clean->tree()));
    const std::string savedFile = ValidationOutput::savedValidatorPath();
    const std::string before = fileText(savedFile);
    runProgram([&](GuiDriver& ui) {
        for (const auto& c : cases) {
            // Passes the tree directly to the window, so the sentence comes from that tree and not
            // from the saved file.
            EXPECT_EQ(historySentence(ui, [&] { gui->showHistory(c.validator); },
                                      c.validator == sending->tree() ? "enviando" : ""),
                      c.sentence);
        }
        // As the menu opens it: the saved validation, and the window's own
        // size and help.
        std::shared_future<void> done = ui.startOnGui([&] { app->loadLastResults(); });
        ASSERT_TRUE(ui.waitForWindow(kHistoryTitle));
        const GuiDriver::Geometry g = ui.windowGeometry(kHistoryTitle);
        EXPECT_EQ(g.width, 1000);
        EXPECT_EQ(g.height, 700);
        // These are the pages of the clean run, rebuilt from the saved file.
        EXPECT_EQ(pageTitles(ui),
                  (std::vector<std::string>{"AFI_202407", "SUC_202407", "Informe Financiero"}));
        // The window manager's close button hides it as well.
        ui.closeWindow(kHistoryTitle);
        EXPECT_TRUE(ui.waitForWindowGone(kHistoryTitle));
        // Closing from the title bar has to end the waiting call just as the button does, or the
        // GUI thread would stay inside it.
        EXPECT_EQ(done.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        EXPECT_EQ(fileText(savedFile), before);
    });
    // Compared again after the program has ended, so that a write made while quitting would be
    // noticed too.
    EXPECT_EQ(fileText(savedFile), before);
}

}  // namespace
