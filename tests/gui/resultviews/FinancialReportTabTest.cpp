// The financial report's page through the X server, on trees from real
// runs whose report passes its schema: the findings that stop the check
// alone, the four reconciliation tables, the signature section, and the
// "Obtener Excel" export with its save dialog answered by clicking.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "EngineRun.h"
#include "ExampleFolders.h"
#include "ReportFixtures.h"
#include "ResultViewSupport.h"
#include "TabInformeFinanciero.h"
#include "TempDir.h"
#include "TestServer.h"
#include "ValInformeFinanciero.h"

namespace {

namespace fs = std::filesystem;
using namespace reportfixtures;

// Validates a financial report in a real run, builds its page in a window and reads or clicks the
// widgets as a user would. A test writes the report first, then runs the validation, and hands the
// result to showPage with a script. Scripts read widgets inside onGui, while clicks, waits and
// dialog answers are called on the driver directly. The export also depends on files under the
// start directory, which SetUp installs anew before each test.
const char* const kTitle = "Informe";
const char* const kGreen = "#669933";
const char* const kWarning = "<span color=\"#F6B111\">Advertencia</span>: ";
const char* const kSections[] = {"Cuadratura de archivos", "Cuadratura entre elementos",
                                 "Validación de provisiones", "Cuadratura de montos totales",
                                 "Firma electrónica"};

std::string coloured(const std::string& text, const std::string& colour) {
    return "<span color=\"" + colour + "\">" + text + "</span>";
}

std::string fileText(const std::string& path) {
    std::string text;
    Util::readFile(path, text);
    return text;
}

class FinancialReportTabTest : public ::testing::Test {
protected:
    // The toolkit has to be started before the first widget is made, and once for the whole suite
    // is enough.
    static void SetUpTestSuite() { GuiDriver::startToolkit(); }
    void SetUp() override {
        // Installed for each test and not once, because one of them deletes the workbook template
        // from this directory.
        installStartFiles(startDirectory());
        // Kept short: the file-size limit of one test must not cut it.
        std::error_code ignored;
        // The overload with an error code does not throw, so a list that was never written does
        // not stop the test.
        fs::remove(startDirectory() + "/xdg-data/recently-used.xbel", ignored);
    }

    // A run of the example rules with `informe` over `afiliados` and the
    // example branches; the report is written first by the caller.
    ValInformeFinanciero* runWith(const std::string& afiliados) {
        FileSetValidator* fileSet =
            example::runExample(run, afiliados.c_str(), example::kSucursales);
        // A run that did not take place gives null here; showPage turns that into a test failure
        // instead of building a page from it.
        return fileSet == nullptr ? nullptr : fileSet->getInformeFinanciero();
    }

    // The page of `report` in a window of its own while `script` runs.
    void showPage(ValInformeFinanciero* report,
                  const std::function<void(GuiDriver&, Gtk::Widget&)>& script) {
        // A failed ASSERT returns from showPage alone. The script is then never run, but the test
        // goes on with the line after its call.
        ASSERT_NE(report, nullptr);
        Gtk::Window window;
        window.set_title(kTitle);
        window.set_default_size(1000, 700);
        // The TabInformeFinanciero object is a temporary that is gone at the end of this line, yet
        // the page is clicked long afterwards. Nothing the page's handlers use may therefore live
        // in that object.
        Gtk::ScrolledWindow* page = TabInformeFinanciero().build(*report);
        window.add(*page);
        // The script, the window and the page are reached by reference, so they have to stay alive
        // until runWindow returns. An ASSERT that fails inside a script ends that script only.
        GuiDriver::runWindow(window, [&](GuiDriver& ui) {
            ASSERT_TRUE(ui.waitForWindow(kTitle));
            script(ui, *page);
        });
    }

