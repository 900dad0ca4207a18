// The collector of a run's findings. Every check reports through it: it
// knows the current file, row, field and row values, completes each finding
// into a ValResult, expands the message's tags, appends it to the errors CSV
// and to the check's own list, counts it per run and per file, and stops a
// file at its error limit. The file-set validator owns one per run.

#ifndef TARNEL_MODEL_VALRESULTHANDLER_H
#define TARNEL_MODEL_VALRESULTHANDLER_H

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/serialization/access.hpp>

#include "FieldInfoList.h"
#include "FileSetInfo.h"
#include "ValResult.h"
#include "ValResultEnums.h"

class TagProcessor;
class ValResultList;

// The working directory of the program as it was when the program started
// (captured during static initialisation, before main runs, and never again).
// Relative paths of the program (data/errores.csv and the like) are under it.
std::string startDirectory();

// The errors CSV "errores.csv": a header line, then one line per ERROR,
// ERROR_NO_BLOQUEANTE or ADVERTENCIA finding, nine quoted cells, lines
// ended by CR LF as the server and the users' spreadsheets expect.
class ValResultWriter {
public:
    ValResultWriter() = default;
    virtual ~ValResultWriter();

    ValResultWriter(const ValResultWriter&) = delete;
    ValResultWriter& operator=(const ValResultWriter&) = delete;

    // Opens (truncating) and writes the header. Reopening the path already
    // open ("/" and "\" compared as equal) only prints "NO " + path. The
    // parent folder is created when missing. A file that cannot be opened
    // is reported on standard output and leaves the writer failed: later
    // writes do nothing and the run goes on.
    void open(const std::string& path);
    // Nothing while failed, nor for OMITIR_VALIDACIONES, VALIDACION_PARCIAL
    // and INFORMACION. Lines are buffered until close.
    void write(const ValResult& result);
    // Writes what is buffered and closes. Every write and the close are
    // checked: the first that fails prints "No fue posible escribir el
    // archivo de errores <path>: <the system's reason>" on standard output
    // once and leaves the writer failed, so a cut file never passes for a
    // complete one.
    void close();

    // Open and nothing failed so far.
    bool isGood() const { return file != nullptr && !failed; }
    // The file could not be opened, or a write or the close failed: what
    // is on disk is not the whole report. Stays set until the next open.
    bool hasFailed() const { return failed; }
    const std::string& getPath() const { return path; }

    // The CSV line of a result without its line end: the cells that its
    // level does not concern are empty.
    static std::string formatLine(const ValResult& result);

private:
    void put(const std::string& text);
    // Marks the writer failed; the first time also prints why.
    void fail(int error);

    std::string path;
    std::FILE* file = nullptr;
    bool failed = false;
};

class ValResultHandler {
public:
    // What a screening handler (screenerFor) has seen since it was made:
    // findings, and whether the position it keeps was moved.
    struct Screening {
        uint32_t results = 0;
        bool fieldSet = false;
        bool validatorTextSet = false;
        // Calls that set or bound the row values.
        uint64_t rowsSet = 0;
    };

    // The archive reader's form: no error limit.
    ValResultHandler();
    // `errorLimit` ERROR findings stop a file; 0 never stops one.
    explicit ValResultHandler(int32_t errorLimit);
    virtual ~ValResultHandler();

    // A handler for a thread that runs checks ahead of the run, only to
    // tell which rows give findings: it starts at `run`'s period, file and
    // field lists, and its addResult only counts the call (no result is
    // made, written, stored or counted, nothing is thrown). The rows that
    // gave findings are then checked again through the run's own handler.
    static std::unique_ptr<ValResultHandler> screenerFor(const ValResultHandler& run);
    // Null for a run's handler.
    const Screening* getScreening() const { return screening.get(); }

    ValResultHandler(const ValResultHandler&) = delete;
    ValResultHandler& operator=(const ValResultHandler&) = delete;

