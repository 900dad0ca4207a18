// The financial-report workbook end to end: report values in the shipped
// templates' cells, read back with openpyxl (Debian's python3), every other
// part of the template kept; missing, foreign and hostile templates, missing
// values and unwritable outputs handled.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "NestedXml.h"
#include "TempDir.h"
#include "Util.h"
#include "ValidationOutput.h"
#include "ZipFiles.h"

namespace stdfs = std::filesystem;

namespace {

const std::string kTemplates = std::string(TARNEL_BINARY_DIR) + "/informe_financiero";
const char* const kSheetEntry = "xl/worksheets/sheet1.xml";
const char* const kEntityPath = "/INFORME/ZONA_0/ENTIDAD/@NOMBRE_ENTIDAD";
const char* const kObservationsPath = "/INFORME/ZONA_Z/OBSERVACIONES";
// Holds characters XML must escape, a non-ASCII letter and a literal "&#x41;", which has to come
// back as those six characters and not as "A".
const std::string kEntity = "Caja <Norte> & \"Sur\" 'Compensación' &#x41;";
const std::string kObservations = "Sin observaciones: todo <bien> & ok";

// One cell as the Python script prints it. The type is a Python type name such as "int", "str" or
// "NoneType", and the value is kept as text, so number checks convert it with strtod.
struct Cell {
    std::string type;
    std::string format;
    std::string value;
};
using Cells = std::map<std::string, Cell>;

// Turns backslash pairs back into single characters: \t, \n and \r become the control characters,
// and a backslash before anything else gives that character, so a doubled one becomes one. A lone
// backslash at the end is kept.
std::string unescape(const std::string& text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            plain += text[i];
            continue;
        }
        const char next = text[++i];
        plain += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return plain;
}

// The first sheet as openpyxl reads it; `recalculate` gets the workbook's
// flag for recalculating on load ("True" when set).
Cells readCells(const std::string& workbook, std::string* recalculate = nullptr) {
    std::string output;
    // Starts as a failure, so a run that never sets it is not taken for a success.
    std::uint32_t exitCode = 1;
    const std::string script = std::string(TARNEL_SOURCE_DIR) + "/tests/output/read_workbook.py";
    if (!Util::execute({TARNEL_PYTHON, script, workbook}, true, &output, &exitCode) || exitCode != 0)
        throw std::runtime_error("openpyxl could not read " + workbook + ": " + output);
    Cells cells;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        Util::split(line, "\t", fields);
        // A cell line has five fields: "cell", the cell's name, type, format and value. Format and
        // value are unescaped only after the split, because a tab restored earlier would add a
        // field. Lines of another shape are ignored.
        if (fields.size() == 5 && fields[0] == "cell")
            cells[fields[1]] = Cell{fields[2], unescape(fields[3]), unescape(fields[4])};
        else if (fields.size() == 2 && fields[0] == "calc" && recalculate != nullptr)
            *recalculate = fields[1];
    }
    return cells;
}

struct Mapped {
    std::string cell;
    std::string path;
};

void addRange(std::vector<Mapped>& cells, const std::string& column, int firstRow,
              const std::string& prefix, int count) {
    // n numbers both the row and the path, counting from 1: column "E", first row 10, prefix
    // "/INFORME/ZONA_A/A" and count 2 give E10 for A1 and E11 for A2.
    for (int n = 1; n <= count; ++n)
        cells.push_back({column + std::to_string(firstRow + n - 1), prefix + std::to_string(n)});
}

