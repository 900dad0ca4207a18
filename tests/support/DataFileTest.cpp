// The run's held copy of a data file: which files are held, and that the
// lines of its chunks are the lines the data-file readers see, whatever
// the size of the chunks.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "DataFile.h"
#include "FifoRelease.h"
#include "TempDir.h"

namespace {

struct Seen {
    uint32_t number;
    std::string text;
    bool last;
    bool operator==(const Seen& o) const {
        return number == o.number && text == o.text && last == o.last;
    }
};

std::ostream& operator<<(std::ostream& out, const Seen& line) {
    return out << line.number << ":[" << line.text << "]" << (line.last ? " last" : "");
}

// The readers' lines, worked out plainly: the pieces between LFs (one after
// the last LF too), one CR before a LF dropped, the byte-order mark off
// line 1, line 1 passed over for a header.
std::vector<Seen> readersLines(const std::string& content, bool header) {
    std::vector<Seen> lines;
    size_t start = 0;
    for (uint32_t number = 1;; ++number) {
        const size_t lf = content.find('\n', start);
        std::string text = content.substr(start, lf == std::string::npos ? std::string::npos
                                                                        : lf - start);
        if (lf != std::string::npos && !text.empty() && text.back() == '\r') text.pop_back();
        if (number == 1 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
        if (!(number == 1 && header)) lines.push_back({number, text, lf == std::string::npos});
        if (lf == std::string::npos) break;
        start = lf + 1;
    }
    return lines;
}

class DataFileTest : public ::testing::Test {
protected:
    std::unique_ptr<DataFile> load(const std::string& content, uint64_t budget = 1 << 20,
                                   size_t chunkBytes = 1 << 20, unsigned threads = 2) {
        return DataFile::load(tmp.write("datos.txt", content), budget, chunkBytes, threads);
    }

    TempDir tmp{"tarnel-datafile"};
};

TEST_F(DataFileTest, ChunksHoldTheReadersLines) {
    const std::string bom = "\xEF\xBB\xBF";
    const std::string cases[] = {
        "",           "\n",           "a",         "a\n",          "a\r\n",
        "\r",         "a\r",          "a\rb\nc",   "1;a\n\n \t\n2;b\r\n", bom + "7;a\n8;b",
        bom,          "a\r\r\nb\r\n", std::string("x\0y\n\0\n", 6),
        "linea muy larga de datos\ncorta\n\n\n",
    };
    for (const std::string& content : cases) {
        for (size_t chunkBytes : {1, 2, 3, 5, 1 << 20}) {
            for (bool header : {false, true}) {
                SCOPED_TRACE(::testing::Message() << "[" << content << "] chunk " << chunkBytes
                                                  << (header ? " header" : ""));
                std::unique_ptr<DataFile> file = load(content, 1 << 20, chunkBytes);
                ASSERT_TRUE(file);
                ASSERT_EQ(content, std::string(file->data(), file->size()));
                std::vector<Seen> seen;
                size_t next = 0;
                uint32_t feeds = 0;
                for (const DataFile::Chunk& chunk : file->getChunks()) {
                    // Chunks follow each other, end after a LF but for the
                    // last, and know the number of their first line.
                    EXPECT_EQ(next, chunk.begin);
                    EXPECT_EQ(feeds + 1, chunk.firstLine);
                    if (chunk.end < content.size()) {
                        EXPECT_EQ('\n', content[chunk.end - 1]);
                    }
                    for (size_t i = chunk.begin; i < chunk.end; ++i) feeds += content[i] == '\n';
                    next = chunk.end;
                    DataFileLines lines(*file, chunk, header);
                    DataFile::Line line;
                    while (lines.next(line)) {
                        seen.push_back({line.number, std::string(line.text, line.length),
                                        line.last});
                        // Where a line starts is enough to find it again.
                        const size_t offset = static_cast<size_t>(line.text - file->data());
                        const DataFile::Line again = file->lineAt(line.number, offset);
                        EXPECT_EQ(line.length, again.length);
                    }
                }
                EXPECT_EQ(content.size(), next);
                EXPECT_EQ(feeds + 1, file->getLastLineNumber());
                EXPECT_EQ(readersLines(content, header), seen);
            }
        }
    }
}

TEST_F(DataFileTest, OnlyWholeRegularFilesWithinTheBudgetAreHeld) {
    EXPECT_TRUE(load("12345", 5));
    EXPECT_FALSE(load("123456", 5));
    EXPECT_FALSE(load("", 0) == nullptr);

    // Large enough for several pieces of the parallel read.
    const std::string large((size_t(8) << 20) * 2 + 12345, 'x');
    std::unique_ptr<DataFile> file = load(large, uint64_t(1) << 30, 1 << 20, 4);
    ASSERT_TRUE(file);
    EXPECT_TRUE(large == std::string(file->data(), file->size()));
    struct stat status;
    ASSERT_EQ(0, ::stat(tmp.file("datos.txt").c_str(), &status));
    EXPECT_TRUE(file->isSameFile(status));
    EXPECT_EQ(static_cast<int64_t>(status.st_mtime), file->getModificationTime());
    tmp.write("datos.txt", large + "y");
    ASSERT_EQ(0, ::stat(tmp.file("datos.txt").c_str(), &status));
    EXPECT_FALSE(file->isSameFile(status));

    // Neither a missing file, a folder, a FIFO (never opened: that would
    // wait for a writer) nor a file that fails its reads.
    EXPECT_FALSE(DataFile::load(tmp.file("no-existe.txt"), 1 << 20, 1 << 20, 2));
    EXPECT_FALSE(DataFile::load(tmp.path(), 1 << 20, 1 << 20, 2));
    const std::string fifo = tmp.file("fifo.txt");
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    FifoRelease release(fifo);
    EXPECT_FALSE(DataFile::load(fifo, 1 << 20, 1 << 20, 2));
    EXPECT_FALSE(release.released());
    const std::string memory = tmp.file("memoria.txt");
    ASSERT_EQ(0, ::symlink("/proc/self/mem", memory.c_str()));
    EXPECT_FALSE(DataFile::load(memory, uint64_t(1) << 62, 1 << 20, 2));
}

}  // namespace
