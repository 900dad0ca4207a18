/*
 * Cuts a line into values at each separator and, on request, rewrites integer columns without plus
 * sign or leading zeros. One scanner and one integer routine serve both the string and the view
 * results, so the two agree. bindFields() works out the integer columns once and has to run before
 * splitBound() or splitBoundViews(), whereas splitRow() works them out on each call. The bound
 * calls write only to the caller's vectors.
 */
#include "RowSplitter.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

const int32_t kIntegerType = 1;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// A null set means every column, an empty set none. Positions past the last field are dropped:
// with 3 fields, {1, 5} leaves column 1.
RowSplitter::RowSplitter(uint32_t fieldCount, const std::set<uint32_t>* positions)
    : fieldCount(fieldCount), allColumns(positions == nullptr) {
    if (allColumns) return;
    for (uint32_t p : *positions) {  // a std::set iterates in ascending order
        if (p < fieldCount) columns.push_back(p);
    }
}

std::vector<uint32_t> RowSplitter::getColumns() const {
    if (!allColumns) return columns;
    std::vector<uint32_t> all(fieldCount);
    std::iota(all.begin(), all.end(), 0u);
    return all;
}

// Empty pieces are kept, so n separators give n + 1 pieces: "a||b" gives "a", "" and "b", and an
// empty line gives one empty piece.
template <typename Put>
void RowSplitter::forEachPiece(const char* line, size_t length, const std::string& separator,
                               Put put) {
    const size_t sepLength = separator.size();
    // Without this exit, sepLength - 1 below would wrap round to a huge length.
    if (sepLength == 0) {
        put(line, length);
        return;
    }
    const char first = separator[0];
    const char* end = line + length;
    const char* start = line;
    const char* scan = line;
    while (static_cast<size_t>(end - scan) >= sepLength) {
        // Searches only where a whole separator still fits, which keeps the memcmp below inside
        // the line.
        const void* hit = std::memchr(scan, first, static_cast<size_t>(end - scan) - sepLength + 1);
        if (hit == nullptr) break;
        const char* at = static_cast<const char*>(hit);
        if (sepLength == 1 || std::memcmp(at + 1, separator.data() + 1, sepLength - 1) == 0) {
            put(start, static_cast<size_t>(at - start));
            start = at + sepLength;
            scan = start;
        } else {
            // Moves one byte, not a separator's length, so that "|#" is still found in "||#".
            // `start` stays, as the piece goes on.
            scan = at + 1;
        }
    }
    put(start, static_cast<size_t>(end - start));
}

// Overwrites strings already in `values` to reuse their storage from row to row.
void RowSplitter::splitInto(const char* line, size_t length, const std::string& separator,
                            std::vector<std::string>& values) {
    size_t count = 0;
    forEachPiece(line, length, separator, [&values, &count](const char* begin, size_t size) {
        if (count < values.size()) {
            values[count].assign(begin, size);
        } else {
            values.emplace_back(begin, size);
        }
        ++count;
    });
    // Drops what a longer earlier row left behind.
    values.resize(count);
}

// The result views either `value` or `scratch`, so both must outlive it. "+007" gives "7", "-007"
// gives "-7", "-0" gives "0", and text that is no integer comes back unchanged.
std::string_view RowSplitter::canonicalInteger(std::string_view value, std::string& scratch) {
    const size_t n = value.size();
    if (n == 0) return value;
    const bool hasSign = value[0] == '+' || value[0] == '-';
    const size_t i = hasSign ? 1 : 0;
    if (i == n) return value;  // a sign alone is no integer
    // Most values are already canonical: no sign and no leading zero.
    if (!hasSign && value[0] != '0') return value;
    // Keeps values such as "0.5" or "+1.5" whole.
    for (size_t k = i; k < n; ++k) {
        if (!isDigit(value[k])) return value;
    }
    size_t firstNonZero = i;
    while (firstNonZero < n && value[firstNonZero] == '0') ++firstNonZero;
    if (firstNonZero == n) return value.substr(n - 1);  // a zero digit
    if (value[0] != '-') return value.substr(firstNonZero);
    if (firstNonZero == 1) return value;
    // In "-012" the sign and "12" are not adjacent, so no view into the value can show "-12".
    scratch.assign(1, '-');
    scratch.append(value.data() + firstNonZero, n - firstNonZero);
    return scratch;
}

