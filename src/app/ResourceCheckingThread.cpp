#include "ResourceCheckingThread.h"

#include <chrono>
#include <exception>
#include <iostream>

namespace {

const std::chrono::milliseconds kSamplingPeriod(1000);

// Bytes as MiB, kept within the figure's 32 bits.
std::int32_t mebibytes(std::uint64_t bytes) {
    const std::uint64_t value = bytes >> 20;
    return value > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(value);
}

std::uint64_t growth(std::uint64_t now, std::uint64_t before) {
    return now >= before ? now - before : 0;
}

}  // namespace

ResourceCheckingThread::ResourceCheckingThread(const SampledSlot& sampled,
                                               const std::string& diskPath,
                                               const SystemResources& resources)
    : sampled(sampled),
      diskPath(diskPath),
      cpuUsage(0.0),
      memoryUsed(0),
      memoryTotal(0),
      diskUsed(0),
      diskTotal(0),
      maxCpuPercent(100),
      minFreeMemoryMb(0),
      minFreeDiskMb(0),
      stopRequested(false),
      running(false),
      resources(resources) {}

ResourceCheckingThread::~ResourceCheckingThread() {
    stop();
    join();
}

void ResourceCheckingThread::run() {
    running = true;
    SystemResources::CpuTimes previous;
    while (!stopRequested) {
        sample(previous);
        if (sampled) {
            try {
                sampled(this);
            } catch (const std::exception& failure) {
                std::cout << "Error al informar los recursos: " << failure.what() << std::endl;
            }
        }
        std::unique_lock<std::mutex> lock(wakeMutex);
        wake.wait_for(lock, kSamplingPeriod, [this] { return stopRequested.load(); });
    }
    running = false;
}

void ResourceCheckingThread::stop() {
    {
        // Under the lock, so the flag cannot fall between the loop's test
        // and its wait.
        std::lock_guard<std::mutex> lock(wakeMutex);
        stopRequested = true;
    }
    wake.notify_all();
}

void ResourceCheckingThread::sample(SystemResources::CpuTimes& previous) {
    SystemResources::CpuTimes now;
    if (resources.readCpuTimes(now)) {
        const std::uint64_t busy =
            growth(now.user, previous.user) + growth(now.system, previous.system);
        const std::uint64_t all = busy + growth(now.idle, previous.idle);
        cpuUsage = all == 0 ? 0.0 : static_cast<double>(busy) / static_cast<double>(all);
        previous = now;
    }
    std::uint64_t total = 0;
    std::uint64_t available = 0;
    if (resources.readMemory(total, available)) {
        memoryUsed = mebibytes(available < total ? total - available : 0);
        memoryTotal = mebibytes(total);
    }
    if (resources.readDisk(diskPath, total, available)) {
        diskUsed = mebibytes(available < total ? total - available : 0);
        diskTotal = mebibytes(total);
    }
}

void ResourceCheckingThread::getMemoryUsage(std::int32_t& used, std::int32_t& total) const {
    used = memoryUsed;
    total = memoryTotal;
}

void ResourceCheckingThread::getDiskUsage(std::int32_t& used, std::int32_t& total) const {
    used = diskUsed;
    total = diskTotal;
}

bool ResourceCheckingThread::isCpuOk() const {
    return maxCpuPercent >= cpuUsage * 100;
}

bool ResourceCheckingThread::isMemoryOk() const {
    return static_cast<std::int64_t>(memoryTotal) - memoryUsed >= minFreeMemoryMb;
}

bool ResourceCheckingThread::isDiskOk() const {
    return static_cast<std::int64_t>(diskTotal) - diskUsed >= minFreeDiskMb;
}

bool ResourceCheckingThread::isLowOnResources() const {
    return !(isCpuOk() && isMemoryOk() && isDiskOk());
}