// The number cells of a layout ("" for the common part only), as the
// report's reference tables give them.
std::vector<Mapped> numberCells(const std::string& layout) {
    std::vector<Mapped> cells = {{"G9", "/INFORME/ZONA_A/TOTAL_A"},
                                 {"E12", "/INFORME/ZONA_A/A3/TOTAL_A3"},
                                 {"E15", "/INFORME/ZONA_A/A4/TOTAL_A4"},
                                 {"G19", "/INFORME/ZONA_B/TOTAL_B"},
                                 {"G21", "/INFORME/ZONA_C/TOTAL_C"},
                                 {"G56", "/INFORME/ZONA_D/TOTAL_D"}};
    addRange(cells, "E", 10, "/INFORME/ZONA_A/A", 2);
    addRange(cells, "E", 13, "/INFORME/ZONA_A/A3/A3", 2);
    addRange(cells, "E", 16, "/INFORME/ZONA_A/A4/A4", 2);
    addRange(cells, "E", 22, "/INFORME/ZONA_C/C", 5);
    // Groups start seven rows apart: a total, its five parts, and one row that is not mapped.
    // Group 6 has its total in E28 and parts in E29 to E33; group 9 has them in E49 and E50 to
    // E54.
    for (int group = 6; group <= 9; ++group) {
        const int total = 28 + (group - 6) * 7;
        const std::string zone = "/INFORME/ZONA_C/C" + std::to_string(group);
        cells.push_back({"E" + std::to_string(total), zone + "/TOTAL_C" + std::to_string(group)});
        addRange(cells, "E", total + 1, zone + "/C" + std::to_string(group), 5);
    }
    // The layouts differ in the length of zones E and F, four parts each in layout 1 and five in
    // layout 2. Each extra part moves what follows down a row, so TOTAL_F goes from G64 to G65 and
    // TOTAL_G from G70 to G72. Another layout name leaves just the common cells.
    if (layout == "1") {
        cells.insert(cells.end(), {{"G58", "/INFORME/ZONA_E/TOTAL_E"},
                                   {"G64", "/INFORME/ZONA_F/TOTAL_F"},
                                   {"G70", "/INFORME/ZONA_G/TOTAL_G"},
                                   {"G76", "/INFORME/ZONA_H/TOTAL_H"}});
        addRange(cells, "E", 59, "/INFORME/ZONA_E/E", 4);
        addRange(cells, "E", 65, "/INFORME/ZONA_F/F", 4);
        addRange(cells, "E", 71, "/INFORME/ZONA_G/G", 4);
    } else if (layout == "2") {
        cells.insert(cells.end(), {{"G58", "/INFORME/ZONA_E/TOTAL_E"},
                                   {"G65", "/INFORME/ZONA_F/TOTAL_F"},
                                   {"G72", "/INFORME/ZONA_G/TOTAL_G"},
                                   {"G78", "/INFORME/ZONA_H/TOTAL_H"}});
        addRange(cells, "E", 59, "/INFORME/ZONA_E/E", 5);
        addRange(cells, "E", 66, "/INFORME/ZONA_F/F", 5);
        addRange(cells, "E", 73, "/INFORME/ZONA_G/G", 4);
    }
    return cells;
}

// A report document from "path = text" values; "@NAME" as the last step is
// an attribute.
class ReportXml {
public:
    // Setting an element's path again replaces its text when rendering, which fullReport relies on
    // for its extreme amounts. Attributes are appended instead, so an attribute path may be set
    // only once per report.
    void set(const std::string& path, const std::string& text) { values.emplace_back(path, text); }
    // Builds the tree anew from the values on each call, then prints the first child of a nameless
    // root. At least one value must therefore be set, and all paths must start with a slash and
    // share their first step.
    std::string render() const {
        Node root;
        for (const auto& value : values) {
            Node* node = &root;
            std::vector<std::string> steps;
            Util::split(value.first.substr(1), "/", steps);
            for (const std::string& step : steps) {
                if (step[0] == '@') {
                    node->attributes += " " + step.substr(1) + "=\"" + Util::escapeXml(value.second) + "\"";
                    // Marks the value as used up by the attribute; otherwise it would also become
                    // the element's text.
                    node = nullptr;
                    break;
                }
                // The pointer is into a vector that can move its items when it grows. That does no
                // harm here, since the walk only goes down and the next value starts again from
                // the root.
                node = &node->child(step);
            }
            if (node != nullptr) node->text = value.second;
        }
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + root.children[0].second.xml(root.children[0].first);
    }

private:
    struct Node {
        std::string attributes;
        std::string text;
        std::vector<std::pair<std::string, Node>> children;
        // Finds the child of that name or adds it at the end, so a name occurs once per parent and
        // children keep the order of their first use. The reference holds until another child is
        // added to the same node.
        Node& child(const std::string& name) {
            for (auto& c : children) {
                if (c.first == name) return c.second;
            }
            children.emplace_back(name, Node());
            return children.back().second;
        }
        // Writes the element's own text before its children. The attributes go in as they are
        // because render has already escaped them.
        std::string xml(const std::string& name) const {
            std::string out = "<" + name + attributes + ">" + Util::escapeXml(text);
            for (const auto& c : children) out += c.second.xml(c.first);
            return out + "</" + name + ">";
        }
    };
    std::vector<std::pair<std::string, std::string>> values;
};

