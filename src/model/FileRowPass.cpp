#include "FileRowPass.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "HeldFilePass.h"
#include "RowValidator.h"
#include "ValResultHandler.h"
#include "ValidationContext.h"
#include "ValidationStatus.h"

namespace {

bool hasContent(const char* line, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        const char c = line[i];
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return true;
    }
    return false;
}

}  // namespace

// What the lines before a screened line changed of the handler's position
// since the start of their chunk; what no line changed stays as the run has
// it.
struct FileRowPass::Position {
    bool fieldSet = false;
    int32_t field = 0;
    bool validatorTextSet = false;
    std::string validatorText;
    // The row the handler reads (a line of the held file), when one was set.
    const char* row = nullptr;
    size_t rowLength = 0;
};

// A chunk checked ahead: its lines that gave findings, with the position
// and row count before each, and what the whole chunk left.
struct FileRowPass::Screened {
    struct Line {
        uint32_t number;
        const char* text;
        size_t length;
        uint32_t rowsBefore;  // lines with content before it in the chunk
        Position before;
    };
    std::vector<Line> lines;
    uint32_t rows = 0;
    uint32_t lastLine = 0;
    bool anyLine = false;
    // Screening stopped at the last line listed: the run's handler must
    // reach the error limit before that, and checks the rest itself should
    // it not.
    bool stopped = false;
    Position end;
};

FileRowPass::FileRowPass(RowValidator* rowValidator, ValidationContext& context,
                         int32_t& rowCount)
    : rowValidator(rowValidator),
      context(context),
      handler(context.getResultHandler()),
      rowCount(rowCount) {}

void FileRowPass::visit(uint32_t lineNumber, const char* line, size_t length) {
    if (lineNumber % 1000 == 0) {
        if (ValidationStatus* status = context.getStatus()) {
            status->post("Validando linea " + std::to_string(lineNumber) + "...", -1);
        }
        posted = lineNumber;
    }
    handler->setCurrentRow(static_cast<int32_t>(lineNumber));
    lastIsRow = hasContent(line, length);
    if (lastIsRow) ++rowCount;
    if (rowValidator != nullptr && !rowValidator->validate(line, length, context)) {
        valid = false;
        // Only rows can be invalid rows, so the count of valid rows never
        // goes below zero.
        if (lastIsRow) ++invalidRows;
    }
}

void FileRowPass::postUpTo(uint32_t lineNumber) {
    ValidationStatus* status = context.getStatus();
    for (uint64_t n = (uint64_t(posted) / 1000 + 1) * 1000; n <= lineNumber; n += 1000) {
        if (status != nullptr) status->post("Validando linea " + std::to_string(n) + "...", -1);
        posted = static_cast<uint32_t>(n);
    }
}

void FileRowPass::visitInOrder(const DataFile& file, const DataFile::Chunk& chunk,
                               bool headerLine, uint32_t after) {
    DataFileLines lines(file, chunk, headerLine);
    DataFile::Line line;
    while (lines.next(line)) {
        if (line.number > after) visit(line.number, line.text, line.length);
    }
}

void FileRowPass::visitHeld(const DataFile& file, bool headerLine, unsigned threads) {
    const std::vector<DataFile::Chunk>& chunks = file.getChunks();
    const bool ahead = threads > 1 && chunks.size() > 1 && rowValidator != nullptr &&
                       rowValidator->newScratch(context) != nullptr;
    if (!ahead) {
        for (const DataFile::Chunk& chunk : chunks) visitInOrder(file, chunk, headerLine, 0);
        return;
    }
    // With an error limit the run stops within that many rejected lines, so
    // no chunk needs more of them listed.
    const size_t limit = static_cast<size_t>(std::max(0, handler->getErrorLimit()));
    std::vector<Screened> screened(chunks.size());
    HeldFilePass::forChunks(
        chunks.size(), threads,
        [&](size_t i) { screen(file, chunks[i], headerLine, limit, screened[i]); },
        [&](size_t i) {
            replay(file, chunks[i], headerLine, screened[i]);
            screened[i] = Screened();
        });
}

void FileRowPass::screen(const DataFile& file, const DataFile::Chunk& chunk, bool headerLine,
                         size_t limit, Screened& out) const {
    HeldFilePass::Screening screening(context);
    ValidationContext& local = screening.getContext();
    const ValResultHandler& screener = screening.getHandler();
    const ValResultHandler::Screening& seen = *screener.getScreening();
    RowValidator::ScratchPtr scratch = rowValidator->newScratch(context);

    Position now;
    DataFileLines lines(file, chunk, headerLine);
    DataFile::Line line;
    while (lines.next(line)) {
        out.lastLine = line.number;
        out.anyLine = true;
        const uint32_t results = seen.results;
        const uint64_t rowsSet = seen.rowsSet;
        const bool row = hasContent(line.text, line.length);
        bool passed = false;
        try {
            passed = rowValidator->validate(line.text, line.length, local, *scratch);
        } catch (...) {
            // The run's handler checks the line again and meets the failure
            // where a pass over the stream meets it, after the lines before.
            out.lines.push_back({line.number, line.text, line.length, out.rows, now});
            out.stopped = true;
            return;
        }
        if (!passed || seen.results != results) {
            out.lines.push_back({line.number, line.text, line.length, out.rows, now});
            if (limit != 0 && out.lines.size() >= limit) {
                out.stopped = true;
                return;
            }
        }
        if (row) ++out.rows;
        if (seen.fieldSet) {
            now.fieldSet = true;
            now.field = screener.getCurrentField();
        }
        if (seen.validatorTextSet) {
            now.validatorTextSet = true;
            now.validatorText = screener.getCurrentValidatorText();
        }
        if (seen.rowsSet != rowsSet) {
            now.row = line.text;
            now.rowLength = line.length;
        }
    }
    out.end = now;
}

void FileRowPass::restore(const Position& position) {
    if (position.fieldSet) handler->setCurrentField(position.field);
    if (position.validatorTextSet) handler->setCurrentValidatorText(position.validatorText);
    if (position.row != nullptr) rowValidator->bindRow(position.row, position.rowLength, context);
}

void FileRowPass::replay(const DataFile& file, const DataFile::Chunk& chunk, bool headerLine,
                         const Screened& screened) {
    const int32_t rowsBefore = rowCount;
    for (const Screened::Line& line : screened.lines) {
        postUpTo(line.number - 1);
        restore(line.before);
        rowCount = rowsBefore + static_cast<int32_t>(line.rowsBefore);
        visit(line.number, line.text, line.length);
    }
    if (screened.stopped) {
        visitInOrder(file, chunk, headerLine, screened.lines.back().number);
        return;
    }
    if (!screened.anyLine) return;
    postUpTo(screened.lastLine);
    rowCount = rowsBefore + static_cast<int32_t>(screened.rows);
    restore(screened.end);
    handler->setCurrentRow(static_cast<int32_t>(screened.lastLine));
}
