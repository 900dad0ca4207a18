/*
 * Exercises the file helpers inside a temporary directory and the date helpers on plain values.
 * The file tests build their own files, call a helper, then look at the disk as well as the return
 * value. Failing calls are also checked for what they leave in their output arguments, such as an
 * emptied string, a reason text or untouched numbers.
 */
#include "Util.h"

#include <sys/stat.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>
#include "FifoRelease.h"
#include "TempDir.h"

namespace fs = boost::filesystem;

namespace {

// GoogleTest builds a new fixture object for each test, so files made by one test are not seen by
// the next.
class UtilFilesTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Must stay declared before dir_, which is initialized from its path.
    TempDir tmp{"tarnel-util"};
    fs::path dir_{tmp.path()};
};

TEST_F(UtilFilesTest, ReadAndWriteAreBinary) {
    // The length is given because the literal holds a zero byte; without it the string would end
    // after "a\r\nb", four bytes instead of nine.
    std::string content("a\r\nb\0c\r\n\xFF", 9);
    content += std::string(5000, 'x');  // several read blocks
    ASSERT_TRUE(Util::writeFile(path("f.bin"), content));
    std::string read = "old";
    ASSERT_TRUE(Util::readFile(path("f.bin"), read));
    EXPECT_EQ(content, read);

    // Five bytes over a file of 5009: if the old tail survived, the next read would not equal
    // "short".
    ASSERT_TRUE(Util::writeFile(path("f.bin"), "short"));  // truncates
    ASSERT_TRUE(Util::readFile(path("f.bin"), read));
    EXPECT_EQ("short", read);

    ASSERT_TRUE(Util::writeFile(path("empty"), ""));
    ASSERT_TRUE(Util::readFile(path("empty"), read));
    EXPECT_EQ("", read);
}

TEST_F(UtilFilesTest, MissingFiles) {
    // The old text shows that a failed read empties the string instead of leaving earlier content
    // that could pass for the file's.
    std::string read = "stale";
    EXPECT_FALSE(Util::readFile(path("missing"), read));
    EXPECT_EQ("", read);
    EXPECT_FALSE(Util::writeFile(path("no-such-dir/f"), "x"));
    read = "stale";
    EXPECT_FALSE(Util::readFile(dir_.string(), read));  // a directory has no content
    EXPECT_EQ("", read);
    // On Linux /dev/full opens normally but refuses writes with ENOSPC, so the result has to
    // depend on the bytes being written and not just on the open. Systems without the device skip
    // this check.
    if (Util::fileExists("/dev/full")) {
        EXPECT_FALSE(Util::writeFile("/dev/full", "lost"));  // a full disk
    }
    EXPECT_FALSE(Util::fileExists(path("missing")));
    EXPECT_FALSE(Util::fileExists(std::string()));
    EXPECT_TRUE(Util::fileExists(dir_.string()));
    ASSERT_TRUE(Util::writeFile(path("f"), "x"));
    EXPECT_TRUE(Util::fileExists(path("f").c_str()));
}

// A replacement must show the new content whole, and a failed one must give the system's reason
// and leave no extra entry in the folder.
TEST_F(UtilFilesTest, AtomicWriteReplacesOrLeavesTheOldFile) {
    std::string reason;
    ASSERT_TRUE(Util::writeFileAtomically(path("vinfo"), "primera", &reason)) << reason;
    ASSERT_TRUE(Util::writeFileAtomically(path("vinfo"), std::string("a\0b", 3)));
    std::string read;
    ASSERT_TRUE(Util::readFile(path("vinfo"), read));
    EXPECT_EQ(std::string("a\0b", 3), read);
    // The whole permission set is compared: owner read and write, read for group and others, and
    // nothing more.
    EXPECT_EQ(fs::perms(0644), fs::status(path("vinfo")).permissions());

    // A folder in the way of the name: the old one stays, nothing is left.
    fs::create_directory(path("carpeta"));
    // The file inside keeps the folder from being empty, so it cannot simply be replaced.
    ASSERT_TRUE(Util::writeFile(path("carpeta/x"), "x"));
    EXPECT_FALSE(Util::writeFileAtomically(path("carpeta"), "nuevo", &reason));
    EXPECT_EQ(std::strerror(EISDIR), reason);
    EXPECT_FALSE(Util::writeFileAtomically(path("no-such-dir/f"), "x", &reason));
    EXPECT_EQ(std::strerror(ENOENT), reason);
    size_t entries = 0;
    for (fs::directory_iterator it(dir_), end; it != end; ++it) ++entries;
    // The two entries are vinfo and carpeta. The iterator does not descend, so carpeta/x is not
    // counted, while a leftover temporary file would make three.
    EXPECT_EQ(2u, entries);
}

