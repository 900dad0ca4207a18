/*
 * Turns each reported finding into a full result from the file, row, field and validator text set
 * last, so callers must move the position before they report. addResult then passes the result to
 * the CSV writer, to the reporting check's list and to the counters, and only after that may it
 * throw to stop the file. A screening handler leaves that path at its start and just counts the
 * call. The writer half keeps one C stream between open and close, and it prints and remembers its
 * failures instead of throwing them.
 */
#include "ValResultHandler.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <system_error>

#include "TagProcessor.h"
#include "TooManyErrorsException.h"
#include "ValResultList.h"

namespace {

std::string captureWorkingDirectory() {
    // The error_code form keeps a failure from throwing, since an exception during static
    // initialisation would end the program before main; the fallback "." still works as a relative
    // base.
    std::error_code error;
    std::filesystem::path dir = std::filesystem::current_path(error);
    return error ? std::string(".") : dir.string();
}

// The static lives inside the function, so a static initialiser in another source file that asks
// earlier still gets a filled string, whatever the initialisation order.
const std::string& startDirectoryRef() {
    static const std::string dir = captureWorkingDirectory();
    return dir;
}

// Takes the capture during static initialisation, before main can change
// the working directory.
[[maybe_unused]] const bool startDirectoryCaptured = (startDirectoryRef(), true);

// Compares character by character with "\" read as "/", so "data\errores.csv" equals
// "data/errores.csv". Nothing else is normalised: letter case, "./" or a relative against an
// absolute form make two paths differ. The size test first keeps b[i] in range.
bool samePath(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        const char x = a[i] == '\\' ? '/' : a[i];
        const char y = b[i] == '\\' ? '/' : b[i];
        if (x != y) {
            return false;
        }
    }
    return true;
}

// Doubles inner quotes, as CSV readers expect: a"b becomes "a""b". Commas and line breaks in the
// text need no other treatment because the cell is always enclosed.
std::string quote(const std::string& text) {
    std::string cell = "\"";
    for (char c : text) {
        if (c == '"') {
            cell += '"';
        }
        cell += c;
    }
    cell += '"';
    return cell;
}

const char* const kCsvHeader =
    "severidad,nivel,tipo,nombre archivo,numero linea,posicion campo,id campo,nombre campo,"
    "mensaje error";
const char* const kCsvLineEnd = "\r\n";

}  // namespace

std::string startDirectory() {
    return startDirectoryRef();
}

// ---- ValResultWriter --------------------------------------------------------

ValResultWriter::~ValResultWriter() {
    close();
}

void ValResultWriter::open(const std::string& newPath) {
    if (samePath(path, newPath)) {
        std::cout << "NO " << newPath << std::endl;
        return;
    }
    path = newPath;
    std::cout << "Por abrir " << path << std::endl;
    // The old stream is closed before the flag is reset, because close may itself set `failed`; in
    // the other order a failure of the old file would mark the new one.
    close();
    failed = false;

    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has an empty parent and needs no folder. When the folder cannot be created
    // the code still goes on to fopen, whose result decides whether the writer is failed.
    if (!parent.empty()) {
        std::error_code error;
        if (!std::filesystem::exists(parent, error)) {
            std::filesystem::create_directories(parent, error);
            if (error) {
                std::cout << "No se pudo crear la carpeta " << parent.string() << ": "
                          << error.message() << std::endl;
            }
        }
    }

    // Binary, so the CR LF line ends are written exactly as composed.
    file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        failed = true;
        std::cout << "No se pudo abrir el archivo de errores " << path
                  << "; los errores no se guardarán en él" << std::endl;
        return;
    }
    put(std::string(kCsvHeader) + kCsvLineEnd);
}

// Needs an open stream: open calls it after its null test and write after isGood. A short count
// means failure, but since the stream is buffered, an error may belong to lines put earlier.
void ValResultWriter::put(const std::string& text) {
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) fail(errno);
}

void ValResultWriter::fail(int error) {
    if (failed) return;
    failed = true;
    // Once, however many findings follow: the run goes on and keeps them.
    std::cout << "No fue posible escribir el archivo de errores " << path << ": "
              << std::strerror(error) << std::endl;
}

