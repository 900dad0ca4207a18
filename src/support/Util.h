// Util: the program's box of stateless helpers (text, numbers, files, dates,
// external programs, browser and HTTP, reply scrambling). Every subsystem
// uses it; every helper is a static, reentrant operation unless noted.
// Texts are byte strings (UTF-8 in memory unless a helper converts).

#ifndef TARNEL_SUPPORT_UTIL_H
#define TARNEL_SUPPORT_UTIL_H

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>
#include <curl/curl.h>

class TiXmlNode;

class Util {
public:
    Util() = default;
    virtual ~Util() = default;

    // ---- Text and numbers ------------------------------------------------
    // Whitespace is exactly space, tab, line feed and carriage return.
    static std::string ltrim(const std::string& text);
    static std::string rtrim(const std::string& text);
    static std::string trim(const std::string& text);

    // Replaces every occurrence, left to right; inserted text is never
    // searched again, so a replacement holding the search text ends.
    // An empty search text changes nothing.
    static void replaceAll(std::string& text, const std::string& search,
                           const std::string& replacement);
    static std::string replaceAllCopy(const std::string& text, const std::string& search,
                                      const std::string& replacement);

    // & < > " ' as entities (the ampersand first, so nothing is escaped twice
    // by this call; an existing entity is escaped again).
    static std::string escapeXml(const std::string& text);

    // Appends the pieces to `out` (not cleared): n separators give n + 1
    // pieces, empty ones kept. An empty separator appends the whole text.
    static std::vector<std::string>& split(const std::string& text, const std::string& separator,
                                           std::vector<std::string>& out);

    // Optional sign, then one or more ASCII digits; nothing else.
    static bool isInteger(const std::string& text);
    // An integer, optionally followed by "." and one or more digits.
    static bool isNumber(const std::string& text);

    // Drops leading zeros (keeping one when nothing but zeros is left) and
    // joins groups of three digits from the right with `separator`.
    static std::string groupThousands(const std::string& digits, const std::string& separator);
    // Groups the integer part of a number text with `thousands`; the
    // fraction after `decimal` is kept as written. A text that is not a
    // number in that convention comes back unchanged.
    static std::string formatNumber(const std::string& number, const std::string& thousands,
                                    const std::string& decimal);

    // ASCII and the fourteen Spanish letters convert; any other byte of 128
    // or more becomes "?".
    static std::string latin1CharToUtf8(unsigned char c);
    static std::string latin1ToUtf8(const std::string& text);
    static std::string stripUtf8Bom(const std::string& text);
    // Every byte outside [a-zA-Z0-9-_] becomes "_"; the length never changes.
    static std::string sanitizeName(const std::string& text);

    // Decimal text in the C locale.
    static std::string toString(CURLcode value);
    static std::string toString(int value);
    static std::string toString(unsigned int value);
    static std::string toString(long value);
    static std::string toString(unsigned long value);

    // The value of attribute `attributeName` of the one element that
    // `expression` selects from `node`; null when the expression selects no
    // element, several entries, a non-element, or the element lacks the
    // attribute. The text belongs to the document.
    static const char* getXPathAttribute(TiXmlNode* node, const std::string& expression,
                                         const std::string& attributeName);

    // ---- Files and paths ---------------------------------------------------
    // True when a file or directory exists under the name.
    static bool fileExists(const char* name);
    static bool fileExists(const std::string& name);
    // Whole file, binary. False (and `out` emptied) when it cannot be opened
    // or read.
    static bool readFile(const std::string& name, std::string& out);
    // Creates or truncates, writes the bytes as they are. False when the file
    // cannot be opened or the write fails.
    static bool writeFile(const std::string& name, const std::string& content);
    // Creates that one directory when nothing exists there (no parents).
    // Throws boost::filesystem::filesystem_error on failure.
    static void createDirectory(const boost::filesystem::path& path);
    // Deletes the path when it is a regular file, tracing on standard output
    // ("Intentando eliminar ", then "Eliminado: " or "No se elimino: ").
    // Filesystem failures propagate as boost::filesystem::filesystem_error.
    static void deleteFile(const boost::filesystem::path& path);
    // Deletes the regular files directly inside a directory; subdirectories
    // stay; a missing path does nothing. Failures propagate.
    static void deleteFilesInDirectory(const boost::filesystem::path& path);

