// One worksheet of an XML workbook, held as its parsed sheet part: the cells
// whose formats the financial-report workbook reads and whose values it
// writes. Its Workbook owns it and saves what was written.

#ifndef TARNEL_OUTPUT_WORKSHEET_H
#define TARNEL_OUTPUT_WORKSHEET_H

#include <string>

#include <tinyxml.h>

class Worksheet {
public:
    // The sheet's bounds: rows and columns are 0-based and below these.
    static const int kRowCount = 1048576;
    static const int kColumnCount = 16384;

    Worksheet() = default;
    Worksheet(const Worksheet&) = delete;
    Worksheet& operator=(const Worksheet&) = delete;

    // Replaces the sheet by the part `xml` (parsed through the nesting
    // guard). False, the sheet then empty, when it is not well-formed or is
    // not a worksheet with sheet data.
    bool parse(const std::string& xml);
    // The part as it stands now, written cells included.
    std::string xml() const;

    // The cell's format: its style index; 0 for a cell without one and for
    // a cell that is not there.
    int cellFormat(int row, int col) const;

    // Replace the cell's value, formula and shared-string reference
    // included, by an inline text or by a number, and its format by
    // `format`. A cell (or row) that is not there is inserted in its place,
    // rows and cells staying in order. Characters XML cannot carry are
    // dropped; bytes that are not UTF-8 are taken as Latin-1. False, nothing
    // changed, outside the bounds, for a number that is not finite, or on a
    // sheet that did not parse.
    bool writeText(int row, int col, const std::string& text, int format);
    bool writeNumber(int row, int col, double value, int format);

private:
    // The cell at (row, col), or null when it is not there.
    TiXmlElement* findCell(int row, int col) const;
    // The cell emptied and given `format`, ready for a new value; inserted
    // in order when it was not there.
    TiXmlElement* resetCell(int row, int col, int format);

    TiXmlDocument document;
    TiXmlElement* sheetData = nullptr;
    // The namespace prefix of the sheet's elements ("" or "x:"), given to
    // the elements written.
    std::string prefix;
};

#endif
