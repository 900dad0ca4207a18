// The financial-report workbook of ValidationOutput: report values copied
// into the fixed cells of a shipped template.

#include "ValidationOutput.h"

#include <cfloat>
#include <iostream>
#include <memory>

#include <boost/filesystem.hpp>
#include <gmpxx.h>

#include "ExcelUtil.h"
#include "InformeFinanciero.h"
#include "PathJoin.h"
#include "Util.h"
#include "ValResultHandler.h"
#include "Workbook.h"

namespace {

const char* const kTemplateXls = "Informe_Financiero.xls";
const char* const kTemplateXlsx = "Informe_Financiero.xlsx";

// Number cells: `count` 0 is the one cell `path`; otherwise the cells from
// `firstRow` down hold `path` + "1" to `path` + `count`.
struct NumberCells {
    const char* column;
    int firstRow;  // counted from 1, as the sheet shows it
    const char* path;
    int count;
};

const NumberCells kCommonCells[] = {
    {"G", 9, "/INFORME/ZONA_A/TOTAL_A", 0},
    {"E", 10, "/INFORME/ZONA_A/A", 2},
    {"E", 12, "/INFORME/ZONA_A/A3/TOTAL_A3", 0},
    {"E", 13, "/INFORME/ZONA_A/A3/A3", 2},
    {"E", 15, "/INFORME/ZONA_A/A4/TOTAL_A4", 0},
    {"E", 16, "/INFORME/ZONA_A/A4/A4", 2},
    {"G", 19, "/INFORME/ZONA_B/TOTAL_B", 0},
    {"G", 21, "/INFORME/ZONA_C/TOTAL_C", 0},
    {"E", 22, "/INFORME/ZONA_C/C", 5},
    {"E", 28, "/INFORME/ZONA_C/C6/TOTAL_C6", 0},
    {"E", 29, "/INFORME/ZONA_C/C6/C6", 5},
    {"E", 35, "/INFORME/ZONA_C/C7/TOTAL_C7", 0},
    {"E", 36, "/INFORME/ZONA_C/C7/C7", 5},
    {"E", 42, "/INFORME/ZONA_C/C8/TOTAL_C8", 0},
    {"E", 43, "/INFORME/ZONA_C/C8/C8", 5},
    {"E", 49, "/INFORME/ZONA_C/C9/TOTAL_C9", 0},
    {"E", 50, "/INFORME/ZONA_C/C9/C9", 5},
    {"G", 56, "/INFORME/ZONA_D/TOTAL_D", 0},
};

const NumberCells kLayout1Cells[] = {
    {"G", 58, "/INFORME/ZONA_E/TOTAL_E", 0}, {"E", 59, "/INFORME/ZONA_E/E", 4},
    {"G", 64, "/INFORME/ZONA_F/TOTAL_F", 0}, {"E", 65, "/INFORME/ZONA_F/F", 4},
    {"G", 70, "/INFORME/ZONA_G/TOTAL_G", 0}, {"E", 71, "/INFORME/ZONA_G/G", 4},
    {"G", 76, "/INFORME/ZONA_H/TOTAL_H", 0},
};

const NumberCells kLayout2Cells[] = {
    {"G", 58, "/INFORME/ZONA_E/TOTAL_E", 0}, {"E", 59, "/INFORME/ZONA_E/E", 5},
    {"G", 65, "/INFORME/ZONA_F/TOTAL_F", 0}, {"E", 66, "/INFORME/ZONA_F/F", 5},
    {"G", 72, "/INFORME/ZONA_G/TOTAL_G", 0}, {"E", 73, "/INFORME/ZONA_G/G", 4},
    {"G", 78, "/INFORME/ZONA_H/TOTAL_H", 0},
};

const char* const kObservations = "/INFORME/ZONA_Z/OBSERVACIONES";

// The nearest double toward zero, as a cell holds an amount; beyond the
// double range that is the largest double.
double towardZero(const mpz_class& value) {
    if (mpz_sizeinbase(value.get_mpz_t(), 2) > static_cast<size_t>(DBL_MAX_EXP))
        return sgn(value) < 0 ? -DBL_MAX : DBL_MAX;
    return value.get_d();  // truncates
}

class ReportCells {
public:
    ReportCells(const InformeFinanciero& report, Worksheet& sheet) : report(report), sheet(sheet) {}

