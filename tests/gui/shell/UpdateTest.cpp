// The self-update as the user meets it in the real program: the offer
// after the login, the download window over a slow server, closing it, and
// an installer that starts (the program ends) or cannot start.

#include <gtkmm/messagedialog.h>
#include <gtkmm/progressbar.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "DownloadFileThread.h"
#include "ShellSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kOffer = "Actualización disponible";
const std::string kDownloadTitle = "Actualización de la aplicación";

// Drives the update from the login on. publish() decides what the server offers and must come
// before runProgram(); logIn() then sets off the version check that leads to the offer. The
// updates folder and the marker lie in the start directory, which the tests share, so they are
// cleared before and after each test.
class UpdateTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        std::error_code ignored;
        // Clears what a run that ended before its TearDown() may have left. The error code keeps a
        // folder that can't be removed from throwing.
        std::filesystem::remove_all(startDirectory() + "/updates", ignored);
        std::filesystem::create_directories(startDirectory() + "/updates");
        std::filesystem::remove(markerPath(), ignored);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(startDirectory() + "/updates", ignored);
        std::filesystem::remove(markerPath(), ignored);
    }

    // The version address answers `version` and the served installer is
    // `installer`.
    void publish(const std::string& version, const std::string& installer) {
        // The stream is a temporary: it closes at the end of this statement, so the bytes are on
        // disk before the program can ask for them. Binary mode keeps them as given.
        std::ofstream(server.stateFile("instalador"), std::ios::binary | std::ios::trunc)
            << installer;
        writeSettings("[updates]\nurl=" + server.url("/actualizacion/version?version=" + version) +
                      "\n");
    }
    // Returns after the click without waiting for an answer; the callers wait for the window that
    // should follow.
    static void logIn(GuiDriver& ui) {
        ui.typeText("entryUser", "usuario");
        ui.typeText("entryPassword", "clave123");
        ui.click("buttonEnter");
    }
    // Gives -1 while there is no such bar, so a wait for a value above 0 goes on until the window
    // is up and bytes have come in.
    static double downloadedFraction(GuiDriver& ui) {
        return ui.onGui([] {
            auto* bar = dynamic_cast<Gtk::ProgressBar*>(
                GuiDriver::findWidget("progressbarDownloaded"));
            return bar != nullptr ? bar->get_fraction() : -1.0;
        });
    }
    static bool hasLabel(const std::vector<std::string>& labels, const std::string& text) {
        return std::find(labels.begin(), labels.end(), text) != labels.end();
    }
    // The installer script writes this file by its bare name, so it is found here only if the
    // installer was started with the start directory as its working directory.
    static std::string markerPath() { return startDirectory() + "/instalador.marca"; }
};

TEST_F(UpdateTest, NoKeepsTheLoginPanelSayingAnUpdateIsNeeded) {
    publish("1.858", "instalador");
    runProgram([&](GuiDriver& ui) {
        logIn(ui);
        ASSERT_TRUE(ui.waitForWindow(kOffer, 10000));
        EXPECT_TRUE(hasLabel(ui.windowLabels(kOffer),
                             "Ha sido publicada una nueva versión de la aplicación. ¿Desea "
                             "actualizarla ahora?"));
        ui.screenshot("oferta");
        ui.answerDialog(kOffer, Gtk::RESPONSE_NO);
        ASSERT_TRUE(ui.waitUntil(
            [&] { return ui.labelText("labelLogin") == "Debe actualizar la aplicación"; },
            "el aviso de actualización obligatoria"));
        EXPECT_TRUE(ui.isSensitive("buttonEnter"));
        EXPECT_EQ(ui.entryText("entryUser"), "");
        // Together with the request count below, this shows that the refusal came before any
        // download.
        EXPECT_EQ(ui.onGui([] { return GuiDriver::findWindow(kDownloadTitle) != nullptr; }),
                  false);
    });
    // A fourth request would mean that the installer was fetched despite the No.
    EXPECT_EQ(server.requestLog().size(), 3u);  // test page, login, version
}

