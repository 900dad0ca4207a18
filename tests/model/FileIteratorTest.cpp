// Whole-file passes: line numbering, line ends, byte-order mark, blank
// lines, header line, normalisation, progress and a file that cannot open.

#include <gtest/gtest.h>
#include <glib.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem.hpp>

#include "DataFileStore.h"
#include "FifoRelease.h"
#include "FileIterator.h"
#include "FieldInfoList.h"
#include "PartialValidationOptions.h"
#include "TagProcessor.h"
#include "TempDir.h"
#include "ValResultHandler.h"
#include "ValResultList.h"
#include "ValidationContext.h"
#include "ValidationProgressTarget.h"
#include "ValidationStatus.h"

namespace {

using Values = std::vector<std::string>;
using Call = std::pair<uint32_t, Values>;

// Serves both as the pass under test and as the list that receives its findings, so processLine
// can check that the owner it is given is this very object.
class RecordingIterator : public FileIterator, public ValResultList {
public:
    RecordingIterator() : ValResultList("CrossRowValidator", 100) {}
    void processLine(uint32_t lineNumber, const Values& values, ValidationContext& context,
                     ValResultList* owner) override {
        EXPECT_EQ(this, owner);
        // The handler must already stand on this line when processLine is called, so that findings
        // made during the call carry the right row.
        EXPECT_EQ(static_cast<int32_t>(lineNumber), context.getResultHandler()->getCurrentRow());
        if (lineNumber == throwAt) throw std::runtime_error("stop");
        calls.emplace_back(lineNumber, values);
    }
    std::vector<Call> calls;
    // Line at which processLine throws, before it records the call. Numbering starts at 1, so 0
    // never matches and the pass runs to its end.
    uint32_t throwAt = 0;
};

class ProgressLog : public ValidationProgressTarget {
public:
    void updateValidatingStatus(const std::string& text, double fraction) override {
        texts.push_back(text);
        fractions.push_back(fraction);
    }
    // Entry i of texts and entry i of fractions come from the same update; run() shortens both
    // together to keep them in step.
    std::vector<std::string> texts;
    std::vector<double> fractions;
};

class FileIteratorTest : public ::testing::Test {
protected:
    FileIteratorTest()
        : handler(0),
          status(&progress),
          context(&handler, &status, FileSetInfo(), &options) {
        fields.add(FieldInfo("A", "Cuenta", 0, 1));  // INTEGER
        fields.add(FieldInfo("B", "Glosa", 1, 2));   // STRING
    }
    std::string write(const std::string& content) {
        // The counter gives each content a file name of its own, so one pass never reads what an
        // earlier one wrote.
        return tmp.write("f" + std::to_string(++files) + ".txt", content);
    }

    // The calls of a pass over `content`. The same pass over the run's
    // copy of the file, cut into chunks of three bytes, must make the same
    // calls, post the same progress and leave the handler where the pass
    // over the file leaves it.
    std::vector<Call> run(const std::string& content, bool header = false, bool normalize = true) {
        const std::string path = write(content);
        // Updates arrive through the GLib main context. Those left from an earlier pass are
        // delivered first, so that `before` marks where the texts of this pass begin.
        drainProgress();
        const size_t before = progress.texts.size();
        RecordingIterator it;
        it.iterate(path, ";", header, normalize, fields, context, &it);
        EXPECT_EQ(0u, it.countAllResults());
        drainProgress();
        const std::vector<std::string> texts(progress.texts.begin() + before, progress.texts.end());
        const size_t streamed = progress.texts.size();
        // Noted now because the second pass below moves the same handler.
        const int32_t row = handler.getCurrentRow();
        const Values rowValues = handler.getTagProcessor()->getRowValues();

        DataFileStore::Settings settings;
        settings.threads = 1;
        // Three bytes cut "1;a\n2;b" into "1;a", "\n2;" and "b", so rows and line ends lie across
        // chunk borders and must be put together again.
        settings.chunkBytes = 3;
        DataFileStore store(settings);
        EXPECT_NE(nullptr, store.hold(path));
        context.setDataFiles(&store);
        RecordingIterator held;
        held.iterate(path, ";", header, normalize, fields, context, &held);
        // The store is local to this call while the context belongs to the fixture, so its address
        // must not stay behind.
        context.setDataFiles(nullptr);
        EXPECT_EQ(it.calls, held.calls);
        EXPECT_EQ(0u, held.countAllResults());
        drainProgress();
        EXPECT_EQ(texts, std::vector<std::string>(progress.texts.begin() + streamed,
                                                  progress.texts.end()));
        // Drops the updates of the second pass; a test that reads progress afterwards sees those
        // of one pass only.
        progress.texts.resize(streamed);
        progress.fractions.resize(streamed);
        EXPECT_EQ(row, handler.getCurrentRow());
        EXPECT_EQ(rowValues, handler.getTagProcessor()->getRowValues());
        return it.calls;
    }

