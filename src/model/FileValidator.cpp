/*
 * Checks one data file in two passes and answers queries about the findings. The pre-cross-file
 * pass feeds each line, from the held copy or from disk, to the row check through FileRowPass,
 * then runs the first group of checks over whole rows unless format errors were found; the
 * post-cross-file pass runs the second group. The pre pass must come first, because the post pass
 * relies on its unreadable flag and on the format results it left in the checks.
 * TooManyErrorsException ends either pass early, after later checks have been told that they are
 * skipped.
 */
#include "FileValidator.h"

#include <sys/types.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>

#include <boost/filesystem/path.hpp>

#include "CrossRowValidator.h"
#include "DataFileStore.h"
#include "FileRowPass.h"
#include "RowValidator.h"
#include "TooManyErrorsException.h"
#include "Util.h"
#include "ValDataType.h"
#include "ValLength.h"
#include "ValRequiredPercentage.h"
#include "ValResultHandler.h"
#include "ValRule.h"
#include "ValUnique.h"
#include "ValWhitespace.h"
#include "ValidationContext.h"
#include "ValidationStatus.h"

namespace {

// 1 << 20 is 1,048,576 bytes, so a large file is read in far fewer system calls than with the
// default stdio buffer.
const size_t kReadBufferSize = 1 << 20;

// A unique_ptr calls its deleter only for a non-null pointer, so fclose never gets null here, even
// after a failed open.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The lines of a file as the original stream loop saw them: a file that
// ends with a line break yields one last empty line, and one that could
// not be opened yields none. One CR before each LF is dropped, so CR LF
// and LF files read the same. Only a regular file is opened: anything else
// fails at once instead of blocking (a FIFO) or reading as empty (a folder).
class LineReader {
public:
    // The initializer hands `failure` to the open call, which works only because `failure` is
    // declared before `file` and is therefore already constructed.
    explicit LineReader(const std::string& path) : file(Util::openRegularFile(path, failure)) {
        // setvbuf must come before the first read on the stream. With a null buffer argument,
        // stdio allocates the storage itself.
        if (file) std::setvbuf(file.get(), nullptr, _IOFBF, kReadBufferSize);
        good = static_cast<bool>(file);
    }
    // getline allocates the buffer with malloc, so it is released with free; if no line was ever
    // read it is still null, which free accepts.
    ~LineReader() { std::free(buffer); }
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    bool isGood() const { return good; }
    // Why the file could not be opened or read to its end; empty while
    // nothing failed.
    const std::string& getFailure() const { return failure; }

    // Reads the next line into `line` (its storage is reused). Call only
    // while isGood(); afterwards isGood() tells whether more may follow.
    void read(std::string& line) {
        // getline enlarges `buffer` as needed and returns the length with the line break included,
        // or -1 at end of file and on error.
        const ssize_t n = ::getline(&buffer, &capacity, file.get());
        if (n < 0) {
            // Both end of file and a read error arrive here; only the error sets `failure`, which
            // is how the caller tells a complete file from a truncated read.
            if (std::ferror(file.get())) failure = std::strerror(errno);
            line.clear();
            good = false;
            return;
        }
        size_t length = static_cast<size_t>(n);
        // "ab\r\n" gives n = 4 and is cut to 3, then to 2. A CR at the very end of the file, with
        // no LF after it, stays in the line.
        if (length > 0 && buffer[length - 1] == '\n') {
            --length;
            if (length > 0 && buffer[length - 1] == '\r') --length;
        } else {
            good = false;  // the last line, without a line break
        }
        line.assign(buffer, length);
    }

private:
    // Keep this member ahead of `file`: members are constructed in declaration order, and opening
    // the file writes into this string.
    std::string failure;
    std::unique_ptr<std::FILE, FileCloser> file;
    char* buffer = nullptr;
    size_t capacity = 0;
    bool good = false;
};

// Does nothing when the context has no status object, so callers need not test for one.
void post(ValidationContext& context, const std::string& text) {
    if (ValidationStatus* status = context.getStatus()) status->post(text, -1);
}

template <typename T>
bool anyHas(const std::vector<T*>& checks, ValResultSeverity severity) {
    for (const T* check : checks) {
        if (check->hasResults(severity)) return true;
    }
    return false;
}

// Picks the checks of one kind by their runtime type, keeping list order. The returned pointers
// are borrowed; the file validator still owns them.
template <typename T>
std::vector<T*> crossRowOfKind(const std::vector<CrossRowValidator*>& checks) {
    std::vector<T*> found;
    for (CrossRowValidator* check : checks) {
        if (T* typed = dynamic_cast<T*>(check)) found.push_back(typed);
    }
    return found;
}

// The path library adds a separator only where one is needed: "data" and "a.csv" give
// "data/a.csv", and so do "data/" and "a.csv".
std::string joinPath(const std::string& directory, const std::string& name) {
    return (boost::filesystem::path(directory) / name).string();
}

}  // namespace

