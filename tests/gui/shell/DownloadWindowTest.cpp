// The download window alone: its first look, how often it shows a count,
// and the window manager's close.

#include <gtkmm/progressbar.h>
#include <libglademm/xml.h>

#include <memory>

#include "ShellSupport.h"
#include "WinDownload.h"

namespace {

using Clock = WinDownload::Clock;
using std::chrono::milliseconds;

// Drives one WinDownload built from its glade file, with no main window around it. Two tests pass
// byte counts with made-up times to setProgressAt and read back the label, the bar and standard
// output. The last hands the window to GuiDriver::runWindow and closes it as a window manager
// would. SetUp loads a new window for each test, so the time of the last shown count does not
// carry over from one to the next.
class DownloadWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { GuiDriver::startToolkit(); }
    void SetUp() override {
        Glib::RefPtr<Gnome::Glade::Xml> xml = Gnome::Glade::Xml::create(
            startDirectory() + "/glade/downloading.glade", "windowDownloading");
        WinDownload* loaded = nullptr;
        xml->get_widget_derived("windowDownloading", loaded);
        // A top-level window loaded from glade belongs to the caller, so the unique_ptr deletes
        // it. The label and the bar are its children and go with it, which is why they stay plain
        // pointers.
        window.reset(loaded);
        ASSERT_NE(window, nullptr);
        xml->get_widget("labelStatus", label);
        xml->get_widget("progressbarDownloaded", bar);
    }

    // Shows the count at `at`; what the label then reads.
    std::string show(std::int64_t downloaded, std::int64_t total, Clock::time_point at) {
        // The time comes from the test, so the spacing between counts is exact and needs no
        // sleeping.
        window->setProgressAt(downloaded, total, at);
        return label->get_text();
    }

    std::unique_ptr<WinDownload> window;
    Gtk::Label* label = nullptr;
    Gtk::ProgressBar* bar = nullptr;
};

TEST_F(DownloadWindowTest, OneCountEveryFifthOfASecondAndAlwaysTheLast) {
    EXPECT_EQ(label->get_text(), "Iniciando descarga...");
    const Clock::time_point start = Clock::now();
    testing::internal::CaptureStdout();
    EXPECT_EQ(show(5120, 20480, start), "5120/20480 bytes");
    EXPECT_DOUBLE_EQ(bar->get_fraction(), 0.25);
    // Only 100 ms after the shown count, under the 200 ms spacing, so label and bar both keep the
    // old values.
    EXPECT_EQ(show(10240, 20480, start + milliseconds(100)), "5120/20480 bytes");
    EXPECT_DOUBLE_EQ(bar->get_fraction(), 0.25);
    // 250 ms after the last shown count, which was the one at 0 ms.
    EXPECT_EQ(show(15360, 20480, start + milliseconds(250)), "15360/20480 bytes");
    // Just 10 ms later, but the count equals the total, so it is shown regardless of the spacing.
    EXPECT_EQ(show(20480, 20480, start + milliseconds(260)), "20480/20480 bytes");
    EXPECT_DOUBLE_EQ(bar->get_fraction(), 1.0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "5120/20480 bytes\n15360/20480 bytes\n20480/20480 bytes\n");
}

TEST_F(DownloadWindowTest, AnUnknownTotalShowsTheBytesAlone) {
    const Clock::time_point start = Clock::now();
    testing::internal::CaptureStdout();
    EXPECT_EQ(show(4096, -1, start), "4096 bytes");
    // Both -1 and 0 stand for an unknown total. The 300 ms step keeps the spacing rule from
    // holding this count back.
    EXPECT_EQ(show(8192, 0, start + milliseconds(300)), "8192 bytes");
    // Ends the capture and drops the text; googletest allows one stdout capture at a time.
    testing::internal::GetCapturedStdout();
}

TEST_F(DownloadWindowTest, ClosingItHidesItAtItsSizeAndTitle) {
    GuiDriver::runWindow(*window, [&](GuiDriver& ui) {
        ASSERT_TRUE(ui.waitForWindow("Actualización de la aplicación"));
        const GuiDriver::Geometry g = ui.windowGeometry("Actualización de la aplicación");
        EXPECT_EQ(g.width, 400);
        EXPECT_EQ(g.height, 100);
        const auto screen =
            ui.onGui([] { return std::make_pair(gdk_screen_width(), gdk_screen_height()); });
        // Centred: on a screen 1280 wide, x would be (1280 - 400) / 2 = 440.
        EXPECT_EQ(g.x, (screen.first - 400) / 2);
        EXPECT_EQ(g.y, (screen.second - 100) / 2);
        ui.screenshot("ventana");
        ui.closeWindow("Actualización de la aplicación");
        EXPECT_TRUE(ui.waitForWindowGone("Actualización de la aplicación"));
    });
    EXPECT_FALSE(window->get_visible());
}

}  // namespace
