// The menus the controller places after the login: the main menu with the
// states of its history and transfer buttons, the module chooser and the
// period chooser, used by clicking.

#include <gtkmm/radiobutton.h>

#include "QueueFiles.h"
#include "ShellSupport.h"
#include "StoredReply.h"
#include "TempDir.h"
#include "XdgOpenStub.h"

namespace {

// Places menus by calling the gui directly, then clicks their buttons and checks which panel,
// window or help page follows. What the menus offer depends on files: the settings, the saved
// validation, the stored catalogue and the queue in the pending folder, so the tests write these
// before showing the menu or clicking the button concerned. SetUp points the settings at an empty
// pending folder. The last test goes through a real login instead, so that the catalogue and the
// rules come from the test server.
class MenusTest : public ShellTest {
protected:
    void SetUp() override {
        // The base fixture is set up first, and the settings this class needs are written after
        // it.
        ShellTest::SetUp();
        writeSettings(settings(pending.path()) + upToDate());
    }
    // The text ends inside [help], so whatever is appended must open a section of its own, as the
    // "[updates]" in the last test does. The folder is a parameter so that a test can name one
    // that does not exist.
    static std::string settings(const std::string& pendingDir) {
        return "[uploads]\npending_dir=" + pendingDir +
               "\n[help]\nurl_quick_help=https://ayuda.example/[help-id]\n"
               "documento_validaciones=https://ayuda.example/resumen.xls\n";
    }

    static std::string tooltip(GuiDriver& ui, const std::string& name) {
        return ui.onGui([&] {
            Gtk::Widget* widget = GuiDriver::findWidget(name);
            // "?" marks a missing widget. An empty string would look the same as a widget without
            // a tooltip, which one test expects.
            return widget != nullptr ? widget->get_tooltip_text().raw() : std::string("?");
        });
    }
    static bool exists(GuiDriver& ui, const std::string& name) {
        // Tells whether the widget is there at all; isShown is used where its visibility matters.
        return ui.onGui([&] { return GuiDriver::findWidget(name) != nullptr; });
    }
    static std::string header(GuiDriver& ui) {
        return ui.onGui([] {
            // The cast is unchecked, so a screen with imageHeader must be in place. Only the file
            // name is returned, which keeps the start directory out of the comparison.
            auto* image = static_cast<Gtk::Image*>(GuiDriver::findWidget("imageHeader"));
            return std::filesystem::path(image->property_file().get_value().raw())
                .filename()
                .string();
        });
    }
    // The period buttons, top to bottom.
    static std::vector<Gtk::RadioButton*> periodButtons() {
        // Call this inside onGui, as it walks live widgets. The pointers hold only for the chooser
        // on screen, and a refused period brings a new one, so callers ask again rather than keep
        // them.
        std::vector<Gtk::RadioButton*> buttons;
        // The descendants include other widgets besides the buttons; the dynamic_cast lets only
        // radio buttons through.
        for (Gtk::Widget* widget :
             GuiDriver::descendants(*GuiDriver::findWidget("buttonboxOptions")))
            if (auto* radio = dynamic_cast<Gtk::RadioButton*>(widget)) buttons.push_back(radio);
        return buttons;
    }

