// Base of every check that makes its own pass over a whole data file
// (uniqueness, references, required percentages, the report's aggregates).
// iterate() reads the file once, keeps the result handler told of the
// current line, posts progress, splits each line and hands the values to
// processLine() of the derived check. When the run holds a copy of the
// file (the context's DataFileStore), the lines come from that copy.

#ifndef TARNEL_MODEL_FILEITERATOR_H
#define TARNEL_MODEL_FILEITERATOR_H

#include <cstdint>
#include <string>
#include <vector>

#include "FieldInfoList.h"

class DataFile;
class ValResultList;
class ValidationContext;

class FileIterator {
public:
    virtual ~FileIterator() = default;

    // Calls processLine() once per line that holds anything but blanks,
    // tabs and line ends. Lines end at LF; one CR before the LF is dropped,
    // so CR LF files read like LF files; a UTF-8 byte-order mark on the
    // first line is ignored. With `headerLine` the first line is skipped
    // (and still counted). `normalize` rewrites integer columns into their
    // canonical form; only the columns of the context's selected fields are
    // rewritten when it has a selection. A file that cannot be opened, or
    // is no regular file, gives one ARCHIVO_NO_EXISTE error on `owner` and
    // no call; a read error ends the pass with one ARCHIVO_NO_EXISTE error
    // "No fue posible leer el archivo <path>: <reason>" after the calls for
    // the lines before it. Exceptions from processLine() and from the
    // handler (the error limit) pass through.
    void iterate(const std::string& path, const std::string& separator, bool headerLine,
                 bool normalize, const FieldInfoList& fields, ValidationContext& context,
                 ValResultList* owner);

    // One line of the file: `lineNumber` counts from 1, a header line
    // included. `values` is only valid during the call.
    virtual void processLine(uint32_t lineNumber, const std::vector<std::string>& values,
                             ValidationContext& context, ValResultList* owner) = 0;

    // The run's copy of the file at `path`, or null: then iterate reads the
    // file itself.
    static const DataFile* heldFile(const std::string& path, const ValidationContext& context);
};

#endif
