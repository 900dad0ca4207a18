// The validate-folder screen as a user meets it: the folder's checks, the
// partial validation's choices and questions, the error limit, the folder
// dialog, and a validation that takes seconds started from it.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include "FileSetValidator.h"
#include "ShellSupport.h"
#include "StoredReply.h"
#include "TempDir.h"
#include "ValResultHandler.h"
#include "Validator.h"
#include "XdgOpenStub.h"

namespace {

// A valid RUT "number-digit" for `number`.
std::string rut(long number) {
    long sum = 0;
    int factor = 2;
    for (long n = number; n > 0; n /= 10) {
        sum += (n % 10) * factor;
        factor = factor == 7 ? 2 : factor + 1;
    }
    const long digit = 11 - sum % 11;
    const char check = digit == 11 ? '0' : digit == 10 ? 'K' : static_cast<char>('0' + digit);
    return std::to_string(number) + "-" + check;
}

class ValidateFolderTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        std::string rules;
        ASSERT_TRUE(Util::readFile(std::string(TARNEL_TEST_DATA) + "/rules/completo.xml", rules));
        ASSERT_TRUE(storeReply(startDirectory() + "/data/vinfo", rules));
        folder.write("sucursales.txt", "1;Centro;13\r\n2;Norte;20\r\n");
        writeMembers(3, false);
    }
    // afiliados.txt of `rows` members; with `negative`, every amount is
    // below zero (one error each).
    void writeMembers(long rows, bool negative) {
        std::string text;
        for (long i = 0; i < rows; ++i)
            text += rut(1000000 + i) + ";Persona " + std::to_string(i) + ";1;20240701;" +
                    (negative ? "-5" : "100") + "\r\n";
        folder.write("afiliados.txt", text);
    }

    void openPanel(GuiDriver& ui) {
        ui.onGui([&] { app->showValidateFolder(); });
        ASSERT_TRUE(ui.waitForWidget("entryFolder"));
        ui.settle();
    }
    void validate(GuiDriver& ui) { ui.click("buttonValidateAndSend"); }
    static bool hasLabel(GuiDriver& ui, const std::string& title, const std::string& text) {
        const std::vector<std::string> labels = ui.windowLabels(title);
        return std::find(labels.begin(), labels.end(), text) != labels.end();
    }
    // The run is over once its results screen is up, the results saved
    // just before. That screen saves them again when it goes, so a test that
    // removes the file between runs does it once the screen has gone.
    bool waitForTheRun(GuiDriver& ui, int timeoutMs = 20000) {
        return ui.waitForWidget("notebookFiles", timeoutMs) &&
               std::filesystem::exists(savedValidation());
    }
    static std::string savedValidation() { return startDirectory() + "/data/ser_valid"; }
    PartialValidationOptions options(GuiDriver& ui) {
        return ui.onGui([&] { return app->getValidator()->getFileSetValidator()->getOptions(); });
    }
    bool started(GuiDriver& ui) {
        return ui.onGui([&] { return app->getValidator() != nullptr; });
    }

    TempDir folder{"tarnel-carpeta"};
};

TEST_F(ValidateFolderTest, AnEmptyOrUnknownFolderIsRefusedAndThePanelStays) {
    XdgOpenStub browser;
    writeSettings("[help]\nurl_quick_help=https://ayuda.example/[help-id]\n");
    runProgram([&](GuiDriver& ui) {
        openPanel(ui);
        EXPECT_EQ(ui.onGui([] {
                      auto* image = static_cast<Gtk::Image*>(GuiDriver::findWidget("imageHeader"));
                      return std::filesystem::path(image->property_file().get_value().raw())
                          .filename()
                          .string();
                  }),
                  "top_chico3.png");
        ui.screenshot("panel");
        ui.click("iconHelp");
        EXPECT_EQ(browser.nextCall(), "1|https://ayuda.example/select-folder|");

        validate(ui);
        ASSERT_TRUE(ui.waitForWindow("Error"));
        EXPECT_TRUE(hasLabel(
            ui, "Error", "Por favor ingrese el nombre de la carpeta donde se encuentran los archivos"));
        ui.answerDialog("Error", Gtk::RESPONSE_CLOSE);

        ui.typeText("entryFolder", "x<y");
        validate(ui);
        ASSERT_TRUE(ui.waitForWindow("Error"));
        EXPECT_TRUE(hasLabel(ui, "Error", "La ruta especificada no existe: x<y"));
        ui.screenshot("no-existe");
        ui.answerDialog("Error", Gtk::RESPONSE_CLOSE);
        EXPECT_TRUE(ui.isShown("entryFolder"));
        EXPECT_FALSE(started(ui));

        ui.click("buttonMenu");
        EXPECT_TRUE(ui.waitForWidget("buttonValidate"));
    });
}