    TempDir pending{"tarnel-pendientes"};
};

// The catalogue the test server sends: module "1" with two periods, "2"
// with one.
std::string catalogue() {
    std::string xml;
    Util::readFile(std::string(TARNEL_TEST_DATA) + "/login/catalogo.xml", xml);
    return xml;
}

// Module "2" sits between the options of module "1", so a chooser that failed to filter by module,
// or that changed the order, would show it.
const std::vector<ReportingOption> kCatalogue = {
    ReportingOption("1", "VARSA", "10", "201505", "Mayo"),
    ReportingOption("2", "OTRO", "20", "201505", "Mayo otro"),
    ReportingOption("1", "VARSA", "11", "201506", "Junio"),
    ReportingOption("1", "VARSA", "12", "201507", "Julio"),
};

TEST_F(MenusTest, WithNothingSavedNorQueuedHistoryAndTransfersAreOffAndThereIsNoWayBack) {
    XdgOpenStub browser;
    runProgram([&](GuiDriver& ui) {
        // The argument decides about the way back: with false there is no buttonBack at all, with
        // true it is shown.
        ui.onGui([&] { gui->showMenu(false); });
        ASSERT_TRUE(ui.waitForWidget("buttonValidate"));
        EXPECT_TRUE(ui.isSensitive("buttonValidate"));
        // Off because no data/ser_valid was saved; the transfers button is off because the pending
        // folder is empty.
        EXPECT_FALSE(ui.isSensitive("buttonHistory"));
        EXPECT_FALSE(ui.isSensitive("buttonFileTransfers"));
        EXPECT_EQ(tooltip(ui, "buttonFileTransfers"), "No hay archivos pendientes");
        EXPECT_TRUE(ui.isSensitive("buttonClose"));
        EXPECT_FALSE(exists(ui, "buttonBack"));
        EXPECT_EQ(header(ui), "top_chico2.png");
        ui.click("iconDocument");
        // The document address is opened as written, while the help address gets the menu's own
        // id, "menu".
        EXPECT_EQ(browser.nextCall(), "1|https://ayuda.example/resumen.xls|");
        ui.click("iconHelp");
        EXPECT_EQ(browser.nextCall(), "1|https://ayuda.example/menu|");
        const GuiDriver::Geometry g = ui.windowGeometry(kMainTitle);
        EXPECT_EQ(g.width, 550);
        EXPECT_EQ(g.height, 440);
        ui.screenshot("menu-sin-nada");

        // A pending folder that is not there is an empty queue too.
        writeSettings(settings(pending.file("no-existe")));
        // The menu is placed again so that its buttons are set up after the settings changed.
        ui.onGui([&] { gui->showMenu(false); });
        EXPECT_FALSE(ui.isSensitive("buttonFileTransfers"));
        EXPECT_EQ(tooltip(ui, "buttonFileTransfers"), "No hay archivos pendientes");

        // Another screen covers the document icon again.
        ui.onGui([&] { gui->showLogin("", "", true); });
        ui.click("iconDocument");
        // A short wait for a call that must not come.
        EXPECT_EQ(browser.nextCall(300), "");

        // The login panel has replaced the menu, so the menu must return before its close button
        // can be clicked.
        ui.onGui([&] { gui->showMenu(false); });
        ui.click("buttonClose");
        EXPECT_TRUE(ui.waitForWindowGone(kMainTitle));
    });
}

TEST_F(MenusTest, ASavedValidationAndAQueuedEntryMakeTheirButtonsWork) {
    // The file's presence is enough to turn the history button on. Its content is unreadable on
    // purpose, so that clicking the button brings the error message checked below.
    ASSERT_TRUE(Util::writeFile(startDirectory() + "/data/ser_valid", "no es una validación"));
    // Written before the program runs, so the queue already has one entry when the menu is placed.
    ASSERT_TRUE(writeQueueEntry(pending.path(), queueId(1), "envio.7z", {{10, 0}}, 1));
    runProgram([&](GuiDriver& ui) {
        ui.onGui([&] { gui->showMenu(true); });
        ASSERT_TRUE(ui.waitForWidget("buttonBack"));
        EXPECT_TRUE(ui.isShown("buttonBack"));
        EXPECT_TRUE(ui.isSensitive("buttonHistory"));
        EXPECT_TRUE(ui.isSensitive("buttonFileTransfers"));
        // With something queued, the explanation "No hay archivos pendientes" is gone.
        EXPECT_EQ(tooltip(ui, "buttonFileTransfers"), "");
        ui.screenshot("menu-completo");

        // The saved validation cannot be read: the controller says so.
        ui.click("buttonHistory");
        ASSERT_TRUE(ui.waitForWindow("Error"));
        const std::vector<std::string> labels = ui.windowLabels("Error");
        // The message is searched for among all the labels, since the dialog may hold others and
        // their order is not part of the test.
        EXPECT_NE(std::find(labels.begin(), labels.end(),
                            "No fue posible cargar los datos de la última actualización"),
                  labels.end());
        ui.answerDialog("Error", Gtk::RESPONSE_CLOSE);

        ui.click("buttonFileTransfers");
        ASSERT_TRUE(ui.waitForWindow("Transferencias de archivos"));
        // The row may arrive after the window opens, so the list is polled rather than read once.
        EXPECT_TRUE(ui.waitUntil(
            [&] {
                auto* view = static_cast<Gtk::TreeView*>(GuiDriver::findWidget("treeviewTransfers"));
                return view->get_model()->children().size() == 1;
            },
            "la entrada en la lista"));
        ui.click("buttonCloseTransfers");
        ASSERT_TRUE(ui.waitForWindowGone("Transferencias de archivos"));

        ui.click("buttonValidate");
        EXPECT_TRUE(ui.waitForWidget("entryFolder"));

        // Back to the periods: without a stored catalogue the controller
        // has none to offer.
        ui.onGui([&] { gui->showMenu(true); });
        // Capture starts after the menu is placed, so the text examined below comes from the click
        // on buttonBack and what follows it.
        testing::internal::CaptureStdout();
        ui.click("buttonBack");
        // The click ends on the login panel with a notice instead of an empty period chooser.
        EXPECT_TRUE(ui.waitUntil(
            [&] {
                return ui.labelText("labelLogin") ==
                       "No hay opciones de reporteo. Contacte al administrador del sistema.";
            },
            "el panel de ingreso"));
        EXPECT_NE(testing::internal::GetCapturedStdout().find("back\n"), std::string::npos);
    });
}

TEST_F(MenusTest, TheModuleButtonNeedsAnOptionOfModuleOne) {
    runProgram([&](GuiDriver& ui) {
        ui.onGui([&] {
            // Puts text on the message line so that the empty labelMessage checked below proves
            // the modules menu cleared it.
            gui->setMessage("un aviso anterior");
            gui->showModulesMenu({ReportingOption("2", "OTRO", "20", "201505", "Mayo")},
                                 "Elija un módulo");
        });
        ASSERT_TRUE(ui.waitForWidget("buttonVARSA"));
        // The one option offered belongs to module "2", so the button for module "1" has nothing
        // behind it.
        EXPECT_FALSE(ui.isSensitive("buttonVARSA"));
        EXPECT_EQ(ui.labelText("labelStatus"), "Elija un módulo");
        EXPECT_EQ(ui.labelText("labelMessage"), "");
        const GuiDriver::Geometry g = ui.windowGeometry(kMainTitle);
        EXPECT_EQ(g.width, 550);
        // 25 pixels taller than the 440 of the login panel and the main menu.
        EXPECT_EQ(g.height, 465);
        ui.screenshot("modulos-sin-varsa");

        ui.onGui([&] { gui->showModulesMenu(kCatalogue, ""); });
        EXPECT_TRUE(ui.isSensitive("buttonVARSA"));
        ui.screenshot("modulos");
        XdgOpenStub browser;
        ui.click("iconHelp");
        EXPECT_EQ(browser.nextCall(), "1|https://ayuda.example/modules-menu|");

        // VARSA offers the periods of module "1" of the stored catalogue.
        ASSERT_TRUE(storeReply(startDirectory() + "/data/rinfo", catalogue()));
        // The periods come from the stored file and not from the list given to showModulesMenu:
        // kCatalogue has three for module "1", the stored catalogue two, and two buttons appear.
        ui.click("buttonVARSA");
        EXPECT_TRUE(ui.waitForWidget("buttonAccept"));
        EXPECT_EQ(ui.onGui([] { return periodButtons().size(); }), 2u);
    });
}

TEST_F(MenusTest, ThePeriodChooserListsTheModulesPeriodsWithTheFirstSelected) {
    runProgram([&](GuiDriver& ui) {
        testing::internal::CaptureStdout();
        // Of the four options, the three with module "1" remain, in the order of the list.
        ui.onGui([&] { gui->showValidationOptions("1", "Elija el periodo", kCatalogue); });
        ASSERT_TRUE(ui.waitForWidget("buttonAccept"));
        EXPECT_NE(testing::internal::GetCapturedStdout().find("setReportingOptions\n"),
                  std::string::npos);
        EXPECT_EQ(ui.labelText("labelStatus"), "Elija el periodo");
        // Labels and states are copied into plain values in one GUI call, so the comparison can be
        // made outside it.
        const std::vector<std::pair<std::string, bool>> shown = ui.onGui([] {
            std::vector<std::pair<std::string, bool>> result;
            for (Gtk::RadioButton* radio : periodButtons())
                result.emplace_back(radio->get_label().raw(), radio->get_active());
            return result;
        });
        // Each label joins the period's name to its split code: "Mayo" and "201505" give "Mayo
        // 2015/05". The first one starts out selected.
        const std::vector<std::pair<std::string, bool>> expected = {
            {"Mayo 2015/05", true}, {"Junio 2015/06", false}, {"Julio 2015/07", false}};
        EXPECT_EQ(shown, expected);
        ui.screenshot("periodos");
    });
}

TEST_F(MenusTest, AcceptAsksForTheRulesOfTheClickedPeriodAndTheMenuFollows) {
    // Up to date, the login ends in the modules menu of the served catalogue.
    writeSettings(settings(pending.path()) + "[updates]\nurl=" +
                  server.url("/actualizacion/version") + "\n");
    runProgram([&](GuiDriver& ui) {
        ui.typeText("entryUser", "usuario");
        ui.typeText("entryPassword", "clave123");
        ui.click("buttonEnter");
        // Up to date, the catalogue's two modules are offered; module "1"
        // has the periods July and June 2024.
        ASSERT_TRUE(ui.waitForWidget("buttonVARSA", 10000));
        ui.click("buttonVARSA");
        ASSERT_TRUE(ui.waitForWidget("buttonAccept"));
        // Counted once the login and version requests are over, so that the rules request can be
        // told apart from them.
        const std::size_t before = server.requestLog().size();

        // June: the server's rules are July's, so the period is refused.
        server.setFaults(R"([{"path": "/login", "kind": "delay", "seconds": 1}])");
        // Index 1 is June, because the served catalogue lists July first. The button is looked up
        // on the GUI side and handed to click as a plain widget.
        ui.click(ui.onGui([] { return static_cast<Gtk::Widget*>(periodButtons()[1]); }));
        EXPECT_TRUE(ui.onGui([] { return periodButtons()[1]->get_active(); }));
        ui.click("buttonAccept");
        // The one-second delay set on /login keeps this waiting state on screen long enough to be
        // read.
        EXPECT_EQ(ui.labelText("labelStatus"), "Contactándose con servidor...");
        EXPECT_FALSE(ui.isSensitive("buttonAccept"));
        ASSERT_TRUE(ui.waitForWindow("Error", 10000));
        ui.answerDialog("Error", Gtk::RESPONSE_CLOSE);
        // Closing the error is not enough: the chooser has to be usable again before its status
        // line is read and Accept is clicked a second time.
        ASSERT_TRUE(ui.waitUntil([&] { return ui.isSensitive("buttonAccept"); },
                                 "la vuelta al selector"));
        EXPECT_NE(ui.labelText("labelStatus").find("Fecha de periodo no corresponde"),
                  std::string::npos);
        const std::vector<std::string> log = server.requestLog();
        // Exactly one request for one click. It also makes log.back() below the rules request and
        // not something left from the login.
        ASSERT_EQ(log.size(), before + 1);
        EXPECT_NE(log.back().find("\"obtener_validaciones\""), std::string::npos) << log.back();
        EXPECT_NE(log.back().find("[\"id_modulo\", \"1\"]"), std::string::npos) << log.back();
        // 344 is the id sent for June; the accepted request further down carries 345, for July.
        EXPECT_NE(log.back().find("[\"id_periodo\", \"344\"]"), std::string::npos) << log.back();

        // July, selected by default on the new chooser: its rules fit.
        server.clearFaults();
        // No period is clicked this time, so the id sent shows which one the new chooser selects
        // by itself.
        ui.click("buttonAccept");
        EXPECT_TRUE(ui.waitForWidget("buttonValidate", 10000));
        EXPECT_TRUE(ui.isShown("buttonBack"));
        EXPECT_NE(server.requestLog().back().find("[\"id_periodo\", \"345\"]"),
                  std::string::npos);
    });
}

}  // namespace
