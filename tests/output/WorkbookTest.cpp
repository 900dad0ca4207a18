// Workbooks as zip packages: the first sheet found through the workbook and
// its relationships, only the sheet and the workbook rewritten on save, and
// broken or hostile templates and unwritable targets refused cleanly.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "NestedXml.h"
#include "TempDir.h"
#include "Util.h"
#include "Workbook.h"
#include "ZipFiles.h"

namespace {

// Shared by the workbook and the sheets as their default namespace, so the elements in these
// strings carry no prefix.
const char* const kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// The sheet listed first has the higher sheetId and points to rId7, while rId1 belongs to the
// second. Taking the lowest id would therefore pick the wrong sheet. The relationship namespace is
// bound to "rel", so the id attribute has to be found by namespace and not by a fixed prefix.
std::string workbookXml(const std::string& afterSheets) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"") + kMain +
           "\" xmlns:rel=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
           "<sheets><sheet name=\"Primera\" sheetId=\"2\" rel:id=\"rId7\"/>"
           "<sheet name=\"Segunda\" sheetId=\"1\" rel:id=\"rId1\"/></sheets>" +
           afterSheets + "</workbook>";
}

// `firstTarget` goes into the attribute unescaped, so a caller can close the quote and append
// further attributes, as the "hoja-externa" case does.
std::string relationshipsXml(const std::string& firstTarget) {
    return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" Type=\"worksheet\" Target=\"worksheets/sheet1.xml\"/>"
           "<Relationship Id=\"rId7\" Type=\"worksheet\" Target=\"" +
           firstTarget + "\"/></Relationships>";
}

std::string sheetXml(const std::string& rows) {
    return std::string("<worksheet xmlns=\"") + kMain + "\"><sheetData>" + rows +
           "</sheetData></worksheet>";
}

// A package whose first sheet is not "sheet1.xml" and sits behind a
// relative target.
ZipEntries package(const std::string& afterSheets = "<definedNames/><extLst/>",
                   const std::string& firstTarget = "./worksheets/../worksheets/primera.xml",
                   const std::string& firstSheet = sheetXml("<row r=\"1\"><c r=\"A1\" s=\"3\"/></row>")) {
    // The order counts: TemplatesThatCannotServeAreRefused erases the workbook and its
    // relationships by index, 1 and 2. The binary entry starts with a zero byte, which would end a
    // plain C string at once, so its length is given: 3 bytes plus the 8 of " binario" make 11.
    return {{"[Content_Types].xml", "<Types/>"},
            {"xl/workbook.xml", workbookXml(afterSheets)},
            {"xl/_rels/workbook.xml.rels", relationshipsXml(firstTarget)},
            {"xl/worksheets/sheet1.xml", sheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>")},
            {"xl/worksheets/primera.xml", firstSheet},
            {"xl/media/imagen.bin", std::string("\x00\x01\xFF binario", 11)}};
}

// Lists one level only and in no particular order, so callers compare the count and not the
// sequence.
std::vector<std::string> folderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

}  // namespace

TEST(WorkbookTest, SavesTheFirstSheetAndCopiesEveryOtherEntry) {
    TempDir dir("workbook");
    const ZipEntries original = package();
    writeZip(dir.file("plantilla.xlsx"), original);

    Workbook book(Workbook::Xlsx);
    ASSERT_TRUE(book.load(dir.file("plantilla.xlsx")));
    Worksheet* sheet = book.firstSheet();
    ASSERT_NE(nullptr, sheet);
    // Cell (0, 0) is A1. Only primera.xml gives it s="3"; A1 in sheet1.xml has no style, so a 3
    // also proves that the right sheet was opened.
    EXPECT_EQ(3, sheet->cellFormat(0, 0));
    // The cell's own format is handed back with the number, which is why s="3" is still expected
    // in the saved cell.
    ASSERT_TRUE(sheet->writeNumber(0, 0, 42, sheet->cellFormat(0, 0)));
    ASSERT_TRUE(book.save(dir.file("salida.xlsx")));

    const ZipEntries saved = readZip(dir.file("salida.xlsx"));
    // Must stop the test on a mismatch, because the loop uses positions in `saved` to index
    // `original`.
    ASSERT_EQ(original.size(), saved.size());
    for (size_t i = 0; i < saved.size(); ++i) {
        const std::string& name = saved[i].first;
        EXPECT_EQ(original[i].first, name);  // same order
        if (name != "xl/workbook.xml" && name != "xl/worksheets/primera.xml") {
            EXPECT_EQ(original[i].second, saved[i].second) << name;
        }
    }
    EXPECT_NE(std::string::npos, zipEntry(saved, "xl/worksheets/primera.xml")
                                     .find("<c r=\"A1\" s=\"3\"><v>42</v></c>"));
    // Recalculation on opening, in the settings' place: after the defined
    // names, before the extensions.
    EXPECT_NE(std::string::npos, zipEntry(saved, "xl/workbook.xml")
                                     .find("<definedNames /><calcPr fullCalcOnLoad=\"1\" /><extLst />"))
        << zipEntry(saved, "xl/workbook.xml");
    // The template and the saved workbook; a leftover temporary file would make three.
    EXPECT_EQ(2u, folderNames(dir.path()).size());
}

