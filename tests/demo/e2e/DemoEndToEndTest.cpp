// The demo from end to end, as a person goes through it: run by
// scripts/demo in tarnel's place, in the demo's run folder (the start
// directory), against the demo server and the upload service the script
// started. The program's own Application and Gui run here and are driven
// through the X server: log in as demo, choose the active period, validate
// datos/, look at a file tab and the financial report, send, confirm, and
// wait for the "Info" dialog; then the service uploads the package. Each
// test needs a demo folder of its own (one scripts/demo run each, chosen
// with --gtest_filter). --seed N sets the moment the service is killed.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "GuiDriver.h"
#include "InProcessProgram.h"
#include "ProgramRun.h"
#include "UploadService.h"
#include "ValResultHandler.h"
#include "XercesEnvironment.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

unsigned gSeed = 1;

const std::string kPeriod = "Julio 2024/07";
const std::string kTransfersTitle = "Transferencias de archivos";
const std::string kPrepared =
    "Los archivos han sido preparados para ser enviados (debe estar funcionando el servicio de "
    "envío para que lleguen a su destino)";
// The upload endpoint reads and answers at this rate, so that the upload
// lasts a few seconds.
const int kUploadRate = 2000;

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool waitFor(const std::function<bool()>& condition, milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(milliseconds(50));
    }
    return true;
}

// The entries of a folder whose name ends in `suffix`, without it.
std::vector<std::string> namesIn(const fs::path& folder, const std::string& suffix) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
        const std::string name = entry.path().filename().string();
        const std::size_t stem = name.size() - suffix.size();
        if (name.size() > suffix.size() && name.compare(stem, suffix.size(), suffix) == 0)
            names.push_back(name.substr(0, stem));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A button of a shown window by its label.
Gtk::Button* buttonLabelled(const std::string& label) {
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
        if (!window->get_visible()) continue;
        for (Gtk::Widget* widget : GuiDriver::descendants(*window))
            if (auto* button = dynamic_cast<Gtk::Button*>(widget))
                if (button->get_label() == label && button->is_visible()) return button;
    }
    return nullptr;
}

class DemoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { GuiDriver::startToolkit(); }

    void SetUp() override {
        ASSERT_TRUE(fs::exists(run / "parametros.ini")) << "not started by scripts/demo in " << run;
        ASSERT_TRUE(fs::is_directory(run / "datos"));
        // The upload endpoint slowed down (see server.py's faults).
        std::ofstream(server / "faults.json.tmp")
            << "[{\"path\": \"/upload\", \"method\": \"POST\", \"kind\": \"throttle\", \"rate\": "
            << kUploadRate << "}]";
        fs::rename(server / "faults.json.tmp", server / "faults.json");
    }

    // From the login to the "Info" dialog of the queued package.
    void submit(GuiDriver& ui) {
        ui.screenshot("login");
        ui.typeText("entryUser", "demo");
        ui.typeText("entryPassword", "demo");
        ui.click("buttonEnter");

        ASSERT_TRUE(ui.waitUntil([] { return buttonLabelled(kPeriod) != nullptr; },
                                 "the period chooser", 15000));
        ui.screenshot("periodos");
        ui.click(ui.onGui([] { return static_cast<Gtk::Widget*>(buttonLabelled(kPeriod)); }));
        ui.click("buttonAccept");

        ASSERT_TRUE(ui.waitForWidget("buttonValidate", 15000));
        ui.screenshot("menu");
        ui.click("buttonValidate");

        ASSERT_TRUE(ui.waitForWidget("entryFolder"));
        ui.typeText("entryFolder", (run / "datos").string());
        ui.screenshot("carpeta");
        ui.click("buttonValidateAndSend");

        ASSERT_TRUE(ui.waitForWidget("buttonSend", 30000)) << "no results screen";
        ui.screenshot("resultados");
        EXPECT_TRUE(ui.isSensitive("buttonSend"));
        EXPECT_EQ(ui.labelText("labelStatus"),
                  "Los archivos contienen errores pero pueden ser enviados");
        openTab(ui, "notebookFiles", "SUC_202407");
        openTab(ui, "notebookValidations", "Referencias");
        ui.screenshot("sucursales-referencias");
        openTab(ui, "notebookFiles", "Informe Financiero");
        ui.screenshot("informe");
        openTab(ui, "notebookFiles", "Cuadros estadísticos");
        ui.screenshot("cuadros");

        ui.click("buttonSend");
        ui.answerDialog("Confirmación", Gtk::RESPONSE_YES);
        ASSERT_TRUE(ui.waitForWindow("Info", 60000)) << "the preparation did not end";
        const std::vector<std::string> labels = ui.windowLabels("Info");
        EXPECT_NE(std::find(labels.begin(), labels.end(), kPrepared), labels.end());
        ui.screenshot("preparado");
        ui.answerDialog("Info", Gtk::RESPONSE_CLOSE);
        ASSERT_TRUE(ui.waitForWindowGone("Info"));
    }

    // Brings the page titled `title` of the shown notebook `notebook` to the
    // front by clicking its tab.
    void openTab(GuiDriver& ui, const std::string& notebook, const std::string& title) {
        const auto titled = [&](Gtk::Notebook& book, Gtk::Widget& page) {
            const std::vector<std::string> texts = GuiDriver::labelTexts(*book.get_tab_label(page));
            return std::find(texts.begin(), texts.end(), title) != texts.end();
        };
        const bool clicked = ui.onGui([&] {
            auto* book = dynamic_cast<Gtk::Notebook*>(GuiDriver::findWidget(notebook));
            if (book == nullptr) return false;
            for (int i = 0; i < book->get_n_pages(); ++i)
                if (titled(*book, *book->get_nth_page(i)))
                    return GuiDriver::clickInWindow(*book->get_tab_label(*book->get_nth_page(i)));
            return false;
        });
        ASSERT_TRUE(clicked) << "no tab " << title << " in " << notebook;
        ASSERT_TRUE(ui.waitUntil(
            [&] {
                auto* book = dynamic_cast<Gtk::Notebook*>(GuiDriver::findWidget(notebook));
                return titled(*book, *book->get_nth_page(book->get_current_page()));
            },
            "the tab " + title));
    }

    // The queued package, once: its id.
    std::string queuedId() {
        const std::vector<std::string> ids = namesIn(run / "pending", ".meta");
        EXPECT_EQ(ids.size(), 1u);
        return ids.empty() ? "" : ids[0];
    }

    // The package arrived whole and once: the server's joined file equals
    // the copy the service moved to sent/, and holds the data files and the
    // four summary files.
    void checkDelivered(const std::string& id) {
        const fs::path joined = server / "uploads" / id / "joined";
        ASSERT_TRUE(
            waitFor([&] { return fs::exists(joined) && fs::exists(run / "sent" / (id + ".meta")); },
                    milliseconds(60000)))
            << "the package did not arrive; see " << run / "logs";
        std::vector<std::string> uploads;
        for (const auto& entry : fs::directory_iterator(server / "uploads"))
            uploads.push_back(entry.path().filename().string());
        EXPECT_EQ(uploads, std::vector<std::string>{id});
        const std::string arrived = readAll(joined);
        EXPECT_FALSE(arrived.empty());
        EXPECT_EQ(arrived, readAll(run / "sent" / (id + ".file")));
        EXPECT_EQ(namesIn(run / "sent", ".file"), std::vector<std::string>{id});
        EXPECT_EQ(namesIn(run / "pending", ".meta"), std::vector<std::string>{});

        const ProgramRun listing = finishProgram(startProgramIn(
            run.string(), {"/usr/bin/7zr", "l", joined.string()}, "logs/listing.txt"));
        ASSERT_EQ(listing.exitCode, 0) << listing.output;
        for (const char* name :
             {"afiliados.txt", "sucursales.txt", "ce01.xml", "10_IF_202407.xml", "info",
              "validation_out.xml", "validaciones.xml", "validacion_firma.log"})
            EXPECT_NE(listing.output.find(std::string(" ") + name + "\n"), std::string::npos)
                << name << " missing from\n"
                << listing.output;
    }

    fs::path run = fs::path(startDirectory());
    fs::path server = run / "servidor";
};