// Every path of both layouts holds a distinct amount, some negative; three
// amounts are beyond what a double holds exactly or at all.
std::map<std::string, double> fullReport(ReportXml& report) {
    std::map<std::string, double> expected;
    std::vector<Mapped> paths = numberCells("2");
    for (const Mapped& m : numberCells("1")) paths.push_back(m);
    long long n = 0;
    for (const Mapped& m : paths) {
        // A path found in both layouts keeps its first amount, so one report serves either layout.
        if (expected.count(m.path)) continue;
        ++n;
        // Every fourth amount is negative: n = 3 gives 3000111 and n = 4 gives -4000148. The
        // factor keeps the amounts distinct, so a value put in the wrong cell shows up.
        const long long value = (n % 4 == 0 ? -1 : 1) * n * 1000037;
        report.set(m.path, std::to_string(value));
        expected[m.path] = static_cast<double>(value);
    }
    // 9007199254740993 is 2^53 + 1, which a double cannot hold; it lies halfway between two
    // doubles and goes to the even one, 2^53. The 400 nines exceed the double range, and the cell
    // is expected to hold the largest finite double, not infinity. These replace the amounts set
    // in the loop above.
    const struct {
        const char* path;
        std::string text;
        double value;
    } extremes[] = {{"/INFORME/ZONA_D/TOTAL_D", "9007199254740993", 9007199254740992.0},
                    {"/INFORME/ZONA_B/TOTAL_B", "-9007199254740993", -9007199254740992.0},
                    {"/INFORME/ZONA_A/A2", std::string(400, '9'), DBL_MAX}};
    for (const auto& e : extremes) {
        report.set(e.path, e.text);
        expected[e.path] = e.value;
    }
    report.set(kEntityPath, kEntity);
    report.set("/INFORME/ZONA_0/PERIODO/@MES", "06");
    report.set("/INFORME/ZONA_0/PERIODO/@ANNO", "2015");
    report.set(kObservationsPath, kObservations);
    return expected;
}

std::string observationsCell(const std::string& layout) {
    return layout == "1" ? "C79" : layout == "2" ? "C81" : "";
}

// The order of a directory listing is unspecified, so callers use just the number of names.
std::vector<std::string> folderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : stdfs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

class FinancialReportWorkbookTest : public ::testing::Test {
protected:
    // Each test starts with an empty "data" folder and the shipped templates as versions 1 and 2.
    // Any other version has no template until a test places one.
    void SetUp() override {
        stdfs::create_directory(start.file("data"));
        for (const char* layout : {"1", "2"}) placeTemplate(layout, layout);
    }

    // The shipped template of `layout` as the template of folder `version`.
    std::string placeTemplate(const std::string& version, const std::string& layout) {
        // Version and layout are separate so that a test can put a shipped workbook under a
        // version of another number, as with version 3 holding layout 1. A template already there
        // is replaced.
        const std::string folder = start.file("informe_financiero/" + version);
        stdfs::create_directories(folder);
        stdfs::copy_file(kTemplates + "/" + layout + "/Informe_Financiero.xlsx",
                         folder + "/Informe_Financiero.xlsx",
                         stdfs::copy_options::overwrite_existing);
        return folder + "/Informe_Financiero.xlsx";
    }

    std::string templatePath(const std::string& version) const {
        return start.file("informe_financiero/" + version + "/Informe_Financiero.xlsx");
    }

    // Runs the writer with the temporary folder as its base and returns its result: the workbook's
    // path, or an empty string when none was made. What it printed goes to `output`.
    std::string write(const std::string& version, const std::string& reportPath) {
        testing::internal::CaptureStdout();
        std::string result;
        try {
            result = ValidationOutput().writeFinancialReportWorkbookIn(start.path(), version, reportPath);
        } catch (...) {
            // The capture has to end on this way out too, since gtest allows just one at a time.
            // It also lets a test look at the trace of a run that threw.
            output = testing::internal::GetCapturedStdout();
            throw;
        }
        output = testing::internal::GetCapturedStdout();
        return result;
    }

    std::string outputPath() const { return start.file("data/Informe_Financiero.xlsx"); }

