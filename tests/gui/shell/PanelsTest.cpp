// What the controller asks of the Gui beyond the login: the message line,
// the progress panels and their late updates, moving to a larger panel, and
// the message and question dialogs, answered or closed by clicking.

#include <gdk/gdkkeysyms.h>

#include <chrono>
#include <thread>

#include "ShellSupport.h"
#include "ValidationStatus.h"
#include "XdgOpenStub.h"

namespace {

// Calls the gui the way the controller does and checks what the panels and dialogs then show. The
// progress tests send lines both to a panel on screen and to one already replaced, directly and
// through ValidationStatus from a worker thread. Calls that return at once go through onGui; the
// dialogs block until answered, so they go through startOnGui, and the test answers them while a
// future waits for the result. Expected positions follow from the panel sizes.
class PanelsTest : public ShellTest {
protected:
    // Returns the whole text, in which each update has added a line ending in a newline. The
    // validating and the preparation panel share these widget names, so both helpers serve either
    // one, but one of them must be on screen because the casts are unchecked.
    std::string statusText(GuiDriver& ui) {
        return ui.onGui([] {
            auto* view = static_cast<Gtk::TextView*>(GuiDriver::findWidget("textviewStatus"));
            return view->get_buffer()->get_text().raw();
        });
    }
    double fraction(GuiDriver& ui) {
        return ui.onGui([] {
            return static_cast<Gtk::ProgressBar*>(GuiDriver::findWidget("progressbarStatus"))
                ->get_fraction();
        });
    }
};

TEST_F(PanelsTest, TheMessageLineShowsOutsideTextAsWrittenInBoldRed) {
    runProgram([&](GuiDriver& ui) {
        ui.onGui([&] { gui->setMessage("a<b & c"); });
        EXPECT_TRUE(ui.isShown("labelMessage"));
        EXPECT_EQ(ui.labelText("labelMessage"), "a<b & c");
        // labelText gives the text as the user reads it; get_label gives the markup behind it.
        // Outside text has to be escaped on its way in, "<" to "&lt;" and "&" to "&amp;", or Pango
        // would take it for tags and reject it.
        EXPECT_EQ(ui.onGui([] {
                      return static_cast<Gtk::Label*>(GuiDriver::findWidget("labelMessage"))
                          ->get_label()
                          .raw();
                  }),
                  "<span font_weight=\"bold\" color=\"#C60000\">a&lt;b &amp; c</span>");
        ui.onGui([&] { gui->setPeriodLabel("Plazo abierto hasta el 15 de abril"); });
        EXPECT_EQ(ui.labelText("labelPeriod"), "Plazo abierto hasta el 15 de abril");
        ui.screenshot("mensaje");
        // The login panel clears the line.
        ui.onGui([&] { gui->showLogin("", "ana", true); });
        // The second argument of showLogin fills the user entry, here with "ana".
        EXPECT_EQ(ui.labelText("labelMessage"), "");
        EXPECT_EQ(ui.entryText("entryUser"), "ana");
    });
}

TEST_F(PanelsTest, TheValidatingPanelShowsProgressAndIgnoresLateLines) {
    runProgram([&](GuiDriver& ui) {
        ui.onGui([&] { gui->showValidating(); });
        ASSERT_TRUE(ui.waitForWidget("textviewStatus"));
        ui.onGui([&] { gui->updateValidatingStatus("Leyendo A01.txt", 0.5); });
        EXPECT_DOUBLE_EQ(fraction(ui), 0.5);
        // A negative fraction adds the line but leaves the bar at 0.5. On this panel 0 is a real
        // value and empties the bar, as the "Reinicio" line shows.
        ui.onGui([&] { gui->updateValidatingStatus("Sin avance", -1); });
        EXPECT_DOUBLE_EQ(fraction(ui), 0.5);
        // Lines reach it through the validation's own channel too.
        ValidationStatus status(gui);
        std::thread worker([&] { status.post("Validando referencias", 0.75); });
        // The join only ensures that the line was posted. It reaches the panel later, from the
        // main loop, hence the wait below.
        worker.join();
        // 0.75 has an exact binary form, so comparing with == is reliable.
        EXPECT_TRUE(ui.waitUntil([&] { return fraction(ui) == 0.75; }, "la línea del trabajador"));
        EXPECT_EQ(statusText(ui), "Leyendo A01.txt\nSin avance\nValidando referencias\n");
        ui.screenshot("validando");
        ui.onGui([&] { gui->updateValidatingStatus("Reinicio", 0); });
        EXPECT_DOUBLE_EQ(fraction(ui), 0.0);

        // Another panel replaces it; a line that comes late goes nowhere.
        ui.onGui([&] { gui->showLogin("", "", true); });
        ui.onGui([&] { gui->updateValidatingStatus("tarde", 0.9); });
        status.post("más tarde", 0.95);
        // Gives the late line time to be delivered; without this the checks could run before it
        // arrives.
        ui.settle();
        EXPECT_FALSE(ui.isShown("textviewStatus"));
        EXPECT_TRUE(ui.isShown("entryUser"));
    });
}

TEST_F(PanelsTest, ThePreparationPanelGrowsKeepingItsCentreButNotPastTheTopLeftCorner) {
    runProgram([&](GuiDriver& ui) {
        const GuiDriver::Geometry small = ui.windowGeometry(kMainTitle);
        ui.onGui([&] { gui->showPrepareForSending(); });
        // The resize and the move pass through the window manager, so the geometry is read after
        // they have settled.
        ui.settle();
        GuiDriver::Geometry big = ui.windowGeometry(kMainTitle);
        EXPECT_EQ(big.width, 1000);
        EXPECT_EQ(big.height, 700);
        // Half of 1000 is 500 and half of 550 is 275, so equal sums mean the same centre. From x =
        // 365 the centre is 640, and the larger window starts at 140.
        EXPECT_EQ(big.x + 500, small.x + 275);
        EXPECT_EQ(big.y + 350, small.y + 220);

        // Goes back to the small panel so that the next call has to grow the window again, this
        // time from the corner.
        ui.onGui([&] { gui->showLogin("", "", true); });
        ui.settle();
        ui.moveWindow(kMainTitle, 10, 10);
        ui.onGui([&] { gui->showPrepareForSending(); });
        ui.settle();
        big = ui.windowGeometry(kMainTitle);
        // From (10, 10) the centre is (285, 230). Keeping it would put the corner at (-215, -120),
        // so both coordinates stop at 0.
        EXPECT_EQ(big.x, 0);
        EXPECT_EQ(big.y, 0);
        EXPECT_EQ(big.width, 1000);
    });
}

TEST_F(PanelsTest, ThePreparationPanelColoursItsBarAndOffersTheMenuOnlyAtTheEnd) {
    runProgram([&](GuiDriver& ui) {
        ui.onGui([&] { gui->showPrepareForSending(); });
        ASSERT_TRUE(ui.waitForWidget("buttonGoToMenu"));
        EXPECT_FALSE(ui.isSensitive("buttonGoToMenu"));

        testing::internal::CaptureStdout();
        ui.onGui([&] { gui->updatePrepareForSending("Comprimiendo", 0.4, "#CC0000"); });
        // Here 0 leaves the bar at 0.4, unlike on the validating panel, and the empty colour
        // leaves its colour alone.
        ui.onGui([&] { gui->updatePrepareForSending("Sin avance", 0, ""); });
        // The name is printed but is no colour, so the bar stays #CC0000.
        ui.onGui([&] { gui->updatePrepareForSending("Sin avance", -1, "no-es-un-color"); });
        ui.click("buttonGoToMenu");  // insensitive: nothing happens
        ui.settle();
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find("set color #CC0000\n"), std::string::npos);
        EXPECT_NE(printed.find("set color no-es-un-color\n"), std::string::npos);
        EXPECT_EQ(printed.find("pantalla pendiente"), std::string::npos);
        EXPECT_DOUBLE_EQ(fraction(ui), 0.4);
        EXPECT_EQ(ui.onGui([] {
                      auto* bar = GuiDriver::findWidget("progressbarStatus");
                      // GTK 2 themes paint the filled part of a progress bar with the prelight
                      // background. Its channels have 16 bits, so CC is written cccc and #CC0000
                      // reads #cccc00000000.
                      return bar->get_style()->get_bg(Gtk::STATE_PRELIGHT).to_string().raw();
                  }),
                  "#cccc00000000");
        EXPECT_EQ(statusText(ui), "Comprimiendo\nSin avance\nSin avance\n");

        // The button stays off during the updates; only this call turns it on.
        ui.onGui([&] { gui->enablePrepareForSending(); });
        EXPECT_TRUE(ui.isSensitive("buttonGoToMenu"));
        ui.screenshot("preparado");
        ui.click("buttonGoToMenu");
        EXPECT_TRUE(ui.waitForWidget("buttonValidate"));
    });
}