FileValidator::FileValidator() : FileValidator(false) {}

FileValidator::FileValidator(bool hasHeaderLine)
    : ValResultList("FileValidator", 100),
      required(0),
      headerLine(hasHeaderLine),
      rowValidator(nullptr),
      rowCount(0),
      validRowCount(0),
      processed(false),
      found(false),
      unreadable(false) {}

// These deletes make the file validator the sole owner: pointers handed out by its getters dangle
// once it is gone.
FileValidator::~FileValidator() {
    delete rowValidator;
    for (CrossRowValidator* check : crossRowValidators) delete check;
}

void FileValidator::addField(uint32_t position, const std::string& id, const std::string& name,
                             int32_t dataType) {
    fieldInfoList.add(FieldInfo(id, name, position, dataType));
}

// Setting the validator already held must change nothing; without the first test it would be
// deleted and then kept as a dangling pointer.
void FileValidator::setRowValidator(RowValidator* validator) {
    if (validator == rowValidator) return;
    delete rowValidator;
    rowValidator = validator;
}

void FileValidator::addCrossRowValidator(CrossRowValidator* validator) {
    crossRowValidators.push_back(validator);
}

void FileValidator::setProperty(const std::string& name, const std::string& value) {
    properties[name] = value;
}

std::string FileValidator::getProperty(const std::string& name) {
    return properties[name];
}

// The checks over whole rows split lines with the row check's separator; without a row check they
// receive an empty string.
std::string FileValidator::separator() const {
    return rowValidator != nullptr ? rowValidator->getSeparator() : std::string();
}

std::vector<ValDataType*> FileValidator::getDataTypeValidators() const {
    return rowValidator != nullptr ? rowValidator->getDataTypeValidators()
                                   : std::vector<ValDataType*>();
}

std::vector<ValLength*> FileValidator::getLengthValidators() const {
    return rowValidator != nullptr ? rowValidator->getLengthValidators()
                                   : std::vector<ValLength*>();
}

std::vector<ValWhitespace*> FileValidator::getWhitespaceValidators() const {
    return rowValidator != nullptr ? rowValidator->getWhitespaceValidators()
                                   : std::vector<ValWhitespace*>();
}

std::vector<ValRule*> FileValidator::getRuleValidators() const {
    return rowValidator != nullptr ? rowValidator->getRuleValidators() : std::vector<ValRule*>();
}

std::vector<ValUnique*> FileValidator::getUniqueValidators() const {
    return crossRowOfKind<ValUnique>(crossRowValidators);
}

std::vector<ValRequiredPercentage*> FileValidator::getRequiredPercentageValidators() const {
    return crossRowOfKind<ValRequiredPercentage>(crossRowValidators);
}

// The base class call is qualified because an unqualified one would call this same method again
// without end.
bool FileValidator::hasResults(ValResultSeverity severity) const {
    return ValResultList::hasResults(severity) ||
           (rowValidator != nullptr && rowValidator->hasResults(severity)) ||
           anyHas(crossRowValidators, severity);
}

// The qualified call reads only the row check's own list. Its full query would also count rule
// results, and a failed rule would then pass for a format error and suppress the checks over whole
// rows.
bool FileValidator::hasFormatResults(ValResultSeverity severity) const {
    if (rowValidator == nullptr) return false;
    return rowValidator->ValResultList::hasResults(severity) ||
           anyHas(rowValidator->getDataTypeValidators(), severity) ||
           anyHas(rowValidator->getLengthValidators(), severity) ||
           anyHas(rowValidator->getWhitespaceValidators(), severity);
}