    static std::vector<std::string> frameTitles(Gtk::Widget& page) {
        std::vector<std::string> titles;
        // Frames without a label are passed over, so the list holds just the titled sections, in
        // the order widgetsOf finds them.
        for (Gtk::Frame* frame : widgetsOf<Gtk::Frame>(page))
            if (!frame->get_label().empty()) titles.push_back(frame->get_label());
        return titles;
    }
    static std::string signatureStatus(GuiDriver& ui) {
        return ui.onGui([] {
            // get_label returns the text with its markup, which lets the tests check the colour as
            // well as the words. The cast is unchecked: the label must exist, so pages without a
            // signature section are tested with findWidget instead.
            return static_cast<Gtk::Label*>(GuiDriver::findWidget("labelSignatureStatus"))
                ->get_label()
                .raw();
        });
    }

    // Clicks "Obtener Excel" and waits for the save dialog.
    static Gtk::FileChooser* openSaveDialog(GuiDriver& ui) {
        ui.click("buttonExcel");
        if (!ui.waitForWindow("Guardar como")) return nullptr;
        // FileChooser is an interface that the dialog implements beside being a window, hence the
        // dynamic cast. The result is null if the dialog never came up or is no file chooser, and
        // callers assert on it before use.
        return ui.onGui(
            [] { return dynamic_cast<Gtk::FileChooser*>(GuiDriver::findWindow("Guardar como")); });
    }
    // Moves the shown save dialog to `folder` and clicks its save button.
    static void saveIn(GuiDriver& ui, Gtk::FileChooser* chooser, const std::string& folder) {
        ui.onGui([&] { chooser->set_current_folder(folder); });
        // The chooser may take up a new folder later than the call that sets it. Without this wait
        // the save button could be clicked while the dialog still points to the former folder.
        ui.waitUntil([&] { return chooser->get_current_folder() == folder; }, "la carpeta elegida");
        ui.answerDialog("Guardar como", Gtk::RESPONSE_ACCEPT);
    }