TEST_F(UtilFilesTest, OnlyRegularFilesOpenForReading) {
    ASSERT_TRUE(Util::writeFile(path("f"), "x"));
    fs::create_directory(path("carpeta"));
    ASSERT_EQ(0, mkfifo(path("fifo").c_str(), 0600));  // opened, it would wait for a writer
    FifoRelease release(path("fifo"));
    std::string reason;
    std::FILE* file = Util::openRegularFile(path("f"), reason);
    ASSERT_NE(nullptr, file);
    EXPECT_EQ('x', std::fgetc(file));
    std::fclose(file);
    // The reasons are held as std::string because strerror may reuse its buffer on the next call.
    const std::pair<const char*, std::string> refused[] = {
        {"carpeta", std::strerror(EISDIR)},
        {"fifo", "no es un archivo regular"},
        {"no-such", std::strerror(ENOENT)},
    };
    for (const auto& r : refused) {
        EXPECT_EQ(nullptr, Util::openRegularFile(path(r.first), reason)) << r.first;
        EXPECT_EQ(r.second, reason);
    }
}

// The function returns nothing, so a failure can only show as an exception. A name that already
// exists is accepted quietly, even when it is a file.
TEST_F(UtilFilesTest, CreateDirectory) {
    Util::createDirectory(dir_ / "sub");
    EXPECT_TRUE(fs::is_directory(dir_ / "sub"));
    Util::createDirectory(dir_ / "sub");  // already there: nothing
    ASSERT_TRUE(Util::writeFile(path("file"), "x"));
    Util::createDirectory(dir_ / "file");  // something exists: nothing
    EXPECT_TRUE(fs::is_regular_file(dir_ / "file"));
    // Parents are not created.
    EXPECT_THROW(Util::createDirectory(dir_ / "a" / "b"), fs::filesystem_error);
}

TEST_F(UtilFilesTest, DeleteFileTracesUnquotedPaths) {
    // The space matters: streaming a boost path directly puts quotes around it, and the expected
    // trace has none.
    const std::string file = path("my file.txt");
    ASSERT_TRUE(Util::writeFile(file, "x"));
    testing::internal::CaptureStdout();
    Util::deleteFile(file);
    EXPECT_EQ("Intentando eliminar " + file + "\nEliminado: " + file + "\n",
              testing::internal::GetCapturedStdout());
    EXPECT_FALSE(fs::exists(file));

    testing::internal::CaptureStdout();
    // The test's only file is already gone, so this is a directory a plain remove could delete;
    // deleteFile must still refuse it.
    Util::deleteFile(dir_);
    Util::deleteFile(file);
    EXPECT_EQ("Intentando eliminar " + dir_.string() + "\nNo se elimino: " + dir_.string() +
                  "\nIntentando eliminar " + file + "\nNo se elimino: " + file + "\n",
              testing::internal::GetCapturedStdout());
    EXPECT_TRUE(fs::is_directory(dir_));
}

TEST_F(UtilFilesTest, DeleteFilesInDirectoryLeavesSubdirectories) {
    ASSERT_TRUE(Util::writeFile(path("a"), "1"));
    ASSERT_TRUE(Util::writeFile(path("b"), "2"));
    fs::create_directory(dir_ / "sub");
    ASSERT_TRUE(Util::writeFile(path("sub/c"), "3"));
    testing::internal::CaptureStdout();
    // Unlike deleteFile, this prints nothing, and it also accepts a missing path or a plain file
    // without throwing.
    Util::deleteFilesInDirectory(dir_);
    Util::deleteFilesInDirectory(dir_ / "missing");
    Util::deleteFilesInDirectory(dir_ / "sub" / "c");  // a file, not a directory
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_FALSE(fs::exists(path("a")));
    EXPECT_FALSE(fs::exists(path("b")));
    EXPECT_TRUE(fs::exists(path("sub/c")));
}