bool FileValidator::hasRuleResults(ValResultSeverity severity) const {
    return anyHas(getRuleValidators(), severity) || anyHas(getUniqueValidators(), severity);
}

bool FileValidator::hasRequiredPercentageResults(ValResultSeverity severity) const {
    return anyHas(getRequiredPercentageValidators(), severity);
}

// Sweeps the list once per pass, so the order of notice follows the passes and not the list: with
// a post check A stored before a pre check B, B is told first.
void FileValidator::skipCrossRowValidators(int32_t reason, ValidationContext& context) {
    for (int32_t pass : {CrossRowValidator::kPreCrossFilePass,
                         CrossRowValidator::kPostCrossFilePass}) {
        for (CrossRowValidator* check : crossRowValidators) {
            if (check->getPass() != pass) continue;
            check->setFieldInfoList(fieldInfoList);
            check->skipValidation(reason, context);
        }
    }
}

// A failed check does not stop the ones after it; only the error limit does. With no check in this
// pass the answer is true.
bool FileValidator::runCrossRowValidators(int32_t pass, const std::string& path,
                                          ValidationContext& context) {
    bool passed = true;
    const std::string fieldSeparator = separator();
    for (size_t i = 0; i < crossRowValidators.size(); ++i) {
        CrossRowValidator* check = crossRowValidators[i];
        if (check->getPass() != pass) continue;
        check->setFieldInfoList(fieldInfoList);
        try {
            if (!check->validate(path, fieldSeparator, context)) passed = false;
        } catch (const TooManyErrorsException&) {
            // The check that threw is not told it was skipped, since it did run in part. With A, B
            // and C in this pass and B reaching the limit, only C is told.
            for (size_t j = i + 1; j < crossRowValidators.size(); ++j) {
                CrossRowValidator* later = crossRowValidators[j];
                if (later->getPass() != pass) continue;
                later->setFieldInfoList(fieldInfoList);
                later->skipValidation(CrossRowValidator::kSkipTooManyErrors, context);
            }
            throw;
        }
    }
    return passed;
}

// The flag is set before the result is added, so the post-cross-file pass leaves this file alone
// even if adding the result throws.
bool FileValidator::reportUnreadable(ValResultHandler* handler, const std::string& reason) {
    unreadable = true;
    // The views and the saved validation know no other type for a file
    // whose rows are missing.
    handler->addResult(this, ERROR, ARCHIVO, ARCHIVO_NO_EXISTE,
                       "No fue posible leer el archivo " + fileName + ": " + reason);
    return false;
}

