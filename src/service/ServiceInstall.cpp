#include "ServiceInstall.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Process.h"

namespace {

const char* const UNIT_NAME = "CargaTarnelVarsa.service";

std::string unitFolder() {
    const char* folder = std::getenv("TARNEL_UNIT_DIR");
    return folder != nullptr && *folder != '\0' ? folder : "/etc/systemd/system";
}

std::string unitPath() { return unitFolder() + "/" + UNIT_NAME; }

bool isDirectory(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The test systemd itself uses to tell whether it booted the machine.
bool systemdRuns() {
    struct stat info;
    return ::lstat("/run/systemd/system", &info) == 0 && S_ISDIR(info.st_mode);
}

// Runs "systemctl ARGS"; a failure is printed with what systemctl said.
void systemctl(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"systemctl"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string output;
    const int code = runCommand(argv, output);
    if (code == 0) return;
    std::string command;
    for (const std::string& arg : argv) command += (command.empty() ? "" : " ") + arg;
    if (!output.empty() && output.back() != '\n') output += '\n';
    std::printf("%s failed (%d)\n%s", command.c_str(), code, output.c_str());
}

// systemd refuses a command holding control characters, quotes or
// backslashes, and strips blanks from the end of a value: such a path
// cannot be written in a unit.
bool fitsInUnit(const std::string& folder, const std::string& exe) {
    for (const char c : exe)
        if ((c > 0 && c < ' ') || c == '\x7f' || c == '"' || c == '\'' || c == '\\') return false;
    return folder.back() != ' ' && folder.back() != '\t';
}

// '%' starts a specifier in a unit's values.
std::string escapePercent(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        escaped += c;
        if (c == '%') escaped += '%';
    }
    return escaped;
}

std::string ownerName(uid_t uid) {
    std::vector<char> buffer(16384);
    struct passwd entry;
    struct passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
        return found->pw_name;
    return std::to_string(uid);  // systemd takes a number as well
}

std::string unitText(const std::string& exe, const std::string& folder, const std::string& user) {
    return "[Unit]\n"
           "Description=Servicio de carga de archivos Tarnel Varsa.\n"
           "\n"
           "[Service]\n"
           "Type=simple\n"
           "ExecStart=\"" + escapePercent(exe) + "\"\n"
           "WorkingDirectory=" + escapePercent(folder) + "\n"
           "Environment=TARNEL_UPLOADSVC_SERVICE=1\n"
           "User=" + user + "\n"
           "KillSignal=SIGTERM\n"
           "Restart=no\n"
           "\n"
           "[Install]\n"
           "WantedBy=multi-user.target\n";
}

// Writes the whole of `text` to `fd`, flushed to disk, and closes it.
bool writeWhole(int fd, const std::string& text) {
    std::size_t done = 0;
    bool written = true;
    while (done < text.size() && written) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote > 0)
            done += static_cast<std::size_t>(wrote);
        else if (wrote == 0 || errno != EINTR)
            written = false;
    }
    written = written && ::fsync(fd) == 0;
    return ::close(fd) == 0 && written;
}

}  // namespace

void InstallService() {
    std::string exe;
    struct stat folderInfo;
    const std::string folder = executablePath(exe) ? folderOf(exe) : "";
    if (folder.empty() || !fitsInUnit(folder, exe) || ::stat(folder.c_str(), &folderInfo) != 0) {
        std::puts("Cannot install service.");
        return;
    }

    // Created only when there is none: an installed unit is never replaced.
    const std::string path = unitPath();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) {
        const int failure = errno;
        std::puts("OpenSCManager failed");
        if (failure == ENOENT || failure == ENOTDIR)
            std::puts("Database doesn't exist");
        else if (failure == EACCES || failure == EPERM || failure == EROFS)
            std::puts("Access denied");
        else
            std::puts("Unknown error");
        return;
    }
    if (fd < 0 || !writeWhole(fd, unitText(exe, folder, ownerName(folderInfo.st_uid)))) {
        if (fd >= 0) ::unlink(path.c_str());  // no half-written unit
        std::printf("CreateService failed (%s)\n", exe.c_str());
        return;
    }
    std::printf("Service successfully installed.\nExecutable: %s\n", exe.c_str());
    if (systemdRuns()) {
        systemctl({"daemon-reload"});
        systemctl({"enable", UNIT_NAME});
    }
}

void UninstallService() {
    if (!isDirectory(unitFolder())) {
        std::puts("OpenSCManager failed");
        return;
    }
    const std::string path = unitPath();
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) {
        std::puts("OpenService failed");
        return;
    }
    const bool systemd = systemdRuns();
    if (systemd) systemctl({"disable", UNIT_NAME});
    if (::unlink(path.c_str()) != 0) {
        std::printf("Fallo DeleteService (%d)\n", errno);
        return;
    }
    if (systemd) systemctl({"daemon-reload"});
    std::puts("Service uninstalled successfully.\nYou must restart windows for changes to take effect.");
}