TEST_F(ValidateFolderTest, PartialChoicesAreCheckedAndAskedBeforeAPartialRun) {
    runProgram([&](GuiDriver& ui) {
        openPanel(ui);
        ui.typeText("entryFolder", folder.path());
        auto active = [&](const std::string& name) {
            return ui.onGui([&] {
                return static_cast<Gtk::CheckButton*>(GuiDriver::findWidget(name))->get_active();
            });
        };
        // A full validation covers the kinds: clicking one changes nothing.
        EXPECT_FALSE(active("checkbuttonSelectedValidations"));
        ui.click("checkbuttonReferences");
        EXPECT_TRUE(active("checkbuttonReferences"));

        ui.click("checkbuttonSelectedValidations");
        for (const char* kind : {"checkbuttonRulesAndFormat", "checkbuttonReferences",
                                 "checkbuttonRequiredPercentages", "checkbuttonXmlSummary"}) {
            ui.click(kind);
            EXPECT_FALSE(active(kind)) << kind;
        }
        ui.screenshot("parcial-sin-tipos");
        validate(ui);
        ASSERT_TRUE(ui.waitForWindow("Error"));
        EXPECT_TRUE(hasLabel(ui, "Error", "Seleccione al menos una opción para la validacion parcial."));
        ui.answerDialog("Error", Gtk::RESPONSE_OK);
        EXPECT_FALSE(started(ui));

        // Only format and rules: asked first; No leaves the panel.
        ui.click("checkbuttonRulesAndFormat");
        const std::string question =
            "Los archivos validados parcialmente no pueden ser enviados a la Superintendencia. "
            "¿Desea continuar?";
        validate(ui);
        ASSERT_TRUE(ui.waitForWindow("Confirmación"));
        EXPECT_TRUE(hasLabel(ui, "Confirmación", question));
        ui.screenshot("confirmacion");
        ui.answerDialog("Confirmación", Gtk::RESPONSE_NO);
        EXPECT_FALSE(started(ui));
        EXPECT_TRUE(ui.isShown("entryFolder"));
        validate(ui);
        ui.answerDialog("Confirmación", Gtk::RESPONSE_YES);
        // A run of three rows ends at once: its start is read from the
        // program, not from the progress screen, which its results replace.
        ASSERT_TRUE(ui.waitUntil([&] { return started(ui); }, "el comienzo de la validación"));
        PartialValidationOptions chosen = options(ui);
        EXPECT_TRUE(chosen.isPartial());
        EXPECT_TRUE(chosen.formatSelected());
        EXPECT_TRUE(chosen.rulesSelected());
        EXPECT_FALSE(chosen.referencesSelected());
        EXPECT_FALSE(chosen.requiredPercentagesSelected());
        EXPECT_FALSE(chosen.shouldValidateXmlSummary());
        ASSERT_TRUE(waitForTheRun(ui));

        // The panel comes back with those choices; all four kinds make a
        // full validation, started without a question.
        openPanel(ui);
        EXPECT_EQ(ui.entryText("entryFolder"), folder.path());
        EXPECT_TRUE(active("checkbuttonSelectedValidations"));
        EXPECT_TRUE(active("checkbuttonRulesAndFormat"));
        EXPECT_FALSE(active("checkbuttonReferences"));
        for (const char* kind :
             {"checkbuttonReferences", "checkbuttonRequiredPercentages", "checkbuttonXmlSummary"})
            ui.click(kind);
        std::filesystem::remove(savedValidation());
        validate(ui);
        // A question would hold the run back: the run ends without one.
        ASSERT_TRUE(waitForTheRun(ui));
        EXPECT_EQ(ui.onGui([] { return GuiDriver::findWindow("Confirmación") != nullptr; }),
                  false);
        EXPECT_FALSE(options(ui).isPartial());
    });
}