    // These rules leave the signature optional, so an unsigned report gets a warning and can still
    // be exported. Tests that need other rules make a run of their own.
    EngineRun run{rules(section(kReconciliations))};
};

TEST_F(FinancialReportTabTest, FindingsThatStopTheCheckShowAloneInBoldWithOutsideTextAsWritten) {
    // The report names another entity, with characters markup would take.
    SampleReport sample;
    sample.layout = 2;
    // Written as XML entities because it goes into the report's text as it stands; the parser
    // turns it into A&B<1>, which is what the message must show.
    sample.entity = "A&amp;B&lt;1&gt;";
    run.write(kReportName, sample.xml());
    run.write(kTableName, kTable);
    showPage(runWith(example::kAfiliados), [&](GuiDriver& ui, Gtk::Widget& page) {
        ui.onGui([&] {
            // A single frame in place of the five sections: once a finding stops the check, there
            // are no reconciliations to show.
            EXPECT_EQ(frameTitles(page), std::vector<std::string>{"Informe Financiero"});
            Gtk::Table& rows = tableOf(*sectionOf(page, "Informe Financiero"));
            const std::string message = textAt(rows, 0, 0);
            EXPECT_NE(message.find("Código de entidad en xml (A&B<1>) no corresponde al valor "
                                   "esperado 10"),
                      std::string::npos)
                << message;
            // textAt above gives the words as the user sees them, markupAt the label's source.
            // Together they show that the bold is markup while the entity's own < and & were
            // escaped.
            EXPECT_EQ(markupAt(rows, 0, 0).substr(0, 3), "<b>");
            EXPECT_EQ(GuiDriver::findWidget("buttonExcel"), nullptr);
            EXPECT_EQ(GuiDriver::findWidget("labelSignatureStatus"), nullptr);
        });
        ui.screenshot("hallazgos");
    });
}

TEST_F(FinancialReportTabTest, AReconciliationErrorShowsEveryTableColouredAndNoButton) {
    // The program sums 1500 where the report says 1200; the other kinds
    // agree, with a negative total and a zero.
    writeReport(run, {{"ZONA_A/TOTAL_A", "1200"},
                      {"ZONA_C/TOTAL_C", "-1234567"},
                      {"ZONA_C/C1", "-1234567"}});
    ValInformeFinanciero* report =
        runWith("12345678-5;Ana;1;20240105;1000\n11111111-1;Luis;2;20240110;500\n");
    // The amounts of the two rows add up to 1000 + 500 = 1500 against the 1200 of TOTAL_A. TOTAL_C
    // and C1 were both set to -1234567, so that pair still agrees and stays green.
    showPage(report, [&](GuiDriver& ui, Gtk::Widget& page) {
        ui.onGui([&] {
            EXPECT_EQ(frameTitles(page),
                      std::vector<std::string>(std::begin(kSections), std::end(kSections)));
            // One reconciliation that fails is enough to withhold the export, although the other
            // three tables agree.
            EXPECT_EQ(GuiDriver::findWidget("buttonExcel"), nullptr);

            Gtk::Table& files = tableOf(*sectionOf(page, kSections[0]));
            EXPECT_EQ(markupAt(files, 3, 0), "<b>Según informe</b>");
            EXPECT_EQ(markupAt(files, 4, 0), "<b>Según programa</b>");
            EXPECT_EQ(textAt(files, 0, 1), "./TOTAL_A");
            EXPECT_EQ(textAt(files, 1, 1), "AFI");
            auto* description = dynamic_cast<Gtk::Label*>(cellAt(files, 2, 1));
            ASSERT_NE(description, nullptr);
            // A long description is cut with an ellipsis at a width of 20 characters so that it
            // does not stretch the table; the tooltip keeps the whole text.
            EXPECT_EQ(description->get_ellipsize(), Pango::ELLIPSIZE_END);
            EXPECT_EQ(description->get_width_chars(), 20);
            EXPECT_EQ(description->get_tooltip_text(), "Montos de los afiliados del periodo");
            EXPECT_EQ(markupAt(files, 3, 1), coloured("1.200", "red"));
            // This row is the program's side. Its 1500 is greater than the report's 1200, so the
            // word stands where the amount would be, and the sum itself is not shown.
            EXPECT_EQ(markupAt(files, 4, 1), coloured("[mayor que informe financiero]", "red"));

            Gtk::Table& elements = tableOf(*sectionOf(page, kSections[1]));
            EXPECT_EQ(textAt(elements, 0, 1), "./TOTAL_C");
            // The two sides of this table are in rows 1 and 3. As they agree, both show the amount
            // in green, with the minus sign ahead of the grouped digits.
            EXPECT_EQ(markupAt(elements, 1, 1), coloured("-1.234.567", kGreen));
            EXPECT_EQ(markupAt(elements, 3, 1), coloured("-1.234.567", kGreen));

            Gtk::Table& fixed = tableOf(*sectionOf(page, kSections[2]));
            EXPECT_EQ(markupAt(fixed, 2, 0), "<b>Según información Dravan</b>");
            EXPECT_EQ(markupAt(fixed, 1, 1), coloured("0", kGreen));
            EXPECT_EQ(markupAt(fixed, 2, 1), coloured("0", kGreen));

            Gtk::Table& totals = tableOf(*sectionOf(page, kSections[3]));
            EXPECT_EQ(markupAt(totals, 0, 0), "<b>Descripcion</b>");
            EXPECT_EQ(textAt(totals, 0, 1), "Montos contra sucursales");
            // The totals table has no amounts to colour: it answers with "si" or "no" whether the
            // condition holds.
            EXPECT_EQ(markupAt(totals, 1, 1), coloured("si", kGreen));

            // No signature, and the rules make it optional.
            EXPECT_EQ(signatureStatus(ui), std::string(kWarning) +
                                               "no se encontró firma (es opcional)");
            // The expiry label exists even without a certificate and is then empty, so the page
            // keeps the same widgets in both cases.
            EXPECT_EQ(ui.labelText("labelSignatureExpiry"), "");
            auto* expander = static_cast<Gtk::Expander*>(GuiDriver::findWidget("expanderSignatureLog"));
            EXPECT_EQ(expander->get_label(), "Bitácora de validación de firma");
            EXPECT_FALSE(expander->get_expanded());
        });
        ui.screenshot("cuadraturas");
    });
}

TEST_F(FinancialReportTabTest, ChecksOverAFileWithFormatErrorsAskForThemToBeMended) {
    // The report itself is left as it comes; what spoils the comparison is the text "mil" where
    // the file of affiliates needs an amount.
    writeReport(run);
    // An amount that is no number.
    ValInformeFinanciero* report = runWith("12345678-5;Ana;1;20240105;mil\n");
    showPage(report, [&](GuiDriver& ui, Gtk::Widget& page) {
        ui.onGui([&] {
            const std::string mend = coloured("[Debe corregir los errores de formato]", "red");
            Gtk::Table& files = tableOf(*sectionOf(page, kSections[0]));
            EXPECT_EQ(markupAt(files, 3, 1), mend);
            guint right = 0;
            // How far a cell reaches is a property of its place in the table, not of the label, so
            // it is asked of the container. The call takes a variable argument list: right must be
            // a guint and the list must end in nullptr.
            gtk_container_child_get(GTK_CONTAINER(files.gobj()), cellAt(files, 3, 1)->gobj(),
                                    "right-attach", &right, nullptr);
            // The right edge is exclusive: a cell that starts at column 3 and ends at 5 covers
            // columns 3 and 4.
            EXPECT_EQ(right, 5u);  // over both value columns
            EXPECT_EQ(markupAt(tableOf(*sectionOf(page, kSections[3])), 1, 1), mend);
            EXPECT_EQ(GuiDriver::findWidget("buttonExcel"), nullptr);
        });
        ui.screenshot("errores-formato");
    });
}

TEST_F(FinancialReportTabTest, AMissingMandatorySignatureIsARedErrorAndBlocksTheWorkbook) {
    // The second argument of section makes the signature mandatory. The rules are fixed when the
    // run is made, so the fixture's run cannot serve here and the report is written into this one.
    EngineRun mandatory(rules(section(kReconciliations, true)));
    writeReport(mandatory);
    FileSetValidator* fileSet = example::runExample(mandatory, example::kAfiliados);
    ASSERT_NE(fileSet, nullptr);
    showPage(fileSet->getInformeFinanciero(), [&](GuiDriver& ui, Gtk::Widget&) {
        // The same lack of a signature is a warning with "(es opcional)" under the fixture's rules
        // and a red error under these.
        EXPECT_EQ(signatureStatus(ui), "<span color=\"red\">Error</span>: no se encontró firma");
        EXPECT_FALSE(ui.onGui([] { return GuiDriver::findWidget("buttonExcel") != nullptr; }));
        ui.screenshot("firma-obligatoria");
    });
}

TEST_F(FinancialReportTabTest, ASignedReportWithACertificateAboutToExpireShowsItsDaysLeft) {
    // Declared before the signer and the run, so it is destroyed after both; the signer is built
    // on it, and its port is above 0 once it is listening.
    TestServer server;
    ASSERT_GT(server.port(), 0);
    Signer signer(server, 10);
    ASSERT_EQ(signer.error, "");
    // The rules carry the signer's CA address, so the signer has to be ready before they are
    // written. An empty error text from it, and later from sign, means success.
    EngineRun signedRun(rules(section(kReconciliations, false, signer.caUrl)));
    ASSERT_EQ(signer.sign(signedRun), "");
    FileSetValidator* fileSet = example::runExample(signedRun, example::kAfiliados);
    ASSERT_NE(fileSet, nullptr);
    ValInformeFinanciero* report = fileSet->getInformeFinanciero();
    // A reference into the tree of signedRun, read again inside the script; it holds as long as
    // that run does.
    const XmlDigitalSignature& check = report->getFirmaElectronica().getXmlDigitalSignature();
    // These two are conditions of the test, not its subject: without a valid signature whose
    // certificate is flagged as expiring, the labels below would say something else. The log is
    // printed to tell why a check failed.
    ASSERT_TRUE(check.isValid()) << check.getLog();
    ASSERT_TRUE(check.isCertificateExpiring());
    showPage(report, [&](GuiDriver& ui, Gtk::Widget&) {
        // rfind from position 0 is a test of the beginning: the status must start with the green
        // "Ok", whatever follows it.
        EXPECT_EQ(signatureStatus(ui).rfind(coloured("Ok", kGreen) + ": ", 0), 0u)
            << signatureStatus(ui);
        // The expected days are worked out from the check's own seconds, since they depend on when
        // the test runs. The division drops the part of a day: 863999 seconds are 9 days, not 10.
        EXPECT_EQ(ui.onGui([] {
                      return static_cast<Gtk::Label*>(
                                 GuiDriver::findWidget("labelSignatureExpiry"))
                          ->get_label()
                          .raw();
                  }),
                  std::string(kWarning) + "el certificado expirará en " +
                      std::to_string(check.getSecondsToExpiry() / 86400) + " días");
        EXPECT_TRUE(ui.isShown("buttonExcel"));
        // The log opens with the expander.
        ui.click("expanderSignatureLog");
        // The text view is shown once the expander is open, so it is waited for before its text is
        // read.
        EXPECT_TRUE(ui.waitForWidget("textviewSignatureLog"));
        EXPECT_EQ(ui.onGui([] {
                      return static_cast<Gtk::TextView*>(
                                 GuiDriver::findWidget("textviewSignatureLog"))
                          ->get_buffer()
                          ->get_text()
                          .raw();
                  }),
                  check.getLog());
        ui.screenshot("certificado-por-expirar");
    });
}

TEST_F(FinancialReportTabTest, ObtenerExcelSavesTheWorkbookWhereTheUserSaysAndCancelSavesNothing) {
    // -42 goes into one element of the report so that it can be looked for later in a known cell
    // of the workbook, E54.
    writeReport(run, {{"ZONA_C/C9/C95", "-42"}});
    ValInformeFinanciero* report = runWith(example::kAfiliados);
    TempDir target("tarnel-excel");
    // A folder of its own for the cancelled save, so that finding it empty proves something; the
    // first one already holds a workbook by then.
    TempDir other("tarnel-excel-otra");
    showPage(report, [&](GuiDriver& ui, Gtk::Widget&) {
        ui.screenshot("boton");
        // The capture has to start before the click, because the path of the report and the chosen
        // file are printed on the way from the button to the save.
        testing::internal::CaptureStdout();
        Gtk::FileChooser* chooser = openSaveDialog(ui);
        ASSERT_NE(chooser, nullptr);
        ui.onGui([&] {
            EXPECT_EQ(chooser->get_action(), Gtk::FILE_CHOOSER_ACTION_SAVE);
            // This setting is what brings up the question before an existing file is replaced, on
            // which ACopyCutShortKeepsTheOldFileAndSaysSo relies.
            EXPECT_TRUE(chooser->get_do_overwrite_confirmation());
            std::vector<std::string> names;
            for (const Gtk::FileFilter* filter : chooser->list_filters())
                names.push_back(filter->get_name());
            EXPECT_EQ(names, (std::vector<std::string>{"Planilla Excel", "All"}));
            EXPECT_EQ(chooser->get_filter()->get_name(), "Planilla Excel");
            // The proposed name as the workbook was written.
            auto* entry = dynamic_cast<Gtk::Entry*>(
                widgetsOf<Gtk::Entry>(*GuiDriver::findWindow("Guardar como")).at(0));
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->get_text(), "Informe_Financiero.xlsx");
        });
        ui.screenshot("dialogo");
        saveIn(ui, chooser, target.path());
        const std::string saved = target.file("Informe_Financiero.xlsx");
        ASSERT_TRUE(ui.waitUntil([&] { return fs::exists(saved); }, "el libro guardado"));
        // The file may exist before the handler is done with it. Letting the window settle first
        // makes sure that the console text and the bytes compared below are complete.
        ui.settle();
        const std::string console = testing::internal::GetCapturedStdout();
        EXPECT_NE(console.find("Abrir informe financiero " + report->getXmlFilePath() + "\n"),
                  std::string::npos);
        EXPECT_NE(console.find("Selected file=" + saved + "\n"), std::string::npos);
        // No message on success.
        EXPECT_EQ(ui.onGui([] { return GuiDriver::findWindow("Error"); }), nullptr);
        // The copy is the workbook of the data folder, byte for byte.
        EXPECT_EQ(fileText(saved), fileText(startDirectory() + "/data/Informe_Financiero.xlsx"));

        std::string cells;
        std::uint32_t exitCode = 1;
        // A separate program reads the saved workbook, so the cells are not judged by the code
        // that wrote them. exitCode starts at 1 and has to be set to 0 for the test to pass.
        ASSERT_TRUE(Util::execute({TARNEL_PYTHON,
                                   std::string(TARNEL_SOURCE_DIR) + "/tests/output/read_workbook.py",
                                   saved},
                                  true, &cells, &exitCode));
        ASSERT_EQ(exitCode, 0u) << cells;
        // Each line read gives the cell, its type, its number format and its value. "int" matters
        // here: an amount stored as text would look the same but could not be added up.
        EXPECT_NE(cells.find("\tG9\tint\t#,##0;-#,##0\t155\n"), std::string::npos) << cells;
        EXPECT_NE(cells.find("\tC6\tstr\t@\tCaja Norte\n"), std::string::npos) << cells;
        EXPECT_NE(cells.find("\tF6\tstr\t@\t7/2024\n"), std::string::npos) << cells;
        EXPECT_NE(cells.find("\tE54\tint\t#,##0;-#,##0\t-42\n"), std::string::npos) << cells;

        // Cancelled: nothing written, nothing said.
        chooser = openSaveDialog(ui);
        ASSERT_NE(chooser, nullptr);
        ui.onGui([&] { chooser->set_current_folder(other.path()); });
        ui.answerDialog("Guardar como", Gtk::RESPONSE_CANCEL);
        ASSERT_TRUE(ui.waitForWindowGone("Guardar como"));
        ui.settle();
        // The dialog was moved to this folder before it was cancelled, so a workbook saved in
        // spite of the cancel would be found here.
        EXPECT_TRUE(fs::is_empty(other.path()));
        EXPECT_EQ(ui.onGui([] { return GuiDriver::findWindow("Error"); }), nullptr);
    });
}

