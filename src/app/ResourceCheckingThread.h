// The resource monitor of the validate-folder screen: once a second it
// samples CPU use, physical memory and the disk that holds the program, and
// hands each sample to a callback, so that the screen can warn when a figure
// is past its limit and the resources window can show them. The screen owns
// it, starts it when built and stops and waits for it when destroyed.
//
// The figures are written by the sampling thread and read by the GUI
// thread; the limits the other way round. All of them are atomics, so a
// reader sees each figure whole (though a pair may come from two samples).

#ifndef TARNEL_APP_RESOURCECHECKINGTHREAD_H
#define TARNEL_APP_RESOURCECHECKINGTHREAD_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "SystemResources.h"
#include "WorkerThread.h"

class ResourceCheckingThread : public WorkerThread {
public:
    // Called on the sampling thread after every sample; it must only post
    // work to the GUI thread.
    using SampledSlot = std::function<void(ResourceCheckingThread*)>;

    // Figures 0, limits at their defaults (100 %, 0 MB, 0 MB), not running.
    // `diskPath` is a path on the disk to watch; `resources` reads the
    // figures (the machine's own unless a test gives another root).
    ResourceCheckingThread(const SampledSlot& sampled, const std::string& diskPath,
                           const SystemResources& resources = SystemResources());
    // Stops the loop and waits for it.
    ~ResourceCheckingThread() override;

    void setMaxCpuPercent(int percent) { maxCpuPercent = percent; }
    void setMinFreeMemoryMb(int megabytes) { minFreeMemoryMb = megabytes; }
    void setMinFreeDiskMb(int megabytes) { minFreeDiskMb = megabytes; }

    // The sampling loop: until stop(), checked before the first sample and
    // after each, sample, call the slot, wait a second. start() runs it on
    // a thread of its own.
    void run() override;
    // Ends the loop: a wait under way is cut short, so the loop ends at
    // once after the sample it may be taking. Callable from any thread.
    void stop();
    bool isRunning() const { return running; }

    // The last CPU use, a fraction of 1: (user + system) over all time
    // since the previous sample (the first sample: since the machine
    // started); 0 when no time passed.
    double getCpuUsage() const { return cpuUsage; }
    // Physical memory in MiB: in use (total less what is available) and in
    // all.
    void getMemoryUsage(std::int32_t& used, std::int32_t& total) const;
    // The watched file system in MiB: in use (its size less the space left
    // to an ordinary user) and in all.
    void getDiskUsage(std::int32_t& used, std::int32_t& total) const;

    bool isCpuOk() const;
    bool isMemoryOk() const;
    bool isDiskOk() const;
    // Some figure is past its limit.
    bool isLowOnResources() const;

private:
    void sample(SystemResources::CpuTimes& previous);

    SampledSlot sampled;
    std::string diskPath;
    std::atomic<double> cpuUsage;
    std::atomic<std::int32_t> memoryUsed;
    std::atomic<std::int32_t> memoryTotal;
    std::atomic<std::int32_t> diskUsed;
    std::atomic<std::int32_t> diskTotal;
    std::atomic<int> maxCpuPercent;
    std::atomic<int> minFreeMemoryMb;
    std::atomic<int> minFreeDiskMb;
    std::atomic<bool> stopRequested;
    std::atomic<bool> running;

    SystemResources resources;
    // The wait between samples, cut short by stop().
    std::mutex wakeMutex;
    std::condition_variable wake;
};

#endif