// Counts restart at zero, so a repeated run does not add to the earlier one. A missing file
// returns false even when it is optional; `required` changes only the severity of the finding.
bool FileValidator::validatePreCrossFile(const std::string& directory,
                                         ValidationContext& context) {
    processed = true;
    rowCount = 0;
    validRowCount = 0;
    const std::string path = joinPath(directory, fileName);
    ValResultHandler* handler = context.getResultHandler();
    handler->setCurrentFile(fileName, fieldInfoList);

    if (!Util::fileExists(path)) {
        found = false;
        std::cout << "No se encontro: " << path << " bloqueante? " << required << "\n";
        handler->addResult(this, required != 0 ? ERROR : ERROR_NO_BLOQUEANTE, ARCHIVO,
                           ARCHIVO_NO_EXISTE,
                           "No existe el archivo " + fileName + " en la carpeta indicada");
        return false;
    }
    found = true;
    unreadable = false;
    std::cout << "[PreCrossFile] Validando " << path << "\n";
    // The run's copy of the file when it holds one; the file itself else.
    const DataFileStore* store = context.getDataFiles();
    // `held` stays null both when the run has no store and when the store lacks this path; either
    // case falls back to reading from disk.
    const DataFile* held = store != nullptr ? store->find(path) : nullptr;
    std::unique_ptr<LineReader> reader;
    if (held == nullptr) {
        reader.reset(new LineReader(path));
        if (!reader->getFailure().empty()) return reportUnreadable(handler, reader->getFailure());
    }

    // The selection that a row check sets points into its own stack; it
    // must not outlive this pass, whichever way the pass ends.
    struct SelectionGuard {
        ValidationContext& context;
        ~SelectionGuard() { context.setSelectedFields(nullptr); }
    } selectionGuard{context};

    if (rowValidator != nullptr) {
        rowValidator->setFieldInfoList(fieldInfoList);
        rowValidator->selectFieldValidators(false, nullptr);
        rowValidator->reportSkippedChecks(context);
    }

    // Nothing in this method increments rowCount: the pass object is given it and counts the rows,
    // and the subtractions below depend on that.
    FileRowPass rows(rowValidator, context, rowCount);
    uint32_t lineNumber = 0;
    {
        // The handler reads the rows from the row validator; the last one is
        // copied into it when the pass ends, however it ends.
        struct RowValuesGuard {
            // The inner block ends this guard before the checks over whole rows start on the
            // normal path, while `rows` and the row validator still exist.
            ValResultHandler* handler;
            ~RowValuesGuard() { handler->keepCurrentRowValues(); }
        } rowValuesGuard{handler};
        try {
            if (held != nullptr) {
                rows.visitHeld(*held, headerLine, store->getThreads());
                lineNumber = held->getLastLineNumber();
            } else {
                if (headerLine && reader->isGood()) {
                    reader->read(line);
                    lineNumber = 1;
                }
                // A file holding "a", "b" and a final line break goes round three times, the last
                // with an empty line, and lineNumber ends at 3.
                while (reader->isGood()) {
                    reader->read(line);
                    ++lineNumber;
                    const char* text = line.data();
                    size_t length = line.size();
                    // A byte order mark can only open the file, and with a header line it was
                    // consumed with that line, so the test never succeeds then. `text` points into
                    // `line` and is valid only until the next read.
                    if (lineNumber == 1) DataFile::skipByteOrderMark(text, length);
                    rows.visit(lineNumber, text, length);
                }
            }
        } catch (const TooManyErrorsException&) {
            // The counts of a stopped file cover the lines read so far; the
            // line that reached the limit was rejected.
            validRowCount = rowCount - rows.getInvalidRows() - (rows.isRow() ? 1 : 0);
            skipCrossRowValidators(CrossRowValidator::kSkipTooManyErrors, context);
            throw;
        }
    }
    bool fileValid = rows.allValid();
    validRowCount = rowCount - rows.getInvalidRows();
    // A read error shows only after the loop, so the rows before it have been validated and
    // counted, yet the file is still reported as unreadable.
    if (reader && !reader->getFailure().empty()) {
        return reportUnreadable(handler, reader->getFailure());
    }
    post(context, std::to_string(lineNumber) + " lineas procesadas");

    for (CrossRowValidator* check : crossRowValidators) check->reportSkipped(context);

    // Format results are complete only once all lines are read, so this test cannot move above the
    // loop. The skip covers the checks of both passes.
    if (hasFormatErrors()) {
        skipCrossRowValidators(CrossRowValidator::kSkipFormatErrors, context);
    } else if (!runCrossRowValidators(CrossRowValidator::kPreCrossFilePass, path, context)) {
        fileValid = false;
    }
    return fileValid;
}

bool FileValidator::validatePostCrossFile(const std::string& directory,
                                          ValidationContext& context) {
    const std::string path = joinPath(directory, fileName);
    // Returning true adds no second verdict: the missing or unreadable file was already recorded
    // and answered with false in the pre-cross-file pass.
    if (!Util::fileExists(path) || unreadable) return true;
    std::cout << "[PostCrossFile] Validando " << path << "\n";
    context.getResultHandler()->setCurrentFile(fileName, fieldInfoList);
    // The cross-file checks run between the two passes on the same context, so this pass starts by
    // clearing any field selection.
    context.setSelectedFields(nullptr);

    if (hasFormatErrors()) {
        for (CrossRowValidator* check : crossRowValidators) {
            if (check->getPass() != CrossRowValidator::kPostCrossFilePass) continue;
            check->setFieldInfoList(fieldInfoList);
            check->skipValidation(CrossRowValidator::kSkipFormatErrors, context);
        }
        // Checks skipped here do not count as failed; the format errors behind the skip were
        // recorded in the earlier pass.
        return true;
    }
    return runCrossRowValidators(CrossRowValidator::kPostCrossFilePass, path, context);
}