std::string ValResultWriter::formatLine(const ValResult& result) {
    // The levels nest: a field finding also fills the row and file cells, a row finding also the
    // file cell. Cells that do not apply are written as empty quoted ones, so each line keeps nine
    // columns.
    const ValResultLevel level = result.getLevel();
    const bool aboutFile = level == ARCHIVO || level == FILA || level == CAMPO;
    const bool aboutRow = level == FILA || level == CAMPO;
    const bool aboutField = level == CAMPO;

    std::ostringstream line;
    line << quote(severityToString(result.getSeverity())) << ','
         << quote(levelToString(level)) << ',' << quote(typeToString(result.getType())) << ',';
    line << quote(aboutFile ? result.getFileName() : "") << ',';
    if (aboutRow) {
        // A row never set (all bits) reads -1, as everywhere it is shown.
        line << quote(std::to_string(static_cast<int32_t>(result.getRow())));
    } else {
        line << quote("");
    }
    line << ',';
    if (aboutField) {
        // Positions are 0-based inside the program and 1-based in the CSV, so position 0 is
        // written as "1". Widening to 64 bits before adding keeps the largest position from
        // overflowing.
        line << quote(std::to_string(static_cast<int64_t>(result.getFieldPosition()) + 1)) << ','
             << quote(result.getFieldId()) << ',' << quote(result.getFieldName());
    } else {
        line << quote("") << ',' << quote("") << ',' << quote("");
    }
    line << ',' << quote(result.getMessage());
    return line.str();
}

void ValResultWriter::write(const ValResult& result) {
    if (!isGood()) {
        return;
    }
    // These severities are left out of the CSV only; addResult still stores them in the check's
    // list and counts them.
    const ValResultSeverity severity = result.getSeverity();
    if (severity == OMITIR_VALIDACIONES || severity == VALIDACION_PARCIAL ||
        severity == INFORMACION) {
        return;
    }
    put(formatLine(result) + kCsvLineEnd);
}

void ValResultWriter::close() {
    if (file == nullptr) {
        return;
    }
    // The buffered lines are written here; a full disk often shows only now.
    const int result = std::fclose(file);
    // fclose gives up the stream even when it fails, so the pointer is cleared in both cases. A
    // second close, such as the destructor's, then returns at the null test.
    file = nullptr;
    if (result != 0) fail(errno);
}

// ---- ValResultHandler -------------------------------------------------------

ValResultHandler::ValResultHandler() : ValResultHandler(0) {}

// Row and field start at -1, meaning none yet. As an unsigned row in a result that is 4294967295,
// which formatLine casts back to -1.
ValResultHandler::ValResultHandler(int32_t errorLimit)
    : currentRow(-1),
      currentField(-1),
      errorLimit(errorLimit),
      tagProcessor(new TagProcessor()) {}

// Defined here, where TagProcessor is a complete type; the header only declares it, and unique_ptr
// could not delete it there.
ValResultHandler::~ValResultHandler() = default;

// Goes through the setters so that the screener's own tag processor receives the same state as its
// fields. Row and field are not taken over from `run`; they stay at -1 until the screening thread
// sets them.
std::unique_ptr<ValResultHandler> ValResultHandler::screenerFor(const ValResultHandler& run) {
    std::unique_ptr<ValResultHandler> screener(new ValResultHandler(0));
    screener->setFileSetInfo(run.fileSetInfo);
    screener->setPeriod(run.year, run.month);
    screener->setCurrentFile(run.currentFile, run.fieldInfoList);
    screener->screening.reset(new Screening());
    return screener;
}

void ValResultHandler::setFileSetInfo(const FileSetInfo& info) {
    fileSetInfo = info;
    tagProcessor->setFileSetInfo(info);
}

void ValResultHandler::setPeriod(const std::string& newYear, const std::string& newMonth) {
    year = newYear;
    month = newMonth;
    tagProcessor->setPeriod(newYear, newMonth);
}