TEST(WorkbookTest, ExistingCalculationSettingsAreMarked) {
    TempDir dir("workbook");
    // This target starts with a slash and so counts from the package root, unlike the default one,
    // which is relative to the workbook's folder "xl". The settings already present carry a 0 that
    // has to become 1 while calcId stays.
    writeZip(dir.file("plantilla.xlsx"), package("<calcPr calcId=\"124519\" fullCalcOnLoad=\"0\"/>",
                                                 "/xl/worksheets/primera.xml"));
    Workbook book(Workbook::Xlsx);
    ASSERT_TRUE(book.load(dir.file("plantilla.xlsx")));
    ASSERT_TRUE(book.save(dir.file("salida.xlsx")));
    EXPECT_NE(std::string::npos, zipEntry(readZip(dir.file("salida.xlsx")), "xl/workbook.xml")
                                     .find("<calcPr calcId=\"124519\" fullCalcOnLoad=\"1\" />"));
}

TEST(WorkbookTest, TemplatesThatCannotServeAreRefused) {
    TempDir dir("workbook");
    ZipEntries noWorkbook = package();
    noWorkbook.erase(noWorkbook.begin() + 1);
    ZipEntries noRelationships = package();
    noRelationships.erase(noRelationships.begin() + 2);
    // Targets resolve from "xl", so "../../" climbs one level above the package root, and
    // "workbook.xml" makes the sheet the same entry as the workbook. In "hoja-externa" the text
    // closes Target itself, and the quote added by relationshipsXml then closes TargetMode.
    const struct {
        const char* name;
        ZipEntries entries;
    } packages[] = {
        {"sin-libro", noWorkbook},
        {"sin-relaciones", noRelationships},
        {"hoja-ausente", package("", "worksheets/otra.xml")},
        {"hoja-externa", package("", "worksheets/primera.xml\" TargetMode=\"External")},
        {"fuera-del-paquete", package("", "../../worksheets/primera.xml")},
        {"hoja-es-el-libro", package("", "workbook.xml")},
        {"hoja-rota", package("", "worksheets/primera.xml", "<worksheet><sheetData>")},
        {"hoja-anidada", package("", "worksheets/primera.xml",
                                 nestedXml(std::string("<worksheet xmlns=\"") + kMain + "\">",
                                           "worksheet", 60000))},
    };
    for (const auto& p : packages) {
        const std::string path = dir.file(std::string(p.name) + ".xlsx");
        writeZip(path, p.entries);
        Workbook book(Workbook::Xlsx);
        EXPECT_FALSE(book.load(path)) << p.name;
        EXPECT_EQ(nullptr, book.firstSheet()) << p.name;
        // Every case aims at the same output name, so the single check at the end of the test
        // covers all these refused saves.
        EXPECT_FALSE(book.save(dir.file("salida.xlsx"))) << p.name;
    }
    Workbook book(Workbook::Xlsx);
    EXPECT_FALSE(book.load(dir.file("no-existe.xlsx")));
    // Begins with the letters "PK" like a real zip, so looking at the first two bytes alone would
    // not be enough to refuse it.
    EXPECT_FALSE(book.load(dir.write("texto.xlsx", "PK no es un zip")));
    EXPECT_FALSE(book.load(dir.path()));
    EXPECT_FALSE(Util::fileExists(dir.file("salida.xlsx")));
}

TEST(WorkbookTest, FailedSaveLeavesNothingBehind) {
    TempDir dir("workbook");
    writeZip(dir.file("plantilla.xlsx"), package());
    Workbook book(Workbook::Xlsx);
    ASSERT_TRUE(book.load(dir.file("plantilla.xlsx")));

    // A folder in the way of the target, and a file in the way of its folder.
    std::filesystem::create_directory(dir.file("ocupado.xlsx"));
    dir.write("archivo", "no es carpeta");
    EXPECT_FALSE(book.save(dir.file("ocupado.xlsx")));
    EXPECT_FALSE(book.save(dir.file("archivo/salida.xlsx")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("ocupado.xlsx")));
    // The template, the folder "ocupado.xlsx" and the file "archivo".
    EXPECT_EQ(3u, folderNames(dir.path()).size());  // no temporary file

    // A former file is replaced whole.
    dir.write("salida.xlsx", "anterior");
    // Uses the same `book` as the two failed saves, so a failure must leave the loaded workbook
    // fit to be saved again.
    ASSERT_TRUE(book.save(dir.file("salida.xlsx")));
    EXPECT_EQ(package().size(), readZip(dir.file("salida.xlsx")).size());
    // The three names from before plus "salida.xlsx".
    EXPECT_EQ(4u, folderNames(dir.path()).size());
}
