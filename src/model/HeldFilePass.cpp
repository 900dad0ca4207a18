#include "HeldFilePass.h"

#include <algorithm>

#include "ParallelTasks.h"
#include "ValResultHandler.h"
#include "ValidationContext.h"
#include "ValidationStatus.h"

HeldFilePass::Screening::Screening(const ValidationContext& run)
    : handler(ValResultHandler::screenerFor(*run.getResultHandler())),
      context(new ValidationContext(handler.get(), nullptr, run.getFileSetInfo(),
                                    run.getOptions())) {
    context->setSelectedFields(run.getSelectedFields());
}

HeldFilePass::Screening::~Screening() = default;

uint32_t HeldFilePass::Screening::getResults() const {
    return handler->getScreening()->results;
}

HeldFilePass::HeldFilePass(const DataFile& file, const std::string& separator, bool headerLine,
                           bool normalize, const FieldInfoList& fields,
                           ValidationContext& context)
    : file(file),
      separator(separator),
      headerLine(headerLine),
      normalize(normalize),
      splitter(static_cast<uint32_t>(fields.size()), context.getSelectedFields()),
      handler(context.getResultHandler()),
      status(context.getStatus()) {
    splitter.bindFields(fields);
}

HeldFilePass::~HeldFilePass() {
    handler->keepCurrentRowValues();
}

bool HeldFilePass::nextLine(DataFileLines& lines, DataFile::Line& line) {
    // A stream read line by line ends without a line after its last LF.
    return lines.next(line) && !(line.last && line.length == 0);
}

bool HeldFilePass::isBlank(const DataFile::Line& line) {
    for (size_t i = 0; i < line.length; ++i) {
        const char c = line.text[i];
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    }
    return true;
}

void HeldFilePass::split(const DataFile::Line& line, std::vector<std::string>& out) const {
    splitter.splitBound(line.text, line.length, separator, normalize, out);
}

void HeldFilePass::forChunks(size_t count, unsigned threads,
                             const std::function<void(size_t)>& work,
                             const std::function<void(size_t)>& take) {
    // A first wave of one chunk per thread, then four: a pass that the
    // error limit ends early has not gone far ahead.
    size_t wave = std::max(1u, threads);
    for (size_t first = 0; first < count; first += wave, wave = std::max(1u, threads) * 4) {
        const size_t last = std::min(count, first + wave);
        ParallelTasks::run(last - first, threads, [&](size_t i) { work(first + i); });
        for (size_t i = first; i < last; ++i) take(i);
    }
}

void HeldFilePass::split(const DataFile::Line& line, std::vector<std::string_view>& out,
                         std::vector<std::string>& scratch) const {
    splitter.splitBoundViews(line.text, line.length, separator, normalize, out, scratch);
}

void HeldFilePass::reach(uint32_t lineNumber) {
    for (uint64_t n = (uint64_t(posted) / 1000 + 1) * 1000; n <= lineNumber; n += 1000) {
        if (status != nullptr) status->post("Procesando línea " + std::to_string(n) + "...", -1);
        posted = static_cast<uint32_t>(n);
    }
}

const std::vector<std::string>& HeldFilePass::enter(const DataFile::Line& line) {
    reach(line.number);
    handler->setCurrentRow(static_cast<int32_t>(line.number));
    split(line, values);
    handler->bindCurrentRowValues(values);
    return values;
}

void HeldFilePass::finish() {
    // The last line visited is in the last chunk that has one; the last
    // line with content may be in an earlier chunk when the file ends in
    // blank lines, so chunks are walked from the end until one has a row.
    const std::vector<DataFile::Chunk>& chunks = file.getChunks();
    bool anyLine = false;
    bool anyRow = false;
    DataFile::Line last{};
    DataFile::Line lastRow{};
    for (size_t i = chunks.size(); i-- > 0 && !anyRow;) {
        DataFileLines lines(file, chunks[i], headerLine);
        DataFile::Line line;
        while (nextLine(lines, line)) {
            if (!anyLine || line.number > last.number) last = line;
            if (!isBlank(line)) {
                lastRow = line;
                anyRow = true;
            }
        }
        // Lines of earlier chunks come before every line seen so far.
        anyLine = anyLine || last.text != nullptr;
    }
    if (!anyLine) return;
    reach(last.number);
    handler->setCurrentRow(static_cast<int32_t>(last.number));
    if (!anyRow) return;
    split(lastRow, values);
    handler->bindCurrentRowValues(values);
    handler->keepCurrentRowValues();
}