    // Every cell of the template but those listed keeps what it held.
    void expectOtherCellsKept(const Cells& written, const Cells& original,
                              const std::vector<std::string>& mapped) {
        // Compares in both directions. This loop finds cells lost or changed, and the one after it
        // finds cells added, so even the mapped cells must already be in the template. The ASSERT
        // leaves this helper before written.at could throw on a missing cell.
        for (const auto& cell : original) {
            if (std::find(mapped.begin(), mapped.end(), cell.first) != mapped.end()) continue;
            ASSERT_TRUE(written.count(cell.first)) << cell.first;
            const Cell& now = written.at(cell.first);
            EXPECT_EQ(cell.second.value, now.value) << cell.first;
            EXPECT_EQ(cell.second.type, now.type) << cell.first;
            EXPECT_EQ(cell.second.format, now.format) << cell.first;
        }
        for (const auto& cell : written) EXPECT_TRUE(original.count(cell.first)) << cell.first;
    }

    TempDir start{"informe-libro"};
    std::string output;
};

}  // namespace

TEST_F(FinancialReportWorkbookTest, EveryMappedCellHoldsTheReportValueInTheTemplateFormat) {
    ReportXml report;
    const std::map<std::string, double> amounts = fullReport(report);
    const std::string reportPath = start.write("data/CCAF_IF_201506.xml", report.render());

    // Both rounds use the same report and the same output path, so the second also shows that an
    // existing workbook is replaced.
    for (const std::string layout : {"1", "2"}) {
        SCOPED_TRACE("layout " + layout);
        ASSERT_EQ(outputPath(), write(layout, reportPath));
        const Cells original = readCells(templatePath(layout));
        std::string recalculate;
        const Cells written = readCells(outputPath(), &recalculate);

        std::vector<std::string> mapped = {"C6", "F6", observationsCell(layout)};
        int negatives = 0;
        for (const Mapped& m : numberCells(layout)) {
            mapped.push_back(m.cell);
            ASSERT_TRUE(written.count(m.cell)) << m.cell;
            const Cell& cell = written.at(m.cell);
            EXPECT_TRUE(cell.type == "int" || cell.type == "float") << m.cell << " " << cell.type;
            // Exact equality is meant: the text read back must convert to the very double
            // expected, with no tolerance.
            EXPECT_EQ(amounts.at(m.path), std::strtod(cell.value.c_str(), nullptr)) << m.cell;
            EXPECT_EQ(original.at(m.cell).format, cell.format) << m.cell;
            EXPECT_NE(std::string::npos, cell.format.find("#,##0")) << m.cell;
            if (cell.value[0] == '-') ++negatives;
        }
        // Makes sure that the comparison above really met negative amounts.
        EXPECT_GE(negatives, 10);
        EXPECT_EQ(kEntity, written.at("C6").value);
        EXPECT_EQ("06/2015", written.at("F6").value);
        EXPECT_EQ(kObservations, written.at(observationsCell(layout)).value);
        for (const std::string& text : {std::string("C6"), std::string("F6"), observationsCell(layout)}) {
            EXPECT_EQ("str", written.at(text).type) << text;
            EXPECT_EQ("@", written.at(text).format) << text;
        }
        expectOtherCellsKept(written, original, mapped);
        EXPECT_EQ("True", recalculate);

        // Only the sheet and the workbook itself are written anew.
        const ZipEntries before = readZip(templatePath(layout));
        const ZipEntries after = readZip(outputPath());
        ASSERT_EQ(before.size(), after.size());
        // Entries are compared by position, so their order in the archive has to stay the same as
        // well.
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(before[i].first, after[i].first);
            if (before[i].first != kSheetEntry && before[i].first != "xl/workbook.xml") {
                EXPECT_EQ(before[i].second, after[i].second) << before[i].first;
            }
        }

        // The trace gives row and column counted from zero, so C79 appears as (78,2) and C81 as
        // (80,2).
        const std::string observationsTrace = layout == "1" ? "Write(78,2)\n" : "Write(80,2)\n";
        const std::string g9 = std::to_string(static_cast<long long>(amounts.at("/INFORME/ZONA_A/TOTAL_A")));
        // Amounts are traced with the report's own digits, not as the rounded double: G19 holds
        // -9007199254740992 but its line ends in 993, and E11 shows all 400 nines.
        const std::vector<std::string> traces = {
            "Creando libxl::Book...\n", "Abrir informe " + reportPath + "\n",
            "Obtener libxl::Sheet...\n", "Write(5,2)\n", "Write(8,6)=" + g9 + "\n",
            "Write(18,6)=-9007199254740993\n", "Write(10,4)=" + std::string(400, '9') + "\n",
            observationsTrace, "Guardar...\n", "Release...\n"};
        for (const std::string& line : traces)
            EXPECT_NE(std::string::npos, output.find(line)) << line << output;
        // F6, the period, is (5,5) in the trace's counting; it is written without a trace line.
        EXPECT_EQ(std::string::npos, output.find("Write(5,5)")) << output;
        EXPECT_EQ(2u, folderNames(start.file("data")).size());  // the report and the workbook
    }
}

