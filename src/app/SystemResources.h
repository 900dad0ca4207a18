// Reads the machine's CPU counters (/proc/stat), physical memory
// (/proc/meminfo) and the size of a file system (statvfs), for the resource
// monitor of the validate-folder screen. The /proc files are read under a
// root folder, "/" for the program; tests give a folder of crafted files.
// The disk is always the real file system of the path given.

#ifndef TARNEL_APP_SYSTEMRESOURCES_H
#define TARNEL_APP_SYSTEMRESOURCES_H

#include <cstdint>
#include <string>

class SystemResources {
public:
    // CPU time since the machine started, in the system's clock ticks.
    struct CpuTimes {
        std::uint64_t user = 0;    // user + nice
        std::uint64_t system = 0;  // system + irq + softirq
        std::uint64_t idle = 0;    // idle + iowait
    };

    explicit SystemResources(const std::string& root = "/");
    virtual ~SystemResources() = default;

    // The first line ("cpu ...") of proc/stat. False when the file or the
    // line cannot be read; `times` is then unchanged.
    bool readCpuTimes(CpuTimes& times) const;
    // MemTotal and MemAvailable of proc/meminfo, in bytes. False when
    // either is missing.
    bool readMemory(std::uint64_t& totalBytes, std::uint64_t& availableBytes) const;
    // The file system holding `path`: its size, and the space that an
    // ordinary user may still fill, in bytes. False when statvfs fails.
    bool readDisk(const std::string& path, std::uint64_t& totalBytes,
                  std::uint64_t& availableBytes) const;

    const std::string& getRoot() const { return root; }

private:
    std::string under(const std::string& path) const;

    std::string root;
};

#endif