TEST_F(FinancialReportTabTest, ACopyCutShortKeepsTheOldFileAndSaysSo) {
    writeReport(run);
    ValInformeFinanciero* report = runWith(example::kAfiliados);
    TempDir target("tarnel-excel");
    // The file has the name the dialog proposes, so saving in this folder raises the question
    // about replacing it, and its text shows later whether it was touched.
    const std::string old = target.write("Informe_Financiero.xlsx", "el libro de ayer");
    showPage(report, [&](GuiDriver& ui, Gtk::Widget&) {
        Gtk::FileChooser* chooser = openSaveDialog(ui);
        ASSERT_NE(chooser, nullptr);
        saveIn(ui, chooser, target.path());
        // The dialog asks before replacing; meanwhile the files this process
        // writes are limited to 4 KiB (root ignores folder permissions, not
        // this limit): the workbook's copy (6 KB) is cut short, the file
        // dialog's short list of recent files is not.
        struct sigaction ignore {};
        // By default this signal ends the process that writes past its file-size limit. Ignored,
        // it lets the write fail with an error that the page can report.
        ignore.sa_handler = SIG_IGN;
        struct sigaction before {};
        sigaction(SIGXFSZ, &ignore, &before);
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        // Only the soft limit is lowered. The hard one is kept, since without privileges a process
        // cannot raise it again and the old value could not be restored.
        small.rlim_cur = 4096;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        // The question has no window title, so it is found by the file name in its text. The limit
        // is set after the save dialog was answered and before this answer, which is what starts
        // the copy.
        ui.answerUntitledDialog("Informe_Financiero.xlsx", Gtk::RESPONSE_ACCEPT);
        ASSERT_TRUE(ui.waitForWindow("Error"));
        // The limit goes back first and the signal after it, so no write meets the small limit
        // with the default action in force. Both come before the screenshot, whose file might not
        // fit in 4 KiB.
        setrlimit(RLIMIT_FSIZE, &saved);
        sigaction(SIGXFSZ, &before, nullptr);
        EXPECT_TRUE(contains(ui.windowLabels("Error"),
                             "No fue posible reemplazar el archivo. Elija otra ubicación."));
        ui.screenshot("reemplazo");
        ui.answerDialog("Error", Gtk::RESPONSE_OK);
        // The failed copy must leave the earlier workbook whole: neither emptied nor half
        // overwritten.
        EXPECT_EQ(fileText(old), "el libro de ayer");
        size_t entries = 0;
        for (const auto& entry : fs::directory_iterator(target.path())) {
            (void)entry;
            ++entries;
        }
        EXPECT_EQ(entries, 1u);  // no temporary file left
    });
}