    void drainProgress() {
        // FALSE keeps the call from blocking: it returns false once nothing is ready to be
        // dispatched, which ends the loop.
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
    }

    TempDir tmp{"tarnel-iter"};
    boost::filesystem::path dir{tmp.path()};
    int files = 0;
    FieldInfoList fields;
    PartialValidationOptions options;
    ValResultHandler handler;
    ProgressLog progress;
    ValidationStatus status;
    // Declared last because it is given the addresses of handler, status and options: they are
    // built before it and destroyed after it. For the same reason progress stands before status.
    ValidationContext context;
};

TEST_F(FileIteratorTest, LineEndsAndBlankLines) {
    const std::vector<Call> expected = {{1, {"1", "a"}}, {4, {"2", "b"}}};
    const std::string variants[] = {
        "1;a\n\n \t \n2;b\n",
        "1;a\n\n \t \n2;b",
        "1;a\r\n\r\n \t \r\n2;b\r\n",
        "1;a\r\n\r\n \t \r\n2;b",
    };
    for (const std::string& content : variants) {
        EXPECT_EQ(expected, run(content)) << content;
    }
    // Only the CR right before LF belongs to the line end.
    EXPECT_EQ((std::vector<Call>{{1, {"1", "a\r"}}}), run("1;a\r\r\n"));
    EXPECT_EQ((std::vector<Call>{{1, {"1", "a\rb"}}}), run("1;a\rb\n"));
}

TEST_F(FileIteratorTest, ByteOrderMarkOnTheFirstLineOnly) {
    const std::string bom = "\xEF\xBB\xBF";
    EXPECT_EQ((std::vector<Call>{{1, {"7", "a"}}, {2, {bom + "8", "b"}}}),
              run(bom + "7;a\n" + bom + "8;b\n"));
    // Here the mark belongs to the header, which still takes number 1, so the first row is 2.
    EXPECT_EQ((std::vector<Call>{{2, {"8", "b"}}}), run(bom + "h;h\r\n8;b\r\n", true));
}

TEST_F(FileIteratorTest, EmptyFilesAndHeaderOnly) {
    EXPECT_TRUE(run("").empty());
    EXPECT_TRUE(run("", true).empty());
    EXPECT_TRUE(run("campo1;campo2\n", true).empty());
    EXPECT_TRUE(run("\n\n  \n").empty());
    EXPECT_EQ((std::vector<Call>{{3, {"5", "x"}}}), run("campo1;campo2\n\n5;x\n", true));
}

TEST_F(FileIteratorTest, NormalizesIntegerColumnsOfTheSelection) {
    // Column 0 is the integer one: 007 becomes 7 and -0 becomes 0, while the same texts in the
    // string column stay. 4.2 is no integer and is left alone. The last row has three values for
    // two fields, and its 007 is kept too.
    EXPECT_EQ((std::vector<Call>{{1, {"7", "007"}}, {2, {"0", "-0"}}, {3, {"4.2", "x"}},
                                 {4, {"007", "1", "extra"}}}),
              run("007;007\n-0;-0\n4.2;x\n007;1;extra\n"));
    EXPECT_EQ((std::vector<Call>{{1, {"007", "007"}}}), run("007;007\n", false, false));

    // Only position 1 is selected, so the integer column at position 0 keeps its 007 although
    // normalising is on.
    const std::set<uint32_t> onlySecond{1};
    context.setSelectedFields(&onlySecond);
    EXPECT_EQ((std::vector<Call>{{1, {"007", "007"}}}), run("007;007\n"));
    // The context outlives this local set, so the pointer is taken back before the test ends.
    context.setSelectedFields(nullptr);
}

TEST_F(FileIteratorTest, LongLinesAreReadWhole) {
    // Far longer than the other lines of these tests; it must arrive as one value, and the next
    // line must still be numbered 2.
    const std::string longValue(300000, 'x');
    EXPECT_EQ((std::vector<Call>{{1, {"1", longValue}}, {2, {"2", "y"}}}),
              run("1;" + longValue + "\n2;y\n"));
}

TEST_F(FileIteratorTest, ProgressEveryThousandLines) {
    std::string content;
    // One line beyond 2000, so the expected texts show that updates follow the multiples of 1000
    // and that the last line gets none of its own.
    for (int i = 1; i <= 2001; ++i) content += std::to_string(i) + ";v\n";
    const std::vector<Call> calls = run(content);
    ASSERT_EQ(2001u, calls.size());
    EXPECT_EQ(2001u, calls.back().first);
    drainProgress();
    EXPECT_EQ((std::vector<std::string>{"Procesando línea 1000...", "Procesando línea 2000..."}),
              progress.texts);
    EXPECT_EQ((std::vector<double>{-1, -1}), progress.fractions);

    progress.texts.clear();
    std::string short999;
    // One line short of the first update, so no text may be posted at all.
    for (int i = 1; i <= 999; ++i) short999 += "1;v\n";
    run(short999);
    drainProgress();
    EXPECT_TRUE(progress.texts.empty());
}

// The one finding of a file the pass could not read.
void expectOneFileFinding(const RecordingIterator& it, const std::string& message) {
    // Leaves this function when the count is wrong, so that [0] below is not read from an empty
    // list. The calling test goes on with its next case.
    ASSERT_EQ(1u, it.getResults().size());
    const ValResult& r = it.getResults()[0];
    EXPECT_EQ(ERROR, r.getSeverity());
    EXPECT_EQ(ARCHIVO, r.getLevel());
    EXPECT_EQ(ARCHIVO_NO_EXISTE, r.getType());
    EXPECT_EQ(message, r.getMessage());
}

TEST_F(FileIteratorTest, MissingFileIsOneFindingOnTheOwner) {
    // A folder or a FIFO in place of the file cannot be read as one either;
    // the FIFO is never opened for reading, which would wait for a writer.
    boost::filesystem::create_directories(dir / "carpeta.txt");
    ASSERT_EQ(0, mkfifo((dir / "fifo.txt").c_str(), 0600));
    FifoRelease release((dir / "fifo.txt").string());
    for (const char* name : {"no-such.txt", "carpeta.txt", "fifo.txt"}) {
        RecordingIterator it;
        const std::string path = (dir / name).string();
        it.iterate(path, ";", false, true, fields, context, &it);
        EXPECT_TRUE(it.calls.empty());
        SCOPED_TRACE(name);
        expectOneFileFinding(it, "No fue posible abrir el archivo: " + path + "\n");
    }
    // Would be true if one of the passes had opened the FIFO for reading.
    EXPECT_FALSE(release.released());
}

// A read that fails ends the pass with a finding: what was read is not the
// whole file. The file opens as a regular one; its first read fails.
TEST_F(FileIteratorTest, ReadErrorIsOneFindingOnTheOwner) {
    const std::string path = (dir / "memoria.txt").string();
    // On Linux this file shows the memory of the process. Opening it works, but reading at offset
    // 0 means address 0, which is not mapped, so the read fails with EIO.
    boost::filesystem::create_symlink("/proc/self/mem", path);
    // The failing read is the one for the header in one case and the one for the first row in the
    // other; both must be reported.
    for (bool header : {false, true}) {
        RecordingIterator it;
        it.iterate(path, ";", header, true, fields, context, &it);
        EXPECT_TRUE(it.calls.empty());
        SCOPED_TRACE(header);
        expectOneFileFinding(it, "No fue posible leer el archivo " + path + ": " +
                                     std::strerror(EIO));
    }
}

TEST_F(FileIteratorTest, ExceptionsFromTheCheckPassThrough) {
    RecordingIterator it;
    it.throwAt = 2;
    EXPECT_THROW(it.iterate(write("1;a\n2;b\n3;c\n"), ";", false, true, fields, context, &it),
                 std::runtime_error);
    EXPECT_EQ((std::vector<Call>{{1, {"1", "a"}}}), it.calls);
}

// The pass lends its row to the handler; once the pass is over, however it
// ended, the handler still holds the last row it was given.
TEST_F(FileIteratorTest, TheLastRowOutlivesThePass) {
    const TagProcessor& tags = *handler.getTagProcessor();
    run("1;a\n02;b\n\n");
    // The row is kept in its normalised form, 02 as 2, and the blank line after it does not
    // replace it.
    EXPECT_EQ((Values{"2", "b"}), tags.getRowValues());
    // Neither an empty file nor a lone header hands a row to the handler, so the row of the
    // earlier pass stays.
    run("");
    run("campo1;campo2\n", true);
    EXPECT_EQ((Values{"2", "b"}), tags.getRowValues());

    RecordingIterator it;
    it.throwAt = 2;
    EXPECT_THROW(it.iterate(write("1;a\n3;c\n4;d\n"), ";", false, true, fields, context, &it),
                 std::runtime_error);
    EXPECT_EQ((Values{"3", "c"}), tags.getRowValues());
}

}  // namespace