TEST_F(DemoTest, FromTheLoginToTheUploadedPackage) {
    std::string id;
    runProgramInProcess(
        [&](GuiDriver& ui, Application&) {
            submit(ui);
            if (HasFatalFailure()) return;
            id = queuedId();
            // The transfer window lists the package until the service has sent it.
            ui.click("buttonGoToMenu");
            ASSERT_TRUE(ui.waitForWidget("buttonFileTransfers"));
            ASSERT_TRUE(ui.isSensitive("buttonFileTransfers")) << "nothing queued any more";
            ui.click("buttonFileTransfers");
            ASSERT_TRUE(ui.waitForWindow(kTransfersTitle));
            auto rows = [&] {
                return ui.onGui([] {
                    auto* view =
                        dynamic_cast<Gtk::TreeView*>(GuiDriver::findWidget("treeviewTransfers"));
                    return view == nullptr ? -1
                                           : static_cast<int>(view->get_model()->children().size());
                });
            };
            EXPECT_EQ(rows(), 1);
            ui.screenshot("transferencias");
            EXPECT_TRUE(
                ui.waitUntil([&] { return rows() == 0; }, "the transfer window emptied", 60000));
            ui.screenshot("transferencias-vacia");
            ui.click("buttonCloseTransfers");
            ASSERT_TRUE(ui.waitForWindowGone(kTransfersTitle));
            ui.closeWindow(kMainTitle);
        },
        10000);
    ASSERT_FALSE(id.empty());
    checkDelivered(id);
}

TEST_F(DemoTest, TheServiceKilledMidUploadStillDeliversThePackageOnce) {
    std::string id;
    runProgramInProcess(
        [&](GuiDriver& ui, Application&) {
            submit(ui);
            ui.closeWindow(kMainTitle);
        },
        10000);
    ASSERT_FALSE(HasFatalFailure());
    id = queuedId();
    ASSERT_FALSE(id.empty());

    // Killed at a moment drawn from the seed, between the announcement of
    // the package and the time its bytes alone take at the server's rate
    // (the requests' own bytes make the upload longer).
    const pid_t service = std::atoi(readAll(run / "pids" / "uploadsvc.pid").c_str());
    ASSERT_GT(service, 0);
    const auto announced = [&] {
        return readAll(server / "requests.jsonl").find("\"add\"") != std::string::npos;
    };
    ASSERT_TRUE(waitFor(announced, milliseconds(30000)))
        << "the service never announced the package";
    const auto size = fs::file_size(run / "pending" / (id + ".file"));
    const int uploadMs = static_cast<int>(size * 1000 / kUploadRate);
    std::mt19937 random(gSeed);
    const int delayMs = std::uniform_int_distribution<int>(100, std::max(100, uploadMs))(random);
    std::cout << "seed " << gSeed << ": the service is killed " << delayMs
              << " ms after it announced " << size << " bytes" << std::endl;
    std::this_thread::sleep_for(milliseconds(delayMs));
    ASSERT_EQ(::kill(service, SIGKILL), 0);
    ASSERT_TRUE(waitFor([&] { return !fs::exists("/proc/" + std::to_string(service) + "/cwd"); },
                        milliseconds(5000)));
    EXPECT_TRUE(fs::exists(run / "pending" / (id + ".meta")))
        << "killed after the service finished";

    // Restarted as its unit would (the run folder's copy); the script would
    // stop it by its pid file.
    UploadService restarted(run.string(), "", false);
    std::ofstream(run / "pids" / "uploadsvc.pid") << restarted.pid() << "\n";
    checkDelivered(id);
    const ProgramRun stopped = restarted.stop();
    EXPECT_EQ(stopped.exitCode, 0) << stopped.output;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The report and table checks need the XML parser library, as in main().
    ::testing::AddGlobalTestEnvironment(new XercesEnvironment());
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--seed")
            gSeed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
    return RUN_ALL_TESTS();
}