TEST_F(UpdateTest, TheBarAdvancesOnASlowServerAndClosingTheWindowCancels) {
    publish("1.858", std::string(400000, 'x'));
    // 400000 bytes at 40000 a second take ten seconds, long enough to watch the bar and close the
    // window halfway. Just the GET of the installer is slowed; the login and the version check run
    // at full speed.
    server.setFaults(R"([{"path": "/actualizacion/instalador", "method": "GET",
                          "kind": "throttle", "rate": 40000}])");
    runProgram([&](GuiDriver& ui) {
        logIn(ui);
        ui.answerDialog(kOffer, Gtk::RESPONSE_YES);
        ASSERT_TRUE(ui.waitForWindow(kDownloadTitle));
        const GuiDriver::Geometry g = ui.windowGeometry(kDownloadTitle);
        EXPECT_EQ(g.width, 400);
        EXPECT_EQ(g.height, 100);
        ASSERT_TRUE(ui.waitUntil([&] { return downloadedFraction(ui) > 0; }, "el primer avance"));
        const double first = downloadedFraction(ui);
        // Two hundredths of the file are 8000 bytes, a fifth of a second at this rate. A second,
        // higher reading shows that the bar moves and wasn't just set once.
        ASSERT_TRUE(ui.waitUntil([&] { return downloadedFraction(ui) >= first + 0.02; },
                                 "que la barra avance"));
        const std::string status = ui.labelText("labelStatus");
        // The count before the slash depends on the moment, so only the total is compared.
        EXPECT_EQ(status.substr(status.find('/')), "/400000 bytes") << status;
        ui.screenshot("descarga");

        // The main window waits for the download window meanwhile.
        ui.closeWindow(kMainTitle);
        ui.settle();
        EXPECT_TRUE(ui.isShown("buttonEnter"));
        const auto downloading = [&] { return ui.onGui([&] { return app->hasRunningWorker(); }); };
        EXPECT_TRUE(downloading());

        ui.closeWindow(kDownloadTitle);
        const auto closed = Clock::now();
        // The loop gives up after three seconds so that a worker that goes on can't hang the test;
        // the stricter limit of one second is checked after it. Most of the download would still
        // be ahead, so an end this quick means it was broken off, not finished.
        while (downloading() && Clock::now() - closed < std::chrono::seconds(3))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_LT(Clock::now() - closed, std::chrono::seconds(1));
        EXPECT_TRUE(ui.waitForWindowGone(kDownloadTitle));
        EXPECT_EQ(ui.labelText("labelLogin"), "Actualización cancelada");
        EXPECT_TRUE(ui.isSensitive("buttonEnter"));
        EXPECT_LT(ui.longestStall().count(), 1000);
        ui.screenshot("cancelada");
    });
}

TEST_F(UpdateTest, AnInstallerThatCannotStartLeavesTheLoginPanel) {
    // Plain text with no interpreter line: it downloads like any installer, and the failure comes
    // when it is started.
    publish("1.858", "esto no es un programa\n");
    runProgram([&](GuiDriver& ui) {
        logIn(ui);
        ui.answerDialog(kOffer, Gtk::RESPONSE_YES);
        ASSERT_TRUE(ui.waitForWindow("Error", 10000));
        EXPECT_TRUE(hasLabel(ui.windowLabels("Error"),
                             "No fue posible iniciar el instalador de la actualización"));
        ui.screenshot("error");
        ui.answerDialog("Error", Gtk::RESPONSE_CLOSE);
        // The label changes after the error has been answered, so it is waited for instead of read
        // at once.
        ASSERT_TRUE(ui.waitUntil(
            [&] {
                return ui.labelText("labelLogin") == "No fue posible actualizar la aplicación";
            },
            "el panel de ingreso tras el error"));
        EXPECT_TRUE(ui.waitForWindowGone(kDownloadTitle));
        EXPECT_TRUE(ui.isSensitive("buttonEnter"));
    });
}

TEST_F(UpdateTest, YesStartsTheCheckedInstallerAndTheProgramEnds) {
    // In this style the child process runs the test program anew up to the EXPECT_EXIT instead of
    // forking one that already has threads. The child therefore goes through SetUp() and publish()
    // itself, with its own test server.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    publish("1.858", "#!/bin/sh\necho instalado > instalador.marca\n");
    // The program ends inside; a flow that came back ends with 3.
    EXPECT_EXIT(
        {
            runProgram([&](GuiDriver& ui) {
                logIn(ui);
                ui.answerDialog(kOffer, Gtk::RESPONSE_YES);
                // Keeps the script busy while the program ends. The result isn't checked, since
                // the exit code tells the two outcomes apart.
                ui.waitForWindowGone(kMainTitle, 10000);
            });
            _exit(3);
        },
        testing::ExitedWithCode(0), "");
    // The installer is a process of its own and may still be at work when the program has ended,
    // so its marker is polled for. As a file it is visible to this process, although the program
    // ran in the child.
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (!Util::fileExists(markerPath()) && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::string marker;
    Util::readFile(markerPath(), marker);
    EXPECT_EQ(marker, "instalado\n");
}

}  // namespace
