// A whole-file pass (FileIterator) over the run's held copy of a data file.
// FileIterator::iterate walks it in order; the checks that split the work
// over several threads (uniqueness, required percentages, references) use
// it on the run's thread to leave everything the user and the result
// handler see as iterate leaves it: the progress texts in line order, the
// current row of each line whose findings are made, and, at the end, the
// last line as current row and the last row with content as the handler's
// row values.

#ifndef TARNEL_MODEL_HELDFILEPASS_H
#define TARNEL_MODEL_HELDFILEPASS_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "DataFile.h"
#include "FieldInfoList.h"
#include "RowSplitter.h"

class ValResultHandler;
class ValidationContext;
class ValidationStatus;

class HeldFilePass {
public:
    // What a thread that goes over lines ahead of the run reports through:
    // a screening handler (ValResultHandler::screenerFor) at the run's
    // file, the run's options and selected fields, and no progress.
    class Screening {
    public:
        explicit Screening(const ValidationContext& run);
        ~Screening();
        ValidationContext& getContext() { return *context; }
        const ValResultHandler& getHandler() const { return *handler; }
        // Findings reported so far.
        uint32_t getResults() const;

    private:
        std::unique_ptr<ValResultHandler> handler;
        std::unique_ptr<ValidationContext> context;
    };

    // The arguments of FileIterator::iterate; the context's selected fields
    // decide the normalised columns, as there.
    HeldFilePass(const DataFile& file, const std::string& separator, bool headerLine,
                 bool normalize, const FieldInfoList& fields, ValidationContext& context);
    // Keeps the handler's row values, as iterate does however it ends.
    ~HeldFilePass();

    HeldFilePass(const HeldFilePass&) = delete;
    HeldFilePass& operator=(const HeldFilePass&) = delete;

    const DataFile& getFile() const { return file; }
    const std::vector<DataFile::Chunk>& getChunks() const { return file.getChunks(); }
    bool hasHeaderLine() const { return headerLine; }

    // The next line of the chunk that iterate visits (a blank one included;
    // the empty end after a final LF is no line); false after the last.
    static bool nextLine(DataFileLines& lines, DataFile::Line& line);
    // Blanks, tabs and line ends only: a visited line that goes to no check.
    static bool isBlank(const DataFile::Line& line);
    // The values of a line as iterate hands them to processLine; may be
    // called on any thread, each with its own vector.
    void split(const DataFile::Line& line, std::vector<std::string>& values) const;
    // The same values as views into the line (RowSplitter::splitBoundViews).
    void split(const DataFile::Line& line, std::vector<std::string_view>& values,
               std::vector<std::string>& scratch) const;

    // Goes over `count` chunks in waves of a few per thread: work(i) for
    // chunk i on up to `threads` threads, then take(i) on the calling
    // thread for each chunk of the wave in file order, before the next wave
    // starts; so what work() leaves for take() is bounded. An exception of
    // either ends the walk there.
    static void forChunks(size_t count, unsigned threads, const std::function<void(size_t)>& work,
                          const std::function<void(size_t)>& take);

    // On the run's thread, in line order. The progress texts of the lines
    // up to `lineNumber`, that line included.
    void reach(uint32_t lineNumber);
    // Reaches the line and makes it the handler's current row and row
    // values; its values, as for processLine.
    const std::vector<std::string>& enter(const DataFile::Line& line);
    // After every line: reaches the last line, which becomes the current
    // row, and the last line with content becomes the row values (a copy,
    // as iterate leaves them).
    void finish();

private:
    const DataFile& file;
    const std::string& separator;
    bool headerLine;
    bool normalize;
    RowSplitter splitter;
    ValResultHandler* handler;
    ValidationStatus* status;
    std::vector<std::string> values;
    // The last line number whose progress text was posted.
    uint32_t posted = 0;
};

#endif