TEST_F(ValidateFolderTest, AClearErrorLimitBoxMeansNoLimit) {
    writeSettings("[error_handling]\nmax_errors=5\n");
    writeMembers(60, true);
    runProgram([&](GuiDriver& ui) {
        auto limitReached = [&] {
            return ui.onGui([&] {
                return app->getValidator()
                    ->getFileSetValidator()
                    ->getResultHandler()
                    .isErrorLimitReached("afiliados.txt");
            });
        };
        openPanel(ui);
        ui.typeText("entryFolder", folder.path());
        EXPECT_EQ(ui.onGui([] {
                      return static_cast<Gtk::SpinButton*>(
                                 GuiDriver::findWidget("spinbuttonErrorLimit"))
                          ->get_value_as_int();
                  }),
                  5);
        validate(ui);
        ASSERT_TRUE(waitForTheRun(ui));
        EXPECT_TRUE(limitReached());

        openPanel(ui);
        std::filesystem::remove(savedValidation());
        ui.click("checkbuttonEnableErrorLimit");
        EXPECT_FALSE(ui.isShown("spinbuttonErrorLimit"));
        ui.screenshot("sin-limite");
        validate(ui);
        ASSERT_TRUE(waitForTheRun(ui));
        EXPECT_FALSE(limitReached());
        // The limit kept for the next showing is that 0.
        testing::internal::CaptureStdout();
        openPanel(ui);
        EXPECT_NE(testing::internal::GetCapturedStdout().find("Set spin button to 0\n"),
                  std::string::npos);
    });
}

TEST_F(ValidateFolderTest, TheFolderDialogOpensOnTheEntrysFolderAndFillsIt) {
    TempDir other("tarnel-otra");
    const std::string title = "Please select a folder.";
    runProgram([&](GuiDriver& ui) {
        openPanel(ui);
        ui.typeText("entryFolder", folder.path());
        auto dialogFolder = [&] {
            return ui.onGui([&] {
                auto* dialog = dynamic_cast<Gtk::FileChooser*>(GuiDriver::findWindow(title));
                return dialog != nullptr ? dialog->get_current_folder().raw() : std::string();
            });
        };
        testing::internal::CaptureStdout();
        ui.click("buttonSelectFolder");
        ASSERT_TRUE(ui.waitForWindow(title));
        EXPECT_TRUE(ui.waitUntil([&] { return dialogFolder() == folder.path(); },
                                 "el diálogo en la carpeta escrita"));
        ui.screenshot("dialogo");
        // The user goes to the other folder and takes it.
        ui.onGui([&] {
            dynamic_cast<Gtk::FileChooser*>(GuiDriver::findWindow(title))
                ->set_current_folder(other.path());
        });
        EXPECT_TRUE(ui.waitUntil([&] { return dialogFolder() == other.path(); }, "la otra carpeta"));
        ui.answerDialog(title, Gtk::RESPONSE_ACCEPT);
        EXPECT_TRUE(ui.waitUntil([&] { return ui.entryText("entryFolder") == other.path(); },
                                 "la carpeta elegida en la entrada"));
        EXPECT_NE(testing::internal::GetCapturedStdout().find("The folder selected was " +
                                                              other.path() + "\n"),
                  std::string::npos);

        testing::internal::CaptureStdout();
        ui.click("buttonSelectFolder");
        ui.answerDialog(title, Gtk::RESPONSE_CANCEL);
        ui.settle();
        EXPECT_NE(testing::internal::GetCapturedStdout().find("Failed to select a folder.\n"),
                  std::string::npos);
        EXPECT_EQ(ui.entryText("entryFolder"), other.path());
    });
}