void RowSplitter::normalizeInteger(std::string& value) {
    std::string scratch;
    const std::string_view canonical = canonicalInteger(value, scratch);
    // Each rewrite shortens the value, so an equal size means nothing changed.
    if (canonical.size() == value.size()) return;
    if (canonical.data() == scratch.data()) {
        value.swap(scratch);
    } else {
        // Outside `scratch` the result is a tail of the value, so cutting the front is enough:
        // "+007" loses 3 characters.
        value.erase(0, static_cast<size_t>(canonical.data() - value.data()));
    }
}

std::string RowSplitter::normalizeValue(const std::string& value, int32_t dataType) {
    if (dataType != kIntegerType) return value;
    std::string out = value;
    normalizeInteger(out);
    return out;
}

void RowSplitter::integerColumnsOf(const FieldInfoList& fields, std::vector<uint32_t>& out) const {
    out.clear();
    std::string id;
    if (!allColumns) {
        for (uint32_t column : columns) {
            if (!fields.findIdByPosition(column, id)) continue;
            if (fields.at(id).getType() == kIntegerType) out.push_back(column);
        }
        return;
    }
    // Only a column with a field can be an integer column, so the fields are
    // walked instead of the declared count, which a hostile document may
    // make as large as it likes. As findIdByPosition() has it, the first
    // field in id order at a position decides its type.
    std::set<uint32_t> seen;
    for (const auto& entry : fields) {
        const uint32_t position = entry.second.getPosition();
        // The position is marked as seen before its type is tested, so a later field there cannot
        // turn it into an integer column.
        if (position >= fieldCount || !seen.insert(position).second) continue;
        if (entry.second.getType() == kIntegerType) out.push_back(position);
    }
    // The walk went in id order; sorting gives ascending positions, as the branch above does.
    std::sort(out.begin(), out.end());
}

void RowSplitter::normalizeColumns(const std::vector<uint32_t>& integerColumns,
                                   std::vector<std::string>& values) const {
    for (uint32_t column : integerColumns) {
        // A field declared beyond the row's width has no value to rewrite.
        if (column < values.size()) normalizeInteger(values[column]);
    }
}

// Appends to `values`, unlike splitBound(), which replaces them.
void RowSplitter::splitRow(const std::string& line, const std::string& separator,
                           const FieldInfoList& fields, bool normalize,
                           std::vector<std::string>& values) const {
    std::vector<std::string> pieces;
    splitInto(line.data(), line.size(), separator, pieces);
    // A row whose width differs from the field count stays as split, since its columns may not
    // line up with the fields.
    if (normalize && pieces.size() == fields.size()) {
        std::vector<uint32_t> integerColumns;
        integerColumnsOf(fields, integerColumns);
        normalizeColumns(integerColumns, pieces);
    }
    if (values.empty()) {
        values.swap(pieces);
    } else {
        values.insert(values.end(), pieces.begin(), pieces.end());
    }
}

// Keeps positions and a count, not the list itself, so a changed list must be bound again.
void RowSplitter::bindFields(const FieldInfoList& fields) {
    integerColumnsOf(fields, boundIntegerColumns);
    boundFieldCount = fields.size();
}

void RowSplitter::splitBound(const char* line, size_t length, const std::string& separator,
                             bool normalize, std::vector<std::string>& values) const {
    splitInto(line, length, separator, values);
    if (normalize && values.size() == boundFieldCount) normalizeColumns(boundIntegerColumns, values);
}

// The views point into `line` or `scratch`; changing either one invalidates them.
void RowSplitter::splitBoundViews(const char* line, size_t length, const std::string& separator,
                                  bool normalize, std::vector<std::string_view>& values,
                                  std::vector<std::string>& scratch) const {
    values.clear();
    forEachPiece(line, length, separator,
                 [&values](const char* begin, size_t size) { values.emplace_back(begin, size); });
    if (!normalize || values.size() != boundFieldCount) return;
    // Grown before any view into it is taken, because a later resize could move the strings. Each
    // column has its own slot.
    if (scratch.size() < values.size()) scratch.resize(values.size());
    for (uint32_t column : boundIntegerColumns) {
        if (column < values.size()) {
            values[column] = canonicalInteger(values[column], scratch[column]);
        }
    }
}