TEST(UtilDates, LeapYearsAndDaysInMonth) {
    // Century years are leap only when divisible by 400, hence 2000 but not 1900.
    EXPECT_TRUE(Util::isLeapYear(2000));
    EXPECT_TRUE(Util::isLeapYear(2012));
    EXPECT_FALSE(Util::isLeapYear(1900));
    EXPECT_FALSE(Util::isLeapYear(2011));
    const int days2011[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(days2011[m - 1], Util::daysInMonth(2011, m)) << m;
    EXPECT_EQ(29, Util::daysInMonth(2012, 2));
    // A month outside 1 to 12 gives 0 days.
    EXPECT_EQ(0, Util::daysInMonth(2012, 0));
    EXPECT_EQ(0, Util::daysInMonth(2012, 13));
    EXPECT_EQ(0, Util::daysInMonth(2012, -1));
}

TEST(UtilDates, IsValidDate) {
    struct Case {
        const char* text;
        bool valid;
    };
    // Text must be exactly eight characters and the first accepted year is 1582. The results fit
    // fields read as numbers up to the first character that is not a digit: "2010011x" has day 1,
    // while "20100x01" has month 0 and fails. With a leading sign or space the year comes to 201
    // at most, so it is too early.
    const Case cases[] = {
        {"20120229", true},  {"20110229", false}, {"20000229", true},  {"19000229", false},
        {"15811231", false}, {"15820101", true},  {"2012022", false},  {"201202290", false},
        {"", false},         {"20101300", false}, {"20100001", false}, {"20100100", false},
        {"20100131", true},  {"20100431", false}, {"2010 1 5", true},  {"201001 1", true},
        {"2010011x", true},  {"20100x01", false}, {"abcdefgh", false}, {"-2010101", false},
        {" 2010101", false}, {"+2010101", false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.valid, Util::isValidDate(c.text)) << c.text;
    EXPECT_TRUE(Util::isValidDate(1582, 1, 1));
    EXPECT_FALSE(Util::isValidDate(1581, 12, 31));
    EXPECT_FALSE(Util::isValidDate(2010, 2, 29));
}

TEST(UtilDates, FormatDateUsesSpanishMonthsInAnyLocale) {
    EXPECT_EQ("05/ene/2010", Util::formatDate("20100105", "%d/%b/%Y"));
    EXPECT_EQ("31 de diciembre de 1999", Util::formatDate("19991231", "%d de %B de %Y"));
    // %h means the same as %b. The doubled percent must become a literal one, so %%B ends as the
    // text %B and not as a month name.
    EXPECT_EQ("sep|septiembre|%B|09", Util::formatDate("20200915", "%h|%B|%%B|%m"));
    EXPECT_EQ("", Util::formatDate("20101305", "%d/%b/%Y"));
    // A real day, but before 1582, so it counts as invalid and formats to nothing.
    EXPECT_EQ("", Util::formatDate("15811231", "%Y"));

    // An English or any other time locale must not leak into the names.
    const char* old = std::setlocale(LC_TIME, nullptr);
    // Copied because a later setlocale call may overwrite the string that the pointer refers to.
    const std::string saved = old ? old : "C";
    // setlocale returns null and changes nothing when a locale is not installed; with neither
    // available the check is skipped.
    if (std::setlocale(LC_TIME, "en_US.UTF-8") || std::setlocale(LC_TIME, "C.UTF-8")) {
        EXPECT_EQ("05/ago/2010", Util::formatDate("20100805", "%d/%b/%Y"));
    }
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_TIME, saved.c_str());

    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0, so 110 and 4 mean May 2010.
    t.tm_year = 110;
    t.tm_mon = 4;
    t.tm_mday = 7;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 3;
    EXPECT_EQ("07 de mayo de 2010, 09:05:03", Util::formatTime(t, "%d de %B de %Y, %X"));
}

TEST(UtilDates, AddMonthsAndCompare) {
    struct Case {
        int year, month, delta;
        bool ok;
        int outYear, outMonth;
    };
    // Counting months from year 0, 2010/5 is 2010 * 12 + 4 = 24124; minus 17 is 24107, which is
    // 2008 * 12 + 11, or 2008/12. Year 0 is still allowed, but 0/1 minus 2 falls below it and
    // fails.
    const Case cases[] = {
        {2010, 12, 1, true, 2011, 1},   {2010, 1, -1, true, 2009, 12},
        {2010, 5, -17, true, 2008, 12}, {2010, 5, 0, true, 2010, 5},
        {2010, 5, 24, true, 2012, 5},   {1, 1, -1, true, 0, 12},
        {0, 1, -2, false, -7, -7},      {0, 12, 0, true, 0, 12},
        {2010, 6, -120, true, 2000, 6},
    };
    for (const Case& c : cases) {
        // The -7 values are markers: a refused sum must leave both outputs as they were.
        int y = -7, m = -7;
        EXPECT_EQ(c.ok, Util::addMonths(c.year, c.month, c.delta, y, m))
            << c.year << "/" << c.month << " + " << c.delta;
        EXPECT_EQ(c.outYear, y) << c.year << "/" << c.month << " + " << c.delta;
        EXPECT_EQ(c.outMonth, m) << c.year << "/" << c.month << " + " << c.delta;
    }
    // The year decides before the month, so 2009/12 comes before 2010/1. The results are exactly
    // -1, 0 or 1, not just a sign.
    EXPECT_EQ(-1, Util::compareYearMonth(2009, 12, 2010, 1));
    EXPECT_EQ(1, Util::compareYearMonth(2010, 2, 2010, 1));
    EXPECT_EQ(-1, Util::compareYearMonth(2010, 1, 2010, 2));
    EXPECT_EQ(0, Util::compareYearMonth(2010, 1, 2010, 1));
    EXPECT_EQ(1, Util::compareYearMonth(2011, 1, 2010, 12));
}

}  // namespace
