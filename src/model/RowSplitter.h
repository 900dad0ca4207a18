// Splits one line of a data file at the file's separator text and rewrites
// the values of integer columns into one canonical decimal form, so that the
// key and reference comparisons see "007" and "7" as the same value. Used by
// the row structure check and by every whole-file pass (FileIterator).

#ifndef TARNEL_MODEL_ROWSPLITTER_H
#define TARNEL_MODEL_ROWSPLITTER_H

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "FieldInfoList.h"

class RowSplitter {
public:
    // Normalises every column 0 .. fieldCount - 1, or, when `positions` is
    // given, only the columns of that range that the set holds. Costs
    // nothing per declared column: a row never has more fields than bytes,
    // and the count may come from outside.
    explicit RowSplitter(uint32_t fieldCount, const std::set<uint32_t>* positions = nullptr);
    virtual ~RowSplitter() = default;

    // Appends the pieces of `line` between separators to `values` (callers
    // pass an empty vector): no quoting, no trimming, a trailing separator
    // gives an empty last value. When the count equals fields.size() and
    // `normalize` is set, integer columns are normalised. Looks every column
    // up in `fields`: per-line callers use bindFields() + splitBound().
    void splitRow(const std::string& line, const std::string& separator,
                  const FieldInfoList& fields, bool normalize,
                  std::vector<std::string>& values) const;

    // The canonical form of an INTEGER (code 1) value: no sign for zero or
    // positive values ("+007" -> "7", "-0" -> "0"), no leading zeros, any
    // length. Values of other types, and values that are not integers, come
    // back unchanged.
    static std::string normalizeValue(const std::string& value, int32_t dataType);
    // The same for a value already known to be in an integer column.
    static void normalizeInteger(std::string& value);
    // The same as a view: of `value` itself or a part of it, or of
    // `scratch` (a negative value that loses leading zeros).
    static std::string_view canonicalInteger(std::string_view value, std::string& scratch);

    // Works out once which of the columns hold INTEGER fields of `fields`.
    // Must be called again when the field list changes.
    void bindFields(const FieldInfoList& fields);
    // splitRow() for the bound field list. `values` is overwritten, reusing
    // the strings it already holds, so a caller that keeps one vector per
    // file splits without allocating once the vector has grown.
    void splitBound(const char* line, size_t length, const std::string& separator,
                    bool normalize, std::vector<std::string>& values) const;
    // splitBound() as views into the line, for passes that read values
    // without keeping them; `scratch` (one string per column) holds the
    // normalised values that are no part of the line.
    void splitBoundViews(const char* line, size_t length, const std::string& separator,
                         bool normalize, std::vector<std::string_view>& values,
                         std::vector<std::string>& scratch) const;

    // The normalised columns, ascending; for tests (every column is listed
    // when no positions were given).
    std::vector<uint32_t> getColumns() const;

private:
    // Calls put(begin, size) for each piece of the line, in order.
    template <typename Put>
    static void forEachPiece(const char* line, size_t length, const std::string& separator,
                             Put put);
    // Overwrites `values` with the pieces of the line, reusing its strings.
    static void splitInto(const char* line, size_t length, const std::string& separator,
                          std::vector<std::string>& values);
    void normalizeColumns(const std::vector<uint32_t>& integerColumns,
                          std::vector<std::string>& values) const;
    void integerColumnsOf(const FieldInfoList& fields, std::vector<uint32_t>& out) const;

    uint32_t fieldCount;
    // No positions were given: every column is normalised and `columns`
    // stays empty.
    bool allColumns;
    // The columns whose values are normalised, ascending.
    std::vector<uint32_t> columns;

    // Set by bindFields().
    std::vector<uint32_t> boundIntegerColumns;
    size_t boundFieldCount = 0;
};

#endif