void ValResultHandler::setCurrentFile(const std::string& name, const FieldInfoList& fields) {
    currentFile = name;
    fieldInfoList = fields;
    tagProcessor->setFieldInfoList(fields);
}

void ValResultHandler::setCurrentRow(int32_t row) {
    currentRow = row;
}

void ValResultHandler::setCurrentField(int32_t position) {
    currentField = position;
    tagProcessor->clearValueText();
    if (screening) screening->fieldSet = true;
}

void ValResultHandler::setCurrentRowValues(const std::vector<std::string>& values) {
    rowValues = values;
    // Drops any earlier binding; otherwise a later keepCurrentRowValues would overwrite these
    // values with the old bound row.
    boundRow = nullptr;
    tagProcessor->setRowValues(values);
    if (screening) ++screening->rowsSet;
}

void ValResultHandler::bindCurrentRowValues(const std::vector<std::string>& values) {
    // Only the address is kept, and rowValues still holds an older row until keepCurrentRowValues
    // copies the bound one over it.
    boundRow = &values;
    tagProcessor->bindRowValues(values);
    if (screening) ++screening->rowsSet;
}

void ValResultHandler::keepCurrentRowValues() {
    if (boundRow == nullptr) return;
    rowValues = *boundRow;
    boundRow = nullptr;
    tagProcessor->keepRowValues();
}

void ValResultHandler::setCurrentValidatorText(const std::string& text) {
    validatorText = text;
    if (screening) screening->validatorTextSet = true;
}

void ValResultHandler::setTagValue(std::string& text, const std::string& tagName,
                                   const std::string& value, int32_t dataType) {
    tagProcessor->replaceVariable(text, tagName, value, dataType);
}

void ValResultHandler::addResult(ValResultList* list, ValResultSeverity severity,
                                 ValResultLevel level, ValResultType type,
                                 const std::string& message) {
    addResult(list, severity, level, type, message, std::map<std::string, std::string>());
}

void ValResultHandler::addResult(ValResultList* list, ValResultSeverity severity,
                                 ValResultLevel level, ValResultType type,
                                 const std::string& message,
                                 const std::map<std::string, std::string>& tags) {
    // Must stay ahead of everything else: past this point the call writes, stores, counts and may
    // throw.
    if (screening) {
        ++screening->results;
        return;
    }
    std::string fieldId = "[id desconocido]";
    std::string fieldName = "[nombre desconocido]";
    std::string id;
    // The sign test comes before the cast, which would turn -1 into a huge position. With no field
    // set, or none found at the position, the placeholder texts remain.
    if (currentField >= 0 &&
        fieldInfoList.findIdByPosition(static_cast<uint32_t>(currentField), id)) {
        fieldId = id;
        fieldName = fieldInfoList.at(id).getName();
    }

    const ValResult result(severity, level, type, currentFile, static_cast<uint32_t>(currentRow),
                           currentField, fieldId, fieldName, validatorText,
                           tagProcessor->process(message), tags);
    writer.write(result);
    if (list != nullptr) {
        list->addResult(result);
    }
    ++totals[severity];

    // File-set findings enter the run totals above but belong to no single file, so even an ERROR
    // at this level never moves a file toward its limit.
    if (level == CONJUNTO_DE_ARCHIVOS) {
        return;
    }
    const uint32_t count = ++fileCounts[currentFile][severity];
    // Equality, not "at least", makes the throw happen once per file: with a limit of 3 the third
    // ERROR throws, and a fourth gives count 4 and passes. The finding is already written, stored
    // and counted by then, and limitReached is set before the throw.
    if (errorLimit != 0 && severity == ERROR && static_cast<int64_t>(count) == errorLimit) {
        limitReached[currentFile] = true;
        throw TooManyErrorsException(message, currentFile);
    }
}

bool ValResultHandler::isErrorLimitReached(const std::string& fileName) const {
    // Uses find because operator[] would insert an entry, which a const method cannot do; a file
    // that was never stopped reads false.
    const auto found = limitReached.find(fileName);
    return found != limitReached.end() && found->second;
}