    // Where the run stands. The setters also keep the tag processor in step.
    void setFileSetInfo(const FileSetInfo& info);
    void setPeriod(const std::string& year, const std::string& month);
    // Row and field are left as they were: a file-level finding made right
    // after this still carries the previous file's row (the CSV omits it).
    void setCurrentFile(const std::string& name, const FieldInfoList& fields);
    void setCurrentRow(int32_t row);
    // Also clears the tag processor's value text.
    void setCurrentField(int32_t position);
    // Copies the values: they are the current row's until the next call.
    void setCurrentRowValues(const std::vector<std::string>& values);
    // The same without a copy, for passes that read a file into one vector:
    // the handler reads the row from `values` itself until
    // keepCurrentRowValues() or the next call that sets the row values. The
    // caller keeps the vector alive until then and changes it only to make
    // it the next row.
    void bindCurrentRowValues(const std::vector<std::string>& values);
    // Copies the bound row, if any, and stops reading from it: a pass calls
    // it before its vector changes for other reasons or goes away.
    void keepCurrentRowValues();
    // Code of the property check that a field validator starts (kept in
    // every finding until the next one starts).
    void setCurrentValidatorText(const std::string& text);

    // Replaces the variable `tagName` (such as "#VALOR") in `text` by
    // `value`, formatted by the data-type code.
    void setTagValue(std::string& text, const std::string& tagName, const std::string& value,
                     int32_t dataType);

    // Records one finding of `list` (the check reporting it) at the current
    // position. Throws TooManyErrorsException, after recording the finding,
    // when it is the ERROR that brings its file to the error limit; that
    // happens once per file, later findings are recorded without it.
    // `message` is the unexpanded template; `tags` travel with the result.
    void addResult(ValResultList* list, ValResultSeverity severity, ValResultLevel level,
                   ValResultType type, const std::string& message);
    void addResult(ValResultList* list, ValResultSeverity severity, ValResultLevel level,
                   ValResultType type, const std::string& message,
                   const std::map<std::string, std::string>& tags);

    void openOutput(const std::string& path) { writer.open(path); }
    void closeOutput() { writer.close(); }

    // ERROR findings that stop a file; 0 for none.
    int32_t getErrorLimit() const { return errorLimit; }
    // True once the file's ERROR count reached the limit (its list was cut).
    bool isErrorLimitReached(const std::string& fileName) const;

    // The processor that every help text of the run points to.
    TagProcessor* getTagProcessor() { return tagProcessor.get(); }
    // Findings of the whole run per severity.
    const std::map<ValResultSeverity, uint32_t>& getSeverityCounts() const { return totals; }
    // Per file and severity, file-set level findings left out.
    const std::map<std::string, std::map<ValResultSeverity, uint32_t>>& getFileCounts() const {
        return fileCounts;
    }

    const std::string& getCurrentFile() const { return currentFile; }
    int32_t getCurrentRow() const { return currentRow; }
    int32_t getCurrentField() const { return currentField; }
    const std::string& getCurrentValidatorText() const { return validatorText; }
    const ValResultWriter& getWriter() const { return writer; }

private:
    // Stored state keeps the members up to errorLimit in this order.
    FileSetInfo fileSetInfo;
    std::string year;
    std::string month;
    std::string currentFile;
    int32_t currentRow;
    int32_t currentField;
    std::string validatorText;
    FieldInfoList fieldInfoList;
    std::vector<std::string> rowValues;
    std::map<ValResultSeverity, uint32_t> totals;
    std::map<std::string, std::map<ValResultSeverity, uint32_t>> fileCounts;
    std::map<std::string, bool> limitReached;
    int32_t errorLimit;
    // Held through a pointer only to keep the formula headers out of every
    // check that includes this one; created with the handler, never null.
    std::unique_ptr<TagProcessor> tagProcessor;
    ValResultWriter writer;
    // The row read in place of rowValues while a pass binds it; never stored.
    const std::vector<std::string>* boundRow = nullptr;
    // Set for a screening handler only; never stored.
    std::unique_ptr<Screening> screening;

    // Stored state: the archive routine, one order for writing and reading.
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
};

#endif