TEST_F(FinancialReportWorkbookTest, OtherReportVersionsFillOnlyTheCommonPart) {
    // Version 3 gets layout 1's workbook and a report with values for every zone. The later cells
    // thus exist and have data, and can stay unfilled only because of the version.
    placeTemplate("3", "1");
    ReportXml report;
    const std::map<std::string, double> amounts = fullReport(report);
    const std::string reportPath = start.write("data/informe.xml", report.render());
    ASSERT_EQ(outputPath(), write("3", reportPath));

    const Cells original = readCells(templatePath("3"));
    const Cells written = readCells(outputPath());
    std::vector<std::string> mapped = {"C6", "F6"};
    for (const Mapped& m : numberCells("")) {
        mapped.push_back(m.cell);
        EXPECT_EQ(amounts.at(m.path), std::strtod(written.at(m.cell).value.c_str(), nullptr)) << m.cell;
    }
    EXPECT_EQ(kEntity, written.at("C6").value);
    // Layout 1's cells (E59 to C79) included: they stay as the template has them.
    expectOtherCellsKept(written, original, mapped);
    // These two are checked by type as well: they stay empty although the report has both
    // observations and a TOTAL_E.
    EXPECT_EQ("NoneType", written.at("C79").type);
    EXPECT_EQ("NoneType", written.at("G58").type);
}

