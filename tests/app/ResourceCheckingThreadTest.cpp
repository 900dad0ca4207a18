#include "ResourceCheckingThread.h"

#include <sys/statvfs.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "SystemResources.h"
#include "TempDir.h"

namespace {

// A root folder with a crafted proc/stat and proc/meminfo.
class FakeProc {
public:
    FakeProc() { std::filesystem::create_directory(dir.file("proc")); }

    // The counters user nice system idle iowait irq softirq steal.
    void setCpu(const std::string& counters) {
        replace("proc/stat", "cpu  " + counters + " 0 0\ncpu0 " + counters + " 0 0\nintr 1\n");
    }
    void setMemory(const std::string& text) { replace("proc/meminfo", text); }

    SystemResources resources() const { return SystemResources(dir.path()); }
    const std::string& root() const { return dir.path(); }

private:
    // Renamed into place: a sampler reading meanwhile sees the old or the
    // new file, never half of one.
    void replace(const std::string& name, const std::string& content) {
        std::filesystem::rename(dir.write(name + ".new", content), dir.file(name));
    }

    TempDir dir{"tarnel-proc"};
};

bool waitFor(const std::function<bool()>& done, double seconds = 5) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST(SystemResourcesTest, CountersAreGroupedAndMemoryIsReadInBytes) {
    FakeProc proc;
    proc.setCpu("10 1 20 300 4 5 6 7");
    proc.setMemory(
        "MemTotal:        2048000 kB\nMemFree:          100 kB\nMemAvailable:    1024000 kB\n");
    SystemResources::CpuTimes times;
    ASSERT_TRUE(proc.resources().readCpuTimes(times));
    EXPECT_EQ(11u, times.user);     // user + nice
    EXPECT_EQ(31u, times.system);   // system + irq + softirq
    EXPECT_EQ(304u, times.idle);    // idle + iowait; steal left out

    std::uint64_t total = 0;
    std::uint64_t available = 0;
    ASSERT_TRUE(proc.resources().readMemory(total, available));
    EXPECT_EQ(2048000u * 1024, total);
    EXPECT_EQ(1024000u * 1024, available);
}

TEST(SystemResourcesTest, MissingOrForeignFilesGiveNothing) {
    FakeProc proc;
    SystemResources::CpuTimes times;
    std::uint64_t total = 7;
    std::uint64_t available = 7;
    EXPECT_FALSE(proc.resources().readCpuTimes(times));
    EXPECT_FALSE(proc.resources().readMemory(total, available));

    for (const char* stat : {"intr 1 2 3\n", "cpu 1 2\n", "cpu a b c d\n", ""}) {
        SCOPED_TRACE(stat);
        TempDir other("tarnel-proc");
        std::filesystem::create_directory(other.file("proc"));
        other.write("proc/stat", stat);
        EXPECT_FALSE(SystemResources(other.path()).readCpuTimes(times));
    }
    proc.setMemory("MemTotal: 100 kB\n");  // no MemAvailable
    EXPECT_FALSE(proc.resources().readMemory(total, available));
    EXPECT_EQ(7u, total);
    EXPECT_FALSE(proc.resources().readDisk("/no/such/folder", total, available));
}

TEST(SystemResourcesTest, DiskIsTheFileSystemOfThePath) {
    // The path is the real one, also when the /proc files come from
    // elsewhere: the screen watches the start directory's own disk.
    FakeProc proc;
    for (const std::string& path : {proc.root(), std::string("/")}) {
        SCOPED_TRACE(path);
        std::uint64_t total = 0;
        std::uint64_t available = 0;
        ASSERT_TRUE(proc.resources().readDisk(path, total, available));
        struct statvfs expected;
        ASSERT_EQ(0, ::statvfs(path.c_str(), &expected));
        EXPECT_EQ(static_cast<std::uint64_t>(expected.f_blocks) * expected.f_frsize, total);
        EXPECT_LE(available, total);
        EXPECT_GT(total, 0u);
    }
}

TEST(ResourceCheckingThreadTest, SamplesAreDifferencesBetweenReadings) {
    FakeProc proc;
    proc.setCpu("3 3 0 4 0 0 0 0");  // first sample: since the start, 6 of 10
    proc.setMemory("MemTotal: 4194304 kB\nMemAvailable: 1048576 kB\n");
    std::atomic<int> samples{0};
    std::atomic<double> first{-1};
    ResourceCheckingThread* seen = nullptr;
    ResourceCheckingThread monitor(
        [&](ResourceCheckingThread* m) {
            seen = m;
            if (samples == 0) first = m->getCpuUsage();
            ++samples;
        },
        "/", proc.resources());
    monitor.start();
    ASSERT_TRUE(waitFor([&] { return samples >= 1; }));
    EXPECT_EQ(&monitor, seen);
    EXPECT_DOUBLE_EQ(0.6, first);
    EXPECT_TRUE(monitor.isRunning());
    std::int32_t used = 0;
    std::int32_t total = 0;
    monitor.getMemoryUsage(used, total);
    EXPECT_EQ(3072, used);  // MemTotal less MemAvailable, in MiB
    EXPECT_EQ(4096, total);
    monitor.getDiskUsage(used, total);
    EXPECT_GT(total, 0);
    EXPECT_LE(used, total);

    // Nothing moved since: no time passed, so 0.
    proc.setCpu("3 3 0 4 0 0 0 0");
    ASSERT_TRUE(waitFor([&] { return samples >= 2; }));
    EXPECT_DOUBLE_EQ(0.0, monitor.getCpuUsage());
    // 1 busy tick of 4 since the previous reading.
    proc.setCpu("4 3 0 7 0 0 0 0");
    ASSERT_TRUE(waitFor([&] { return samples >= 3; }));
    EXPECT_DOUBLE_EQ(0.25, monitor.getCpuUsage());
    monitor.stop();
    monitor.join();
    EXPECT_FALSE(monitor.isRunning());
}

TEST(ResourceCheckingThreadTest, LimitsDecideTheShortage) {
    FakeProc proc;
    proc.setCpu("100 0 0 0 0 0 0 0");  // fully busy
    proc.setMemory("MemTotal: 1024 kB\nMemAvailable: 4096 kB\n");  // more available than all
    // Each monitor takes one sample through run() on this thread. The
    // defaults (100 %, 0 MB, 0 MB) never report a shortage, whatever came.
    ResourceCheckingThread busy([](ResourceCheckingThread* m) { m->stop(); }, "/",
                                proc.resources());
    busy.run();
    EXPECT_DOUBLE_EQ(1.0, busy.getCpuUsage());
    EXPECT_TRUE(busy.isCpuOk());
    EXPECT_TRUE(busy.isMemoryOk());
    EXPECT_TRUE(busy.isDiskOk());
    EXPECT_FALSE(busy.isLowOnResources());

    proc.setCpu("3 3 0 4 0 0 0 0");
    proc.setMemory("MemTotal: 4194304 kB\nMemAvailable: 1048576 kB\n");
    ResourceCheckingThread sixty([](ResourceCheckingThread* m) { m->stop(); }, "/",
                                 proc.resources());
    sixty.setMaxCpuPercent(50);
    sixty.run();
    EXPECT_DOUBLE_EQ(0.6, sixty.getCpuUsage());
    EXPECT_FALSE(sixty.isCpuOk());
    EXPECT_TRUE(sixty.isLowOnResources());
    sixty.setMaxCpuPercent(60);
    EXPECT_TRUE(sixty.isCpuOk());

    // 1024 MiB free: a limit of exactly that passes, one more does not.
    sixty.setMinFreeMemoryMb(1024);
    EXPECT_TRUE(sixty.isMemoryOk());
    sixty.setMinFreeMemoryMb(1025);
    EXPECT_FALSE(sixty.isMemoryOk());
    EXPECT_TRUE(sixty.isLowOnResources());
    sixty.setMinFreeMemoryMb(0);

    std::int32_t used = 0;
    std::int32_t total = 0;
    sixty.getDiskUsage(used, total);
    sixty.setMinFreeDiskMb(total - used);
    EXPECT_TRUE(sixty.isDiskOk());
    sixty.setMinFreeDiskMb(total - used + 1);
    EXPECT_FALSE(sixty.isDiskOk());
}

TEST(ResourceCheckingThreadTest, StopBeforeTheFirstSampleCallsBackNothing) {
    FakeProc proc;
    proc.setCpu("1 1 1 1 0 0 0 0");
    std::atomic<int> samples{0};
    ResourceCheckingThread monitor([&](ResourceCheckingThread*) { ++samples; }, "/",
                                   proc.resources());
    monitor.stop();
    monitor.start();
    monitor.join();
    EXPECT_EQ(0, samples);
    EXPECT_FALSE(monitor.isRunning());
    EXPECT_DOUBLE_EQ(0.0, monitor.getCpuUsage());
}

TEST(ResourceCheckingThreadTest, StopDuringTheWaitEndsTheLoopAtOnce) {
    FakeProc proc;
    proc.setCpu("1 1 1 1 0 0 0 0");
    proc.setMemory("MemTotal: 1024 kB\nMemAvailable: 512 kB\n");
    std::atomic<int> samples{0};
    auto monitor = std::make_unique<ResourceCheckingThread>(
        [&](ResourceCheckingThread*) { ++samples; }, "/", proc.resources());
    monitor->start();
    ASSERT_TRUE(waitFor([&] { return samples >= 1; }));
    // Well inside the second's wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto before = std::chrono::steady_clock::now();
    monitor->stop();
    monitor->join();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - before;
    EXPECT_LT(took.count(), 0.1);
    EXPECT_EQ(1, samples);
    // The destructor of a running monitor stops and waits likewise.
    monitor = std::make_unique<ResourceCheckingThread>(
        [&](ResourceCheckingThread*) { ++samples; }, "/", proc.resources());
    monitor->start();
    ASSERT_TRUE(waitFor([&] { return samples >= 2; }));
    const auto again = std::chrono::steady_clock::now();
    monitor.reset();
    const std::chrono::duration<double> gone = std::chrono::steady_clock::now() - again;
    EXPECT_LT(gone.count(), 0.1);
}

TEST(ResourceCheckingThreadTest, MissingFiguresLeaveTheLastOnes) {
    FakeProc proc;  // nothing under proc/
    ResourceCheckingThread monitor([](ResourceCheckingThread* m) { m->stop(); }, "/no/such",
                                   proc.resources());
    monitor.run();
    std::int32_t used = -1;
    std::int32_t total = -1;
    monitor.getMemoryUsage(used, total);
    EXPECT_EQ(0, used);
    EXPECT_EQ(0, total);
    monitor.getDiskUsage(used, total);
    EXPECT_EQ(0, total);
    EXPECT_DOUBLE_EQ(0.0, monitor.getCpuUsage());
    EXPECT_FALSE(monitor.isLowOnResources());
}

}  // namespace
