// The resources window and the validate-folder screen's resource warning,
// over a folder of crafted /proc files: the figures as shown, a limit
// crossed and back within it, and the sampler ended with its screen.

#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>

#include "ResourceCheckingThread.h"
#include "ShellSupport.h"
#include "SystemResources.h"
#include "TempDir.h"
#include "WinValidateFolder.h"

namespace {

const std::string kWarning =
    "Los recursos disponibles de su computador pueden no ser suficientes para un óptimo "
    "comportamiento de la aplicación. Ver detalles...";
const std::string kMemoryShort =
    "Memoria RAM insuficiente. Se recomienda cerrar uno o más programas.";
const std::string kCpuShort = "CPU insuficiente. Se recomienda cerrar uno o más programas.";

// A /proc of its own: CPU time 12.9 % busy since start, 4096 MB of memory.
class CraftedProc {
public:
    // The folder has to exist before the first write. ASSERT_TRUE needs a void function, so the
    // checks live in write(), and a failed write leaves only write(), not this constructor.
    CraftedProc() {
        std::filesystem::create_directories(root.file("proc"));
        // Busy time is the first two columns, 100 + 29 = 129, out of a total of 1000. The 800 idle
        // and 71 waiting for I/O count as not busy, which gives 12.9 %.
        write("stat", "cpu  100 29 0 800 71 0 0 0 0 0\ncpu0 100 29 0 800 71 0 0 0 0 0\n");
        setAvailableMb(2048);
    }
    void setAvailableMb(long megabytes) {
        // MemFree is kept far from MemAvailable on purpose. A figure taken from it would show
        // about 3998 MB in use instead of 4096 - 2048 = 2048.
        write("meminfo", "MemTotal:        4194304 kB\nMemFree:          100000 kB\n"
                         "MemAvailable:    " + std::to_string(megabytes * 1024) + " kB\n");
    }
    // Takes the parent of "proc", as a real root would be. folder() gives "proc" itself, because
    // an inotify watch does not reach into subfolders.
    SystemResources resources() const { return SystemResources(root.path()); }
    std::string folder() const { return root.file("proc"); }

private:
    // Renamed into place: the sampler never reads half a file.
    void write(const std::string& name, const std::string& text) {
        const std::string path = root.file("proc/" + name);
        ASSERT_TRUE(Util::writeFile(path + ".tmp", text));
        std::filesystem::rename(path + ".tmp", path);
    }
    TempDir root{"tarnel-proc"};
};

// Counts the opens of files in a folder (inotify): a sampler reading it.
class OpenWatch {
public:
    // Non-blocking, so that opens() can empty the queue and return instead of waiting for a next
    // event. Opens made before the watch exists are not counted.
    explicit OpenWatch(const std::string& folder) : fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd >= 0) inotify_add_watch(fd, folder.c_str(), IN_OPEN);
    }
    // Closing the descriptor also drops its watch, so no separate removal is needed.
    ~OpenWatch() {
        if (fd >= 0) ::close(fd);
    }
    // Opens seen since the last call.
    int opens() {
        int count = 0;
        // Aligned because the bytes are read in place as inotify_event structures.
        alignas(inotify_event) char buffer[4096];
        ssize_t got;
        // Each read takes whole events off the queue, so the next call starts again from zero. An
        // empty queue, or an invalid descriptor, makes read return -1 and ends the loop.
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
            for (char* at = buffer; at < buffer + got;) {
                auto* event = reinterpret_cast<inotify_event*>(at);
                if (event->mask & IN_OPEN) ++count;
                // Events vary in length: a file name of `len` bytes, padding included, follows the
                // fixed part.
                at += sizeof(inotify_event) + event->len;
            }
        return count;
    }

private:
    int fd;
};

class ResourcesTest : public ShellTest {
protected:
    // The setting belongs to the class and not to one screen, so it would outlast the test and
    // leave later screens pointed at this test's folder.
    void TearDown() override { WinValidateFolder::setSystemResources(SystemResources()); }