TEST_F(ValidateFolderTest, ALongValidationShowsItsProgressWithoutStallingThenAsksForResults) {
    // A run of a fraction of a second: the progress screen is watched
    // through its own widgets, so every line and value it shows is seen
    // however quickly the run goes.
    writeMembers(1000000, false);
    runProgram([&](GuiDriver& ui) {
        openPanel(ui);
        ui.typeText("entryFolder", folder.path());
        // Every value the progress screen's bar takes and every line its
        // view shows, from the moment the screen is placed until it goes
        // (GUI thread only).
        auto fractions = std::make_shared<std::vector<double>>();
        auto lines = std::make_shared<std::set<std::string>>();
        sigc::connection placed = ui.onGui([&] {
            auto* holder = static_cast<Gtk::Container*>(GuiDriver::findWidget("alignmentPanel"));
            return holder->signal_add().connect(
                [fractions, lines](Gtk::Widget* panel) {
                    for (Gtk::Widget* widget : GuiDriver::descendants(*panel)) {
                        if (widget->get_name() == "progressbarStatus") {
                            auto* bar = static_cast<Gtk::ProgressBar*>(widget);
                            auto note = [fractions, bar] {
                                if (fractions->empty() ||
                                    fractions->back() != bar->get_fraction())
                                    fractions->push_back(bar->get_fraction());
                            };
                            note();
                            bar->property_fraction().signal_changed().connect(note);
                        } else if (widget->get_name() == "textviewStatus") {
                            // Not a RefPtr: the handler must not keep its
                            // own buffer alive.
                            Gtk::TextBuffer* buffer =
                                static_cast<Gtk::TextView*>(widget)->get_buffer().operator->();
                            buffer->signal_changed().connect([lines, buffer] {
                                std::istringstream text(buffer->get_text().raw());
                                for (std::string line; std::getline(text, line);)
                                    lines->insert(line);
                            });
                        }
                    }
                },
                true);
        });
        auto passLines = [&] {
            return ui.onGui([&] {
                return std::count_if(lines->begin(), lines->end(), [](const std::string& line) {
                    return line.rfind("Validando linea ", 0) == 0;
                });
            });
        };
        validate(ui);
        ASSERT_TRUE(ui.waitForWidget("textviewStatus"));
        // Leaving now would not wait for the run.
        bool runningSeen = false;
        // Well on its way, while the screen is still there (a screenshot
        // holds the script up a while).
        bool shot = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!shot && ui.isShown("textviewStatus") &&
               std::chrono::steady_clock::now() < deadline) {
            if (passLines() > 3) {
                runningSeen = ui.onGui([&] { return app->hasRunningWorker(); });
                ui.screenshotNow("avance");
                shot = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_GT(passLines(), 3) << "the lines of the first pass as it goes";
        // The results are asked for: their screen replaces this one.
        EXPECT_TRUE(waitForTheRun(ui));
        EXPECT_FALSE(ui.isShown("textviewStatus"));
        if (shot) {
            EXPECT_TRUE(runningSeen) << "the run counts as a worker";
        }
        EXPECT_FALSE(ui.onGui([&] { return app->hasRunningWorker(); }));
        const std::vector<double> seen = ui.onGui([&] {
            placed.disconnect();
            return *fractions;
        });
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front(), 0.0);
        EXPECT_NE(std::find(seen.begin(), seen.end(), 0.5), seen.end())
            << "the first file's share while it is read";
        EXPECT_DOUBLE_EQ(seen.back(), 1.0) << "the bar ends full";
        EXPECT_LT(ui.longestStall().count(), 1000);
        ui.screenshot("final");
    });
}

}  // namespace
