// Helpers around the workbook layer for the financial-report workbook: the
// book that suits a template file, and spreadsheet column names turned into
// column numbers. Stateless; every operation is a class operation.

#ifndef TARNEL_OUTPUT_EXCELUTIL_H
#define TARNEL_OUTPUT_EXCELUTIL_H

#include <memory>
#include <string>

#include "Workbook.h"

class ExcelUtil {
public:
    virtual ~ExcelUtil() = default;

    // A new, empty book for the file's extension (letter case ignored):
    // ".xlsx" gives an XML workbook, ".xls" a book that cannot load (no
    // binary workbooks here: its load says so); any other extension none.
    static std::unique_ptr<Workbook> createBook(const std::string& fileName);

    // The 0-based index of a column named by one to three letters, in either
    // case: "A" 0, "Z" 25, "AA" 26, "ZZ" 701, "AAA" 702, "XFD" 16383.
    // Other characters are not checked and give what the same arithmetic
    // gives; "" gives -1. A longer name throws a plain std::exception.
    static int columnLettersToIndex(const std::string& letters);
};

#endif