    // The cast is unchecked, so `name` must be that of a progress bar. Call it on the GUI thread,
    // as barText and barFraction do through onGui.
    static Gtk::ProgressBar* bar(const std::string& name) {
        return static_cast<Gtk::ProgressBar*>(GuiDriver::findWidget(name));
    }
    static std::string barText(GuiDriver& ui, const std::string& name) {
        return ui.onGui([&] { return bar(name)->get_text().raw(); });
    }
    static double barFraction(GuiDriver& ui, const std::string& name) {
        return ui.onGui([&] { return bar(name)->get_fraction(); });
    }
    static bool showsWarningPicture(GuiDriver& ui, const std::string& name) {
        return ui.onGui([&] {
            auto* image = static_cast<Gtk::Image*>(GuiDriver::findWidget(name));
            // An image without a picture is ruled out first. Only the file name is compared, so
            // the folder the pictures are in does not matter.
            return image->get_storage_type() != Gtk::IMAGE_EMPTY &&
                   std::filesystem::path(image->property_file().get_value().raw()).filename() ==
                       "warn.png";
        });
    }

    CraftedProc proc;
};

TEST_F(ResourcesTest, TheWindowShowsTheFiguresOfASampleAndEachShortage) {
    // Atomic because the sampler's callback raises it while the test thread polls it.
    std::atomic<int> samples{0};
    ResourceCheckingThread monitor([&](ResourceCheckingThread*) { ++samples; }, "/",
                                   proc.resources());
    monitor.start();
    while (samples == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Stopped and joined after the first sample, so the figures stay fixed and each later change
    // in the window comes from the limits alone.
    monitor.stop();
    monitor.join();
    ResourceCheckingThread idle(nullptr, "/", proc.resources());  // never sampled

    runProgram([&](GuiDriver& ui) {
        ui.onGui([&] {
            gui->showResources();
            gui->updateResourcesWindow(&monitor);
        });
        ASSERT_TRUE(ui.waitForWindow("Tarnel"));
        const GuiDriver::Geometry g = ui.windowGeometry("Tarnel");
        EXPECT_GE(g.width, 800);
        // The text drops the decimals, where rounding would give 13%, while the bar keeps the full
        // 0.129.
        EXPECT_EQ(barText(ui, "progressbarCPU"), "12%");
        EXPECT_NEAR(barFraction(ui, "progressbarCPU"), 0.129, 1e-9);
        // Memory in use over total. Here used and available are both 2048, so this check cannot
        // tell them apart; the 596MB in the next test does.
        EXPECT_EQ(barText(ui, "progressbarRAM"), "2048MB/4096MB");
        EXPECT_DOUBLE_EQ(barFraction(ui, "progressbarRAM"), 0.5);
        EXPECT_EQ(ui.labelText("labelCPU"), "");
        EXPECT_EQ(ui.labelText("labelRAM"), "");
        EXPECT_FALSE(showsWarningPicture(ui, "imageRAM"));

        // Limits that the sample crosses: both warnings.
        monitor.setMaxCpuPercent(10);
        // The same sample is judged again at the next update: 12.9 is over 10, and 2048 available
        // is under 3000.
        monitor.setMinFreeMemoryMb(3000);
        ui.onGui([&] { gui->updateResourcesWindow(&monitor); });
        EXPECT_EQ(ui.labelText("labelCPU"), kCpuShort);
        EXPECT_EQ(ui.labelText("labelRAM"), kMemoryShort);
        EXPECT_TRUE(showsWarningPicture(ui, "imageCPU"));
        EXPECT_TRUE(showsWarningPicture(ui, "imageRAM"));
        EXPECT_EQ(ui.labelText("labelDisk"), "");
        ui.screenshot("escasez");
        // Back within them: cleared at the next update.
        monitor.setMaxCpuPercent(100);
        monitor.setMinFreeMemoryMb(0);
        ui.onGui([&] { gui->updateResourcesWindow(&monitor); });
        EXPECT_EQ(ui.labelText("labelCPU"), "");
        EXPECT_EQ(ui.labelText("labelRAM"), "");
        EXPECT_FALSE(showsWarningPicture(ui, "imageCPU"));

        // No figure yet: empty bars.
        ui.onGui([&] { gui->updateResourcesWindow(&idle); });
        EXPECT_EQ(barFraction(ui, "progressbarRAM"), 0.0);
        EXPECT_EQ(barText(ui, "progressbarRAM"), "0MB/0MB");
        EXPECT_EQ(barText(ui, "progressbarCPU"), "0%");

        // Closed by its title bar, it can be shown again.
        ui.closeWindow("Tarnel");
        ASSERT_TRUE(ui.waitForWindowGone("Tarnel"));
        ui.onGui([&] { gui->showResources(); });
        EXPECT_TRUE(ui.waitForWindow("Tarnel"));
        // Quitting hides it with the main window.
        ui.onGui([&] { gui->hideAll(); });
        EXPECT_TRUE(ui.waitForWindowGone("Tarnel"));
        EXPECT_TRUE(ui.waitForWindowGone(kMainTitle));
    });
}

TEST_F(ResourcesTest, TheScreenWarnsWhileALimitIsCrossedAndEndsItsSamplerWhenReplaced) {
    WinValidateFolder::setSystemResources(proc.resources());
    // 2048 MB available is under this limit and the 3500 set further down is over it, so the one
    // setting serves for both the warning and its removal.
    writeSettings("[resources]\nram=3000\n");
    runProgram([&](GuiDriver& ui) {
        OpenWatch reads(proc.folder());
        ui.onGui([&] { app->showValidateFolder(); });
        ASSERT_TRUE(ui.waitForWidget("entryFolder"));
        ASSERT_TRUE(ui.waitUntil([&] { return ui.labelText("labelResources") == kWarning; },
                                 "el aviso de recursos"));
        EXPECT_TRUE(showsWarningPicture(ui, "imageResources"));
        ui.screenshot("aviso");

        ui.click("eventboxResourceDetails");
        ASSERT_TRUE(ui.waitForWindow("Tarnel"));
        // Nothing here calls updateResourcesWindow: the screen's own sampler has to bring the open
        // window up to date.
        EXPECT_TRUE(ui.waitUntil([&] { return ui.labelText("labelRAM") == kMemoryShort; },
                                 "la escasez de memoria en la ventana"));
        EXPECT_EQ(barText(ui, "progressbarRAM"), "2048MB/4096MB");
        ui.screenshot("ventana");

        // Memory freed: the next sample clears both.
        proc.setAvailableMb(3500);
        EXPECT_TRUE(ui.waitUntil(
            [&] { return ui.labelText("labelResources").empty() && ui.labelText("labelRAM").empty(); },
            "el aviso quitado"));
        EXPECT_FALSE(showsWarningPicture(ui, "imageResources"));
        // 4096 - 3500 = 596 MB in use.
        EXPECT_EQ(barText(ui, "progressbarRAM"), "596MB/4096MB");

        // Another screen: the window goes, the sampler has ended (nothing
        // reads the figures any more), the main loop never waited long.
        EXPECT_GT(reads.opens(), 0);
        ui.click("buttonMenu");
        ASSERT_TRUE(ui.waitForWidget("buttonValidate"));
        EXPECT_TRUE(ui.waitForWindowGone("Tarnel"));
        // Discards the opens counted so far. From here to the last check the test must not call
        // setAvailableMb, whose writes open files in the same folder.
        reads.opens();
        // Has to be longer than the sampler's interval, or a sampler still alive could pass
        // unseen.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        EXPECT_EQ(reads.opens(), 0);
        EXPECT_LT(ui.longestStall().count(), 1000);
    });
}

}  // namespace
