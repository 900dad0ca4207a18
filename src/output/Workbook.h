// A spreadsheet workbook loaded from a template, filled cell by cell and
// saved under another name: the means by which the financial-report workbook
// is written. Only XML workbooks (".xlsx", a zip archive of XML parts) load;
// ExcelUtil::createBook picks the kind from a file name.

#ifndef TARNEL_OUTPUT_WORKBOOK_H
#define TARNEL_OUTPUT_WORKBOOK_H

#include <string>

#include "Worksheet.h"

class Workbook {
public:
    enum Format { Xlsx, Xls };

    explicit Workbook(Format format) : format(format) {}
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // Reads the workbook at `path` and its first sheet (the first of the
    // workbook's sheet list, found through its relationships). Every part
    // read goes through the nesting guard. False when the file is missing,
    // not a zip archive, or lacks a readable workbook or first sheet. An
    // Xls book never loads: it prints
    // "No se admiten plantillas .xls; use Informe_Financiero.xlsx".
    bool load(const std::string& path);

    // The first sheet, or null before a successful load.
    Worksheet* firstSheet() { return loaded ? &sheet : nullptr; }

    // Writes the template's archive with the sheet as it stands now and the
    // workbook marked to recalculate when opened; every other entry is
    // copied unchanged. The archive goes to a temporary file beside `path`
    // that replaces `path` only once complete; on failure nothing is left
    // behind (a former file at `path` stays) and the result is false.
    bool save(const std::string& path);

private:
    Format format;
    bool loaded = false;
    // The template as read; saving rewrites two of its entries.
    std::string archive;
    std::string workbookXml;  // already marked for recalculation
    std::string sheetEntry;
    Worksheet sheet;
};

#endif
