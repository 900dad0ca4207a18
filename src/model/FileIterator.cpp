#include "FileIterator.h"

#include <sys/types.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "DataFileStore.h"
#include "HeldFilePass.h"
#include "RowSplitter.h"
#include "Util.h"
#include "ValResultHandler.h"
#include "ValidationContext.h"
#include "ValidationStatus.h"

namespace {

// Large reads: a data file of a million lines is read in a few hundred calls.
const size_t kReadBufferSize = 1 << 20;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The buffer that POSIX getline grows; freed however the pass ends.
struct LineBuffer {
    char* data = nullptr;
    size_t capacity = 0;
    ~LineBuffer() { std::free(data); }
};

bool isBlankLine(const char* line, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        const char c = line[i];
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    }
    return true;
}

// Reads one line without its LF and without one CR before that LF. False at
// the end of the file or on a read error.
bool readLine(std::FILE* file, LineBuffer& buffer, size_t& length) {
    ssize_t n = ::getline(&buffer.data, &buffer.capacity, file);
    if (n < 0) return false;
    length = static_cast<size_t>(n);
    if (length > 0 && buffer.data[length - 1] == '\n') {
        --length;
        if (length > 0 && buffer.data[length - 1] == '\r') --length;
    }
    return true;
}

// A pass that stopped at a read error saw only part of the file, and no
// check may take that part for the whole.
void reportReadError(std::FILE* file, const std::string& path, ValResultHandler* handler,
                     ValResultList* owner) {
    if (!std::ferror(file)) return;
    handler->addResult(owner, ERROR, ARCHIVO, ARCHIVO_NO_EXISTE,
                       "No fue posible leer el archivo " + path + ": " + std::strerror(errno));
}

}  // namespace

const DataFile* FileIterator::heldFile(const std::string& path, const ValidationContext& context) {
    const DataFileStore* store = context.getDataFiles();
    return store != nullptr ? store->find(path) : nullptr;
}

void FileIterator::iterate(const std::string& path, const std::string& separator,
                           bool headerLine, bool normalize, const FieldInfoList& fields,
                           ValidationContext& context, ValResultList* owner) {
    if (const DataFile* held = heldFile(path, context)) {
        HeldFilePass pass(*held, separator, headerLine, normalize, fields, context);
        for (const DataFile::Chunk& chunk : held->getChunks()) {
            DataFileLines lines(*held, chunk, headerLine);
            DataFile::Line line;
            while (HeldFilePass::nextLine(lines, line)) {
                if (HeldFilePass::isBlank(line)) continue;
                processLine(line.number, pass.enter(line), context, owner);
            }
        }
        pass.finish();
        return;
    }

    RowSplitter splitter(static_cast<uint32_t>(fields.size()), context.getSelectedFields());
    splitter.bindFields(fields);
    ValResultHandler* handler = context.getResultHandler();
    ValidationStatus* status = context.getStatus();

    // Only a regular file is a data file: a folder would read as empty and
    // a FIFO would block the run.
    std::string reason;
    std::unique_ptr<std::FILE, FileCloser> file(Util::openRegularFile(path, reason));
    if (!file) {
        handler->addResult(owner, ERROR, ARCHIVO, ARCHIVO_NO_EXISTE,
                           "No fue posible abrir el archivo: " + path + "\n");
        return;
    }
    std::setvbuf(file.get(), nullptr, _IOFBF, kReadBufferSize);

    LineBuffer buffer;
    size_t length = 0;
    uint32_t lineNumber = 0;
    if (headerLine) {
        if (!readLine(file.get(), buffer, length)) {
            reportReadError(file.get(), path, handler, owner);
            return;
        }
        lineNumber = 1;
    }

    // The handler reads each row from `values` itself; the last row is
    // copied into it once, however the pass ends, before `values` goes.
    std::vector<std::string> values;
    struct RowValuesGuard {
        ValResultHandler* handler;
        ~RowValuesGuard() { handler->keepCurrentRowValues(); }
    } rowValuesGuard{handler};
    while (readLine(file.get(), buffer, length)) {
        ++lineNumber;
        handler->setCurrentRow(static_cast<int32_t>(lineNumber));
        const char* line = buffer.data;
        if (lineNumber == 1) {
            DataFile::skipByteOrderMark(line, length);
        } else if (lineNumber % 1000 == 0 && status != nullptr) {
            status->post("Procesando línea " + std::to_string(lineNumber) + "...", -1);
        }
        if (isBlankLine(line, length)) continue;

        splitter.splitBound(line, length, separator, normalize, values);
        handler->bindCurrentRowValues(values);
        processLine(lineNumber, values, context, owner);
    }
    reportReadError(file.get(), path, handler, owner);
}