TEST_F(PanelsTest, HelpIconsOpenEachPanelsHelp) {
    XdgOpenStub browser;
    writeSettings("[help]\nurl_quick_help=https://ayuda.example/?tema=[help-id]\n");
    runProgram([&](GuiDriver& ui) {
        // Each panel brings its own help id, and the icon uses that of the panel placed last:
        // "validating" first, then "prepare-sending".
        ui.onGui([&] { gui->showValidating(); });
        ui.click("iconHelp");
        EXPECT_EQ(browser.nextCall(), "1|https://ayuda.example/?tema=validating|");
        ui.onGui([&] { gui->showPrepareForSending(); });
        ui.click("iconHelp");
        EXPECT_EQ(browser.nextCall(), "1|https://ayuda.example/?tema=prepare-sending|");
    });
}

TEST_F(PanelsTest, QuestionsAreTrueOnlyForYes) {
    runProgram([&](GuiDriver& ui) {
        auto ask = [&] {
            // askYesNo does not return until the dialog is answered. Through onGui the test would
            // wait for it and could never give the answer.
            return ui.startOnGui([&] { return gui->askYesNo("Salir", "¿Desea <b>salir</b>?"); });
        };
        std::shared_future<bool> answer = ask();
        ASSERT_TRUE(ui.waitForWindow("Salir"));
        const std::vector<std::string> labels = ui.windowLabels("Salir");
        // The dialog reads its text as markup, so the bold tags are gone from the label.
        EXPECT_NE(std::find(labels.begin(), labels.end(), "¿Desea salir?"), labels.end());
        ui.screenshot("pregunta");
        ui.closeWindow("Salir");
        // Closing the window counts as no. get() also waits for the call to end, so the next
        // question is not asked while this one is open.
        EXPECT_FALSE(answer.get());

        answer = ask();
        ui.answerDialog("Salir", Gtk::RESPONSE_NO);
        EXPECT_FALSE(answer.get());
        answer = ask();
        ui.answerDialog("Salir", Gtk::RESPONSE_YES);
        EXPECT_TRUE(answer.get());
    });
}

TEST_F(PanelsTest, MessagesShowTheirMarkupAndCloseWithTheirButton) {
    runProgram([&](GuiDriver& ui) {
        std::shared_future<void> shown = ui.startOnGui([&] {
            gui->showMessage("Error", "No hay datos de la <b>última</b> actualización",
                             GuiFacade::MESSAGE_ERROR, true);
        });
        ASSERT_TRUE(ui.waitForWindow("Error"));
        const std::vector<std::string> labels = ui.windowLabels("Error");
        EXPECT_NE(std::find(labels.begin(), labels.end(), "No hay datos de la última actualización"),
                  labels.end());
        ui.screenshot("mensaje-error");
        ui.answerDialog("Error", Gtk::RESPONSE_CLOSE);
        // The wait is bounded, so a dialog that stays open is reported as a failure here.
        EXPECT_EQ(shown.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    });
}

}  // namespace
