// The line-by-line pass of one data file, the body of the file validator's
// pre-cross-file pass: every line goes to the row check, in order, with the
// handler told of its number and progress posted every 1000 lines, while
// rows and rejected rows are counted. The lines come from a stream or from
// the run's held copy of the file; a held copy of several chunks is first
// checked on several threads with screening handlers, and then only the
// lines that gave findings are checked again, in order, through the run's
// handler, so that every finding, its place in the error report and the
// error limit come out as in a pass over the stream.

#ifndef TARNEL_MODEL_FILEROWPASS_H
#define TARNEL_MODEL_FILEROWPASS_H

#include <cstddef>
#include <cstdint>

#include "DataFile.h"

class RowValidator;
class ValResultHandler;
class ValidationContext;

class FileRowPass {
public:
    // `rowValidator` may be null: lines are then only counted. `rowCount`
    // counts the lines with content as they are visited, so that it is
    // right however the pass ends.
    FileRowPass(RowValidator* rowValidator, ValidationContext& context, int32_t& rowCount);

    // One line: the pass's progress text on every 1000th, the handler's
    // current row, the counts, the row check. The error-limit exception
    // passes through, with the counts and isRow() of this line.
    void visit(uint32_t lineNumber, const char* line, size_t length);
    // Every line of `file` after its header line when `headerLine`, on up
    // to `threads` threads.
    void visitHeld(const DataFile& file, bool headerLine, unsigned threads);

    // The lines with content that the row check rejected, whether any line
    // was rejected, and whether the last line visited has content.
    int32_t getInvalidRows() const { return invalidRows; }
    bool allValid() const { return valid; }
    bool isRow() const { return lastIsRow; }

private:
    struct Screened;
    struct Position;

    void visitInOrder(const DataFile& file, const DataFile::Chunk& chunk, bool headerLine,
                      uint32_t after);
    void screen(const DataFile& file, const DataFile::Chunk& chunk, bool headerLine,
                size_t limit, Screened& out) const;
    void replay(const DataFile& file, const DataFile::Chunk& chunk, bool headerLine,
                const Screened& screened);
    void restore(const Position& position);
    void postUpTo(uint32_t lineNumber);

    RowValidator* rowValidator;
    ValidationContext& context;
    ValResultHandler* handler;
    int32_t& rowCount;
    int32_t invalidRows = 0;
    bool valid = true;
    bool lastIsRow = false;
    // The last line number whose progress text was posted.
    uint32_t posted = 0;
};

#endif