    void number(const std::string& column, int row, const std::string& path) {
        const int r = row - 1;
        const int c = ExcelUtil::columnLettersToIndex(column);
        mpz_class value = 0;
        report.getInteger(path, value);
        std::cout << "Write(" << r << "," << c << ")=" << value.get_str() << std::endl;
        sheet.writeNumber(r, c, towardZero(value), sheet.cellFormat(r, c));
    }

    void numbers(const NumberCells& cells) {
        if (cells.count == 0) {
            number(cells.column, cells.firstRow, cells.path);
            return;
        }
        for (int n = 1; n <= cells.count; ++n)
            number(cells.column, cells.firstRow + n - 1, cells.path + std::to_string(n));
    }

    std::string text(const std::string& path) const {
        std::string value;
        report.getString(path, value);
        return value;
    }

    void writeText(int r, int c, const std::string& value) {
        sheet.writeText(r, c, value, sheet.cellFormat(r, c));
    }

    // A text cell traced the way the entity name and the observations are.
    void tracedText(const std::string& column, int row, const std::string& path) {
        const int r = row - 1;
        const int c = ExcelUtil::columnLettersToIndex(column);
        std::cout << "Write(" << r << "," << c << ")" << std::endl;
        writeText(r, c, text(path));
    }

private:
    const InformeFinanciero& report;
    Worksheet& sheet;
};

// The outcome of the deletion does not matter: a former output that stays
// is replaced by the save or, when that fails too, the result says so.
void deleteFormerOutput(const std::string& path) {
    try {
        Util::deleteFile(path);
    } catch (const std::exception&) {
    }
}

}  // namespace

std::string ValidationOutput::writeFinancialReportWorkbook(const std::string& version,
                                                           const std::string& reportPath) {
    return writeFinancialReportWorkbookIn(startDirectory(), version, reportPath);
}

std::string ValidationOutput::writeFinancialReportWorkbookIn(const std::string& startFolder,
                                                             const std::string& version,
                                                             const std::string& reportPath) {
    const std::string templateFolder =
        joinPath(joinPath(startFolder, "informe_financiero"), version);
    const std::string dataFolder = joinPath(startFolder, "data");
    const std::string name =
        Util::fileExists(joinPath(templateFolder, kTemplateXls)) ? kTemplateXls : kTemplateXlsx;
    const std::string templatePath = joinPath(templateFolder, name);
    const std::string outputPath = joinPath(dataFolder, name);
    if (!Util::fileExists(templatePath)) return "";
    deleteFormerOutput(outputPath);

    std::cout << "Creando libxl::Book..." << std::endl;
    std::unique_ptr<Workbook> book = ExcelUtil::createBook(templatePath);
    if (book == nullptr || !book->load(templatePath)) {
        std::cout << "No fue posible cargar la plantilla " << templatePath << std::endl;
        return "";
    }

    std::cout << "Abrir informe " << reportPath << std::endl;
    const InformeFinanciero report(reportPath);
    std::cout << "Obtener libxl::Sheet..." << std::endl;
    ReportCells cells(report, *book->firstSheet());

    cells.tracedText("C", 6, "/INFORME/ZONA_0/ENTIDAD/@NOMBRE_ENTIDAD");
    cells.writeText(5, 5,
                    cells.text("/INFORME/ZONA_0/PERIODO/@MES") + "/" +
                        cells.text("/INFORME/ZONA_0/PERIODO/@ANNO"));
    for (const NumberCells& line : kCommonCells) cells.numbers(line);
    if (version == "1") {
        for (const NumberCells& line : kLayout1Cells) cells.numbers(line);
        cells.tracedText("C", 79, kObservations);
    } else if (version == "2") {
        for (const NumberCells& line : kLayout2Cells) cells.numbers(line);
        cells.tracedText("C", 81, kObservations);
    }

    std::cout << "Guardar..." << std::endl;
    boost::system::error_code ignored;
    boost::filesystem::create_directories(dataFolder, ignored);
    const bool saved = book->save(outputPath);
    std::cout << "Release..." << std::endl;
    book.reset();
    if (!saved) {
        std::cout << "No fue posible guardar el libro " << outputPath << std::endl;
        return "";
    }
    return outputPath;
}
