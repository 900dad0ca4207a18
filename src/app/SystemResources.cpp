#include "SystemResources.h"

#include <sys/statvfs.h>

#include <locale>
#include <sstream>

#include "Util.h"

SystemResources::SystemResources(const std::string& root) : root(root) {}

std::string SystemResources::under(const std::string& path) const {
    if (root.empty() || root == "/") return path;
    return root + path;
}

bool SystemResources::readCpuTimes(CpuTimes& times) const {
    std::string text;
    if (!Util::readFile(under("/proc/stat"), text)) return false;
    std::istringstream first(text.substr(0, text.find('\n')));
    first.imbue(std::locale::classic());
    std::string label;
    // user nice system idle iowait irq softirq; later columns (steal,
    // guest) are not counted, as the kernel adds guest time to user.
    std::uint64_t value[7] = {0, 0, 0, 0, 0, 0, 0};
    if (!(first >> label) || label != "cpu") return false;
    // Older kernels give fewer columns; the first four are always there.
    int read = 0;
    while (read < 7 && first >> value[read]) ++read;
    if (read < 4) return false;
    times.user = value[0] + value[1];
    times.system = value[2] + value[5] + value[6];
    times.idle = value[3] + value[4];
    return true;
}

bool SystemResources::readMemory(std::uint64_t& totalBytes, std::uint64_t& availableBytes) const {
    std::string text;
    if (!Util::readFile(under("/proc/meminfo"), text)) return false;
    std::istringstream lines(text);
    lines.imbue(std::locale::classic());
    std::uint64_t total = 0;
    std::uint64_t available = 0;
    bool haveTotal = false;
    bool haveAvailable = false;
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        fields.imbue(std::locale::classic());
        std::string name;
        std::uint64_t kib = 0;
        if (!(fields >> name >> kib)) continue;
        if (name == "MemTotal:") {
            total = kib * 1024;
            haveTotal = true;
        } else if (name == "MemAvailable:") {
            available = kib * 1024;
            haveAvailable = true;
        }
    }
    if (!haveTotal || !haveAvailable) return false;
    totalBytes = total;
    availableBytes = available;
    return true;
}

bool SystemResources::readDisk(const std::string& path, std::uint64_t& totalBytes,
                               std::uint64_t& availableBytes) const {
    struct statvfs figures;
    if (::statvfs(path.c_str(), &figures) != 0) return false;
    totalBytes = static_cast<std::uint64_t>(figures.f_blocks) * figures.f_frsize;
    availableBytes = static_cast<std::uint64_t>(figures.f_bavail) * figures.f_frsize;
    return true;
}