    // ---- Dates ---------------------------------------------------------------
    // Dates are "YYYYMMDD" texts, Gregorian, year 1582 or later.
    static bool isLeapYear(int year);
    // 0 for a month outside 1..12.
    static int daysInMonth(int year, int month);
    static bool isValidDate(int year, int month, int day);
    // Exactly eight bytes; each part read as atoi reads it.
    static bool isValidDate(const std::string& date);
    // strftime of the date (time of day from now); "%b"/"%B" give Spanish
    // month names whatever the machine's locale. Empty for an invalid date.
    static std::string formatDate(const std::string& date, const std::string& pattern);
    // strftime in the C locale, except that "%b", "%h" and "%B" give the
    // program's Spanish month names ("ene", "enero"). For dates shown or
    // logged.
    static std::string formatTime(const std::tm& time, const std::string& pattern);
    // (year, month) moved by `months` (may be negative). False, outs
    // untouched, when the result falls before month 0 (year 0, month 12).
    static bool addMonths(int year, int month, int months, int& outYear, int& outMonth);
    // -1, 0 or 1 as (year1, month1) is before, equal to or after the other.
    static int compareYearMonth(int year1, int month1, int year2, int month2);
    // Suspends the calling thread.
    static void sleep(unsigned int milliseconds);

    // ---- External programs, browser, HTTP --------------------------------
    // Runs args[0] (looked up on PATH when it has no "/") with the given
    // arguments; no shell is involved. Standard input is /dev/null. With
    // `wait`, blocks until the program ends, sets *output to everything it
    // wrote on standard output and standard error (one pipe, in order) and
    // stores its exit status in *exitCode when given (128 + signal number
    // when it was killed). Without `wait` returns at once; the child's output
    // is discarded and the child is reaped in the background. False, with a
    // line on standard output, when the program cannot be started or
    // followed; a non-zero exit status is not a failure here.
    // `environment` ("NAME=value" entries), when given, replaces the
    // program's environment (the lookup on PATH still uses ours).
    static bool execute(const std::vector<std::string>& args, bool wait, std::string* output,
                        std::uint32_t* exitCode,
                        const std::vector<std::string>* environment = nullptr);

    // Opens an http, https or file address in the desktop's browser
    // (xdg-open, address as its one argument). False for other addresses or
    // when xdg-open cannot be started.
    static bool openUrl(const std::string& url);
    // The same on a detached thread; returns true at once.
    static bool openUrlInThread(const std::string& url);

    // libcurl's process-wide set-up, done once whoever calls first; every
    // code path that makes a libcurl handle calls it before.
    static void initHttp();

    // GET of `url`, body appended to *output; true when the transfer
    // completed, whatever the HTTP status. Certificates are verified; a
    // transfer that cannot connect or finish within the time-outs fails.
    // *status, when given, receives the HTTP status (0 when none came).
    // `webOnly` refuses every scheme but http and https (file://, ftp://
    // and the rest fail), for addresses that come from outside.
    static constexpr long kHttpConnectTimeoutMs = 15000;
    static constexpr long kHttpTotalTimeoutMs = 120000;
    static bool httpGet(const std::string& url, std::string* output,
                        long connectTimeoutMs = kHttpConnectTimeoutMs,
                        long totalTimeoutMs = kHttpTotalTimeoutMs, long* status = nullptr,
                        bool webOnly = false);
    // libcurl write callback: appends size * count bytes to the std::string
    // that `output` points to and returns size * count.
    static size_t curlWriteCallback(char* data, size_t size, size_t count, void* output);

    // ---- Stored replies and digests --------------------------------------
    // One key byte followed by every byte XOR key. The key is drawn afresh,
    // never 0 and never a byte of the text. Throws std::invalid_argument when
    // the text holds every non-zero byte value (no key is possible).
    static std::string scramble(const std::string& text);
    // The reverse; the empty text gives the empty text. Checks nothing.
    static std::string unscramble(const std::string& scrambled);

    // 32 lowercase hex digits of the MD5 digest of the text.
    static std::string md5(const std::string& text);
};

#endif  // TARNEL_SUPPORT_UTIL_H