TEST_F(FinancialReportWorkbookTest, MissingValuesGiveZeroOrEmptyText) {
    ReportXml partial;
    partial.set("/INFORME/ZONA_A/TOTAL_A", "15");
    partial.set("/INFORME/ZONA_B/TOTAL_B", "");  // an element without text
    partial.set("/INFORME/ZONA_0/PERIODO/@ANNO", "2015");
    const std::string partialPath = start.write("data/parcial.xml", partial.render());

    // The period is month, slash and year, with a missing part left empty: a year alone gives
    // "/2015" and neither gives "/". A report that is absent or cannot be parsed still yields a
    // workbook, as if it held no values.
    const struct {
        const char* name;
        std::string report;
        const char* period;
    } cases[] = {{"partial report", partialPath, "/2015"},
                 {"missing report", start.file("data/no-existe.xml"), "/"},
                 {"malformed report", start.write("data/roto.xml", "<INFORME><ZONA_A>"), "/"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(outputPath(), write("2", c.report));
        const Cells template2 = readCells(templatePath("2"));
        const Cells written = readCells(outputPath());
        for (const Mapped& m : numberCells("2")) {
            // G9 is the one cell with an amount, from TOTAL_A. TOTAL_B is in the report too, but
            // without text, and counts as zero.
            const double expected = c.report == partialPath && m.cell == "G9" ? 15 : 0;
            EXPECT_EQ("int", written.at(m.cell).type) << m.cell;
            EXPECT_EQ(expected, std::strtod(written.at(m.cell).value.c_str(), nullptr)) << m.cell;
            EXPECT_EQ(template2.at(m.cell).format, written.at(m.cell).format) << m.cell;
        }
        EXPECT_EQ(c.period, written.at("F6").value);
        // Empty texts, in the cells' own formats.
        for (const char* text : {"C6", "C81"}) {
            EXPECT_EQ("", written.at(text).value) << text;
            EXPECT_EQ("@", written.at(text).format) << text;
        }
    }
    // Written as texts, not left as they were.
    const std::string sheet = zipEntry(readZip(outputPath()), kSheetEntry);
    EXPECT_NE(std::string::npos, sheet.find("<c r=\"C81\" s=\"3\" t=\"inlineStr\"><is><t></t></is></c>"))
        << sheet;
}

TEST_F(FinancialReportWorkbookTest, ValueThatIsNoIntegerStopsTheWriterBeforeSaving) {
    ReportXml report;
    // A decimal comma makes the amount no integer. C63 is the third part of group 6, so it belongs
    // in E31, after other cells have been filled.
    report.set("/INFORME/ZONA_C/C6/C63", "12,5");
    const std::string reportPath = start.write("data/informe.xml", report.render());
    try {
        write("1", reportPath);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& failure) {
        // This is the message GMP's C++ class mpz_class gives when a string is not a number; the
        // writer lets the exception through to its caller.
        EXPECT_STREQ("mpz_set_str", failure.what());
    }
    EXPECT_FALSE(Util::fileExists(outputPath()));
    EXPECT_EQ(std::string::npos, output.find("Guardar..."));
}

TEST_F(FinancialReportWorkbookTest, NoTemplateTouchesNothing) {
    const std::string former = start.write("data/Informe_Financiero.xlsx", "libro anterior");
    // No folder exists for version 7, so the writer returns before it prints or deletes anything.
    // Once a template is found, the former output is deleted even if the run then fails.
    EXPECT_EQ("", write("7", start.file("data/informe.xml")));
    EXPECT_EQ("", output);
    std::string kept;
    ASSERT_TRUE(Util::readFile(former, kept));
    EXPECT_EQ("libro anterior", kept);
}

TEST_F(FinancialReportWorkbookTest, BinaryTemplateIsTakenFirstAndRefused) {
    // SetUp has already put an .xlsx in this folder, so both kinds are present and the .xls has to
    // win. The writer does not fall back to the other after refusing it.
    start.write("informe_financiero/1/Informe_Financiero.xls", "\xD0\xCF\x11\xE0 libro binario");
    start.write("data/Informe_Financiero.xls", "anterior xls");
    start.write("data/Informe_Financiero.xlsx", "anterior xlsx");
    EXPECT_EQ("", write("1", start.file("data/informe.xml")));
    EXPECT_NE(std::string::npos,
              output.find("No se admiten plantillas .xls; use Informe_Financiero.xlsx\n"))
        << output;
    // The former output of the template taken is gone; the other one stays.
    EXPECT_FALSE(Util::fileExists(start.file("data/Informe_Financiero.xls")));
    EXPECT_TRUE(Util::fileExists(start.file("data/Informe_Financiero.xlsx")));
}

TEST_F(FinancialReportWorkbookTest, BrokenTemplatesGiveNoWorkbook) {
    // Version 2 remains a readable archive in which just the sheet's XML is replaced, so the
    // failure has to come from the sheet. Version 1 is no archive at all and fails earlier.
    ZipEntries nested = readZip(templatePath("2"));
    for (auto& entry : nested) {
        if (entry.first == kSheetEntry)
            entry.second = nestedXml("<worksheet xmlns=\"http://schemas.openxmlformats.org/"
                                     "spreadsheetml/2006/main\"><sheetData>",
                                     "sheetData", 60000) + "</worksheet>";
    }
    writeZip(templatePath("2"), nested);
    start.write("informe_financiero/1/Informe_Financiero.xlsx", "esto no es un archivo zip");
    for (const char* version : {"1", "2"}) {
        EXPECT_EQ("", write(version, start.file("data/informe.xml"))) << version;
        EXPECT_FALSE(Util::fileExists(outputPath())) << version;
    }
}

TEST_F(FinancialReportWorkbookTest, DataFolderThatIsAFileGivesNoWorkbook) {
    // std::filesystem::remove deletes a folder only if it is empty, so this must come before
    // anything is written to "data".
    stdfs::remove(start.file("data"));
    start.write("data", "un archivo, no una carpeta");
    // The report path names no file, which is no obstacle: missing values become zeros, and the
    // run gets as far as saving.
    EXPECT_EQ("", write("1", start.file("informe.xml")));
    EXPECT_NE(std::string::npos, output.find("No fue posible guardar el libro")) << output;
    EXPECT_EQ(2u, folderNames(start.path()).size());  // "data" and the templates, nothing else
}

// Tests run as root, where permissions stop nothing: a size limit makes the
// disk refuse the workbook.
TEST_F(FinancialReportWorkbookTest, WriteLimitGivesNoWorkbookAndNoTemporaryFile) {
    start.write("data/Informe_Financiero.xlsx", "anterior");
    // The size limit applies to a whole process, so a child takes it and the test program itself
    // can go on writing files.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal ends the process when a write passes the limit. Ignored, it makes
        // the write fail with an error that the writer can handle.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::string result = ValidationOutput().writeFinancialReportWorkbookIn(
            start.path(), "1", start.file("data/informe.xml"));
        // The exit status carries the result, as a failed expectation in the child would not reach
        // the parent's gtest. _exit skips destructors and exit handlers, so the child neither runs
        // the fixture's cleanup nor flushes output buffers copied from the parent.
        _exit(result.empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    // A child killed by a signal has no exit status to read, so this has to hold before the next
    // check.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    // The former output was deleted first, as the writer always does.
    EXPECT_TRUE(folderNames(start.file("data")).empty());
}