TEST_F(FinancialReportTabTest, AMissingTemplateAndAnAmountThatIsNoIntegerAreShownAsErrors) {
    writeReport(run);
    ValInformeFinanciero* report = runWith(example::kAfiliados);
    // Removed after the run, so the validation is not affected and the export alone has to deal
    // with the lack of it. SetUp puts it back for the next test.
    fs::remove(startDirectory() + "/informe_financiero/2/Informe_Financiero.xlsx");
    showPage(report, [&](GuiDriver& ui, Gtk::Widget&) {
        ui.click("buttonExcel");
        ASSERT_TRUE(ui.waitForWindow("Error"));
        EXPECT_TRUE(contains(ui.windowLabels("Error"),
                             "No fue posible generar el informe financiero en formato Excel: no "
                             "se encontró la plantilla."));
        ui.answerDialog("Error", Gtk::RESPONSE_OK);
        // The second error has the same title, so the first window must be gone, or the next wait
        // would be met by the old dialog.
        ASSERT_TRUE(ui.waitForWindowGone("Error"));

        // The report changed after the run.
        installStartFiles(startDirectory());
        // The template is back in place, so the amount is the one thing left to fail. The tree
        // still holds the values of the run, which shows that the export reads the report's file
        // again at the click.
        run.write(kReportName, reportfixtures::report({{"ZONA_A/TOTAL_A", "12abc"}}));
        ui.click("buttonExcel");
        ASSERT_TRUE(ui.waitForWindow("Error"));
        EXPECT_TRUE(contains(ui.windowLabels("Error"),
                             "No fue posible generar el informe financiero en formato Excel: el "
                             "informe contiene un monto que no es un número entero."));
        ui.screenshot("monto");
        ui.answerDialog("Error", Gtk::RESPONSE_OK);
        // The workbook is made before the user is asked for a place, so a failure in making it
        // must not lead on to the save dialog.
        EXPECT_EQ(ui.onGui([] { return GuiDriver::findWindow("Guardar como"); }), nullptr);
    });
}

}  // namespace
