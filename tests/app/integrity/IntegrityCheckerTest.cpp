#include "IntegrityChecker.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "DataFile.h"
#include "FifoRelease.h"
#include "TempDir.h"

namespace {

const std::time_t kTime = 1000000000;

class IntegrityCheckerTest : public ::testing::Test {
public:  // the change table's steps call the helpers
    // Writes the bytes and sets the modification time to `mtime` seconds.
    void write(const std::string& content, std::time_t mtime = kTime) {
        dir.write("datos.txt", content);
        setTime(mtime);
    }
    void setTime(std::time_t mtime) {
        struct timespec times[2] = {{mtime, 0}, {mtime, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    }
    void remove() { std::filesystem::remove(file); }

    // The snapshot line that a new checker prints.
    std::string snapshotLine() {
        ::testing::internal::CaptureStdout();
        IntegrityChecker checker(file);
        return ::testing::internal::GetCapturedStdout();
    }
    std::string checksumOf(const std::string& content) {
        write(content);
        const std::string line = snapshotLine();
        const std::string::size_type pos = line.find(" checksum=");
        return pos == std::string::npos ? line : line.substr(pos + 10);
    }

    TempDir dir{"integrity"};
    std::string file{dir.file("datos.txt")};
};

TEST_F(IntegrityCheckerTest, SnapshotLine) {
    write("123456789");
    EXPECT_EQ(snapshotLine(),
              "path=" + file + " mtime=1000000000 size=9 checksum=3421780262\n");
    remove();
    EXPECT_EQ(snapshotLine(), "path=" + file + " file doesn't exist\n");

    ::testing::internal::CaptureStdout();
    IntegrityChecker checker(file);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(checker.getPath(), file);
}

TEST_F(IntegrityCheckerTest, ChecksumCoversLinesWithoutTheirEnds) {
    const struct {
        const char* content;
        const char* checksum;
    } cases[] = {
        {"", "0\n"},
        {"\n\r\n\n", "0\n"},
        {"ab", "2659403885\n"},
        {"a\nb", "2659403885\n"},
        {"a\nb\n", "2659403885\n"},
        {"a\r\nb\r\n", "2659403885\n"},
        {"a\n\nb\r\n\r\n", "2659403885\n"},
        {"12345\r\n6789\n", "3421780262\n"},
        // Only a CR before a LF is a line end.
        {"a\r", "1133393060\n"},
        {"a\rb", "2688943676\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        EXPECT_EQ(checksumOf(c.content), c.checksum);
    }
}

// Long files are read in blocks of 1 MiB: a CR LF, or a CR alone, can
// fall on the edge of one. A leading LF moves the bytes one place without changing the
// text, so both forms must give the same checksum.
TEST_F(IntegrityCheckerTest, LineEndsAcrossReadBlocks) {
    const size_t block = size_t(1) << 20;  // the reader's
    for (size_t before : {block - 2, block - 1, block}) {
        const std::string text(before, 'x');
        SCOPED_TRACE(before);
        const std::string joined = checksumOf(text + "y");
        EXPECT_EQ(checksumOf(text + "\r\ny"), joined);
        EXPECT_EQ(checksumOf("\n" + text + "\r\ny"), joined);
        const std::string keptCr = checksumOf("\n" + text + "\ry");
        EXPECT_NE(keptCr, joined);
        EXPECT_EQ(checksumOf(text + "\ry"), keptCr);
        EXPECT_EQ(checksumOf(text + "\r"), checksumOf("\n" + text + "\r"));
        EXPECT_EQ(checksumOf(text + "\r\r\n"), checksumOf("\n" + text + "\r"));
    }
}

// A run records its data files from the copy it holds of each, summed in
// chunks on several threads: the same line as from the file itself, and a
// snapshot that check() finds unchanged.
TEST_F(IntegrityCheckerTest, TheRunsCopyGivesTheSameSnapshot) {
    const std::string block(size_t(1) << 20, 'x');
    const std::string contents[] = {
        "",    "\n\r\n\n", "ab", "a\nb\n", "a\r\nb\r\n", "a\n\nb\r\n\r\n", "a\r", "a\rb",
        "\r\r\n\r", block + "\r\ny", "\n" + block + "\ry",  block + "\r"};
    for (const std::string& content : contents) {
        write(content);
        const std::string expected = snapshotLine();
        for (size_t chunkBytes : {size_t(1), size_t(2), size_t(3), size_t(1) << 20}) {
            for (unsigned threads : {1u, 4u}) {
                SCOPED_TRACE(::testing::Message() << content.size() << " bytes, chunk "
                                                  << chunkBytes << ", " << threads << " threads");
                std::unique_ptr<DataFile> held = DataFile::load(file, 1 << 22, chunkBytes, threads);
                ASSERT_TRUE(held);
                ::testing::internal::CaptureStdout();
                IntegrityChecker checker(file, *held, threads);
                const std::string line = ::testing::internal::GetCapturedStdout();
                EXPECT_EQ(expected, line);
                ::testing::internal::CaptureStdout();
                EXPECT_EQ(IntegrityChecker::UNCHANGED, checker.check());
                ::testing::internal::GetCapturedStdout();
            }
        }
    }
}

// A FIFO named like a data file is recorded without being opened: opening
// it for reading would wait for a writer and hold up the whole run.
TEST_F(IntegrityCheckerTest, FifoIsRecordedWithoutReadingIt) {
    ASSERT_EQ(0, mkfifo(file.c_str(), 0600));
    setTime(kTime);
    FifoRelease release(file);
    EXPECT_EQ(snapshotLine(), "path=" + file + " mtime=1000000000 size=0 checksum=0\n");
    EXPECT_FALSE(release.released());
}

TEST_F(IntegrityCheckerTest, CheckReportsHowTheFileChanged) {
    const struct {
        const char* name;
        bool existsBefore;
        std::function<void(IntegrityCheckerTest&)> change;
        int expected;
    } cases[] = {
        {"untouched", true, [](IntegrityCheckerTest&) {}, IntegrityChecker::UNCHANGED},
        {"same bytes, same second", true,
         [](IntegrityCheckerTest& t) { t.write("uno\ndos\n"); }, 0},
        {"same bytes, other second", true,
         [](IntegrityCheckerTest& t) { t.write("uno\ndos\n", kTime + 1); }, 4},
        {"line appended", true,
         [](IntegrityCheckerTest& t) { t.write("uno\ndos\ntres\n"); }, 3},
        {"one character, time set back", true,
         [](IntegrityCheckerTest& t) { t.write("uno\ndoS\n"); }, 5},
        {"line ends made CR LF", true,
         [](IntegrityCheckerTest& t) { t.write("uno\r\ndos\r\n"); }, 3},
        {"deleted", true, [](IntegrityCheckerTest& t) { t.remove(); }, 2},
        {"deleted and made again", true,
         [](IntegrityCheckerTest& t) {
             t.remove();
             t.write("uno\ndos\n");
         },
         0},
        {"created", false, [](IntegrityCheckerTest& t) { t.write("uno\n"); }, 1},
        {"missing then and now", false, [](IntegrityCheckerTest&) {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.existsBefore) {
            write("uno\ndos\n");
        } else {
            remove();
        }
        ::testing::internal::CaptureStdout();
        IntegrityChecker checker(file);
        c.change(*this);
        const int first = checker.check();
        const int second = checker.check();  // the recorded snapshot stays
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(first, c.expected);
        EXPECT_EQ(second, c.expected);
    }
}

}  // namespace
