// File, directory and date helpers of Util.

#include "Util.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <locale>
#include <sstream>
#include <thread>

#include <boost/filesystem.hpp>

namespace fs = boost::filesystem;

namespace {

const char* const kMonthAbbrev[12] = {"ene", "feb", "mar", "abr", "may", "jun",
                                      "jul", "ago", "sep", "oct", "nov", "dic"};
const char* const kMonthFull[12] = {"enero",  "febrero", "marzo",     "abril",
                                    "mayo",   "junio",   "julio",     "agosto",
                                    "septiembre", "octubre", "noviembre", "diciembre"};

// Reads a number as atoi does (C-locale whitespace, optional sign, digits up
// to the first non-digit; none reads as 0). Parts are at most four bytes.
int atoiC(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

void trace(const std::string& line) {
    std::cout << line << std::endl;
}

}  // namespace

bool Util::fileExists(const char* name) {
    struct stat info;
    return name != nullptr && ::stat(name, &info) == 0;
}

bool Util::fileExists(const std::string& name) {
    return fileExists(name.c_str());
}

bool Util::readFile(const std::string& name, std::string& out) {
    out.clear();
    std::string reason;
    std::FILE* file = openRegularFile(name, reason);
    if (file == nullptr) return false;
    std::string buffer;
    char block[8192];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0) buffer.append(block, n);
    // A read error (a failing disk) is no content.
    const bool complete = !std::ferror(file);
    std::fclose(file);
    if (complete) out.swap(buffer);
    return complete;
}

bool Util::writeFile(const std::string& name, const std::string& content) {
    std::ofstream file(name, std::ios::out | std::ios::binary | std::ios::trunc);
    if (!file.is_open()) return false;
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
    file.close();
    // A short write (a full disk) must not pass for success.
    return !file.fail();
}

bool Util::writeFileAtomically(const std::string& name, const std::string& content,
                               std::string* reason) {
    std::string temporary = name + ".XXXXXX";
    const int fd = ::mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0) {
        if (reason != nullptr) *reason = std::strerror(errno);
        return false;
    }
    int error = ::fchmod(fd, 0644) == 0 ? 0 : errno;
    const char* data = content.data();
    size_t left = content.size();
    while (error == 0 && left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            break;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(temporary.c_str(), name.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        if (reason != nullptr) *reason = std::strerror(error);
        return false;
    }
    return true;
}

std::FILE* Util::openRegularFile(const std::string& name, std::string& reason) {
    // O_NONBLOCK only keeps the open itself from waiting for a FIFO's
    // writer; it is cleared again before any read.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return nullptr;
    }
    struct stat info;
    int error = ::fstat(fd, &info) == 0 ? 0 : errno;
    if (error == 0 && S_ISDIR(info.st_mode)) error = EISDIR;
    if (error == 0 && !S_ISREG(info.st_mode)) {
        ::close(fd);
        reason = "no es un archivo regular";
        return nullptr;
    }
    if (error == 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) error = errno;
    std::FILE* file = error == 0 ? ::fdopen(fd, "rb") : nullptr;
    if (file == nullptr) {
        if (error == 0) error = errno;
        ::close(fd);
        reason = std::strerror(error);
    }
    return file;
}

void Util::createDirectory(const fs::path& path) {
    if (!fs::exists(path)) fs::create_directory(path);
}

void Util::deleteFile(const fs::path& path) {
    trace("Intentando eliminar " + path.string());
    if (fs::is_regular_file(path)) {
        fs::remove(path);
        trace("Eliminado: " + path.string());
    } else {
        trace("No se elimino: " + path.string());
    }
}

void Util::deleteFilesInDirectory(const fs::path& path) {
    if (!fs::exists(path) || !fs::is_directory(path)) return;
    // Collect first: removing entries while the listing is open is not
    // guaranteed to visit every entry.
    std::vector<fs::path> files;
    for (fs::directory_iterator it(path), end; it != end; ++it) {
        if (fs::is_regular_file(it->status())) files.push_back(it->path());
    }
    for (const fs::path& file : files) fs::remove(file);
}

bool Util::isLeapYear(int year) {
    return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

int Util::daysInMonth(int year, int month) {
    switch (month) {
    case 2:
        return isLeapYear(year) ? 29 : 28;
    case 4: case 6: case 9: case 11:
        return 30;
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    default:
        return 0;
    }
}

bool Util::isValidDate(int year, int month, int day) {
    return year >= 1582 && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month);
}

bool Util::isValidDate(const std::string& date) {
    if (date.size() != 8) return false;
    return isValidDate(atoiC(date.substr(0, 4)), atoiC(date.substr(4, 2)),
                       atoiC(date.substr(6, 2)));
}

std::string Util::formatTime(const std::tm& time, const std::string& pattern) {
    // Month names are substituted here so that neither the machine's nor
    // the toolkit's locale reaches them; the rest is formatted in "C".
    std::string expanded;
    const bool monthKnown = time.tm_mon >= 0 && time.tm_mon < 12;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c != '%' || i + 1 == pattern.size()) {
            expanded += c;
            continue;
        }
        const char conversion = pattern[++i];
        if (monthKnown && (conversion == 'b' || conversion == 'h')) {
            expanded += kMonthAbbrev[time.tm_mon];
        } else if (monthKnown && conversion == 'B') {
            expanded += kMonthFull[time.tm_mon];
        } else {
            expanded += c;
            expanded += conversion;
        }
    }
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::put_time(&time, expanded.c_str());
    return out.str();
}

std::string Util::formatDate(const std::string& date, const std::string& pattern) {
    if (!isValidDate(date)) return std::string();
    std::time_t now = std::time(nullptr);
    std::tm record{};
    localtime_r(&now, &record);
    record.tm_year = atoiC(date.substr(0, 4)) - 1900;
    record.tm_mon = atoiC(date.substr(4, 2)) - 1;
    record.tm_mday = atoiC(date.substr(6, 2));
    return formatTime(record, pattern);
}

bool Util::addMonths(int year, int month, int months, int& outYear, int& outMonth) {
    const long long total = 12LL * year + month - 12 + months;
    if (total < 0) return false;
    const long long y = (total + 11) / 12;
    if (y > INT_MAX) return false;
    const long long m = total % 12;
    outYear = static_cast<int>(y);
    outMonth = m == 0 ? 12 : static_cast<int>(m);
    return true;
}

int Util::compareYearMonth(int year1, int month1, int year2, int month2) {
    if (year1 != year2) return year1 < year2 ? -1 : 1;
    if (month1 != month2) return month1 < month2 ? -1 : 1;
    return 0;
}

void Util::sleep(unsigned int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
