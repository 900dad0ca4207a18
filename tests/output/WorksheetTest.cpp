// The cells of one sheet part: formats read, values written in place, rows
// and cells kept in order, old contents dropped, texts kept exactly.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <tinyxml.h>

#include "NestedXml.h"
#include "Worksheet.h"

namespace {

// Leaves the worksheet element open, so whoever uses it has to append the closing tag. sheetXml
// does that, and the refused parts further down do it by hand.
const std::string kOpen =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";

// Puts the rows between a dimension element and a mergeCells element. These neighbours let a test
// see that writing cells leaves the rest of the part alone.
std::string sheetXml(const std::string& rows) {
    return kOpen + "<dimension ref=\"A1:D5\"/><sheetData>" + rows +
           "</sheetData><mergeCells count=\"1\"><mergeCell ref=\"A9:B9\"/></mergeCells></worksheet>";
}

// "row:cell,cell|row:..." of the part as written, to see the order.
std::string layoutOf(const Worksheet& sheet) {
    TiXmlDocument document;
    document.Parse(sheet.xml().c_str());
    std::string layout;
    // Looks for the unprefixed name and uses the result without a null check, so the sheet must
    // have been parsed from a part with a plain sheetData element.
    TiXmlElement* data = document.RootElement()->FirstChildElement("sheetData");
    for (TiXmlElement* row = data->FirstChildElement(); row; row = row->NextSiblingElement()) {
        // A "?" stands for a missing r attribute, which keeps rows and cells without a reference
        // visible in the layout string.
        layout += std::string(layout.empty() ? "" : "|") + (row->Attribute("r") ? row->Attribute("r") : "?") + ":";
        bool first = true;
        for (TiXmlElement* cell = row->FirstChildElement(); cell; cell = cell->NextSiblingElement()) {
            layout += std::string(first ? "" : ",") + (cell->Attribute("r") ? cell->Attribute("r") : "?");
            first = false;
        }
    }
    return layout;
}

// The text of the inline string of cell `ref`, as an XML reader gets it.
std::string inlineText(const Worksheet& sheet, const std::string& ref) {
    TiXmlDocument document;
    document.Parse(sheet.xml().c_str());
    TiXmlElement* data = document.RootElement()->FirstChildElement("sheetData");
    for (TiXmlElement* row = data->FirstChildElement(); row; row = row->NextSiblingElement()) {
        for (TiXmlElement* cell = row->FirstChildElement(); cell; cell = cell->NextSiblingElement()) {
            // Cells up to the one searched for need an r attribute, because a std::string must not
            // be compared with a null pointer.
            if (ref != cell->Attribute("r")) continue;
            const TiXmlElement* text = cell->FirstChildElement("is")->FirstChildElement("t");
            // TinyXML returns null for an element without text, so an empty t element is mapped to
            // the empty string.
            return text->GetText() != nullptr ? text->GetText() : "";
        }
    }
    // Differs from the empty string, so a cell that is absent cannot pass for a cell with an empty
    // text.
    return "<none>";
}

}  // namespace

TEST(WorksheetTest, MissingRowsAndCellsAreInsertedInOrder) {
    Worksheet sheet;
    ASSERT_TRUE(sheet.parse(sheetXml("<row r=\"2\"><c r=\"B2\"/></row>"
                                     "<row r=\"5\" spans=\"2:4\"><c r=\"B5\"/><c r=\"D5\"/></row>")));
    // Row and column count from 0 while references count rows from 1. Column 27 in the third write
    // gives AB: 27 = 1 * 26 + 1, the second letter pair after Z.
    ASSERT_TRUE(sheet.writeNumber(0, 0, 1, 0));    // A1, before every row
    ASSERT_TRUE(sheet.writeNumber(3, 0, 1, 0));    // A4, between rows
    ASSERT_TRUE(sheet.writeNumber(9, 27, 1, 0));   // AB10, after every row
    ASSERT_TRUE(sheet.writeNumber(4, 2, 1, 0));    // C5, between cells
    ASSERT_TRUE(sheet.writeNumber(4, 0, 1, 0));    // A5, first cell
    ASSERT_TRUE(sheet.writeNumber(4, 5, 1, 0));    // F5, last cell
    // The cell exists already, so it has to be reused. A second B2 would show up in the layout
    // below.
    ASSERT_TRUE(sheet.writeNumber(1, 1, 2, 0));    // B2, there already
    EXPECT_EQ("1:A1|2:B2|4:A4|5:A5,B5,C5,D5,F5|10:AB10", layoutOf(sheet));
    // Everything around the cells stays.
    EXPECT_NE(std::string::npos, sheet.xml().find("<mergeCell ref=\"A9:B9\" />"));
    // The search text has a blank before the slash, as TinyXML prints it, though the input had
    // none. The range stays A1:D5 as read, even after AB10 was written.
    EXPECT_NE(std::string::npos, sheet.xml().find("<dimension ref=\"A1:D5\" />"));
}

TEST(WorksheetTest, RowsAndCellsWithoutReferencesFollowThePreviousOne) {
    Worksheet sheet;
    // Without references the first row counts as row 1 and its cells as A1 and B1. In the second
    // row the first cell counts as A2, and C2 gives its own position, which leaves a gap at B2.
    ASSERT_TRUE(sheet.parse(sheetXml("<row><c s=\"4\"/><c s=\"5\"/></row>"
                                     "<row><c/><c r=\"C2\" s=\"6\"/></row>")));
    EXPECT_EQ(4, sheet.cellFormat(0, 0));
    EXPECT_EQ(5, sheet.cellFormat(0, 1));
    EXPECT_EQ(6, sheet.cellFormat(1, 2));
    ASSERT_TRUE(sheet.writeNumber(1, 1, 7, 3));  // B2: between the two cells of row 2
    // Elements that had no reference do not gain one by the write; the new cell carries its own.
    EXPECT_EQ("?:?,?|?:?,B2,C2", layoutOf(sheet));
}

TEST(WorksheetTest, FormatIsTheStyleIndex) {
    Worksheet sheet;
    ASSERT_TRUE(sheet.parse(sheetXml("<row r=\"3\"><c r=\"C3\" s=\"12\"/><c r=\"D3\"/></row>")));
    // The indexes (2, 2) address C3. The three lookups after it show that a missing style, cell or
    // row reads as format 0 and not as an error.
    EXPECT_EQ(12, sheet.cellFormat(2, 2));
    EXPECT_EQ(0, sheet.cellFormat(2, 3));  // no style
    EXPECT_EQ(0, sheet.cellFormat(2, 4));  // no cell
    EXPECT_EQ(0, sheet.cellFormat(7, 0));  // no row
}

TEST(WorksheetTest, WrittenCellLosesFormulaSharedTextAndOldStyle) {
    Worksheet sheet;
    // Three kinds of old content: a shared text index, a formula with its stored result and an
    // extra cm attribute, and an inline text.
    ASSERT_TRUE(sheet.parse(sheetXml(
        "<row r=\"2\"><c r=\"B2\" s=\"3\" t=\"s\"><v>4</v></c>"
        "<c r=\"C2\" s=\"1\" t=\"str\" cm=\"1\"><f>SUM(A1:A2)</f><v>3</v></c>"
        "<c r=\"D2\" t=\"inlineStr\"><is><t>viejo</t></is></c></row>")));
    // The last argument is the new format: C2 goes from style 1 to 2.
    ASSERT_TRUE(sheet.writeNumber(1, 2, 3.5, 2));
    ASSERT_TRUE(sheet.writeNumber(1, 1, -1234567, 3));
    ASSERT_TRUE(sheet.writeText(1, 3, "nuevo", 0));
    const std::string xml = sheet.xml();
    // The t="s" attribute must go with the old value, or a reader would take -1234567 for an index
    // into the shared texts.
    EXPECT_NE(std::string::npos, xml.find("<c r=\"B2\" s=\"3\"><v>-1234567</v></c>")) << xml;
    EXPECT_NE(std::string::npos, xml.find("<c r=\"C2\" s=\"2\"><v>3.5</v></c>")) << xml;
    // Format 0 is written by leaving out the s attribute, as D2 shows.
    EXPECT_NE(std::string::npos,
              xml.find("<c r=\"D2\" t=\"inlineStr\"><is><t>nuevo</t></is></c>")) << xml;
}

TEST(WorksheetTest, NumbersRoundTripInPlainNotation) {
    // The values cover zero, a fraction without exact binary form, a sign, a 16-digit integer kept
    // without an exponent, and the largest finite double, which needs 17 digits.
    const struct {
        double value;
        const char* text;
    } cases[] = {{0, "0"},
                 {0.1, "0.1"},
                 {-5, "-5"},
                 {9007199254740992.0, "9007199254740992"},
                 {1e20, "1e+20"},
                 {1.7976931348623157e308, "1.7976931348623157e+308"}};
    for (const auto& c : cases) {
        // A fresh sheet for each value, so a match cannot come from an earlier write.
        Worksheet sheet;
        ASSERT_TRUE(sheet.parse(sheetXml("")));
        ASSERT_TRUE(sheet.writeNumber(0, 0, c.value, 0));
        // The tags belong to the search text, so additional digits such as 0.10000000000000001
        // would fail.
        EXPECT_NE(std::string::npos,
                  sheet.xml().find(std::string("<c r=\"A1\"><v>") + c.text + "</v></c>"))
            << sheet.xml();
    }
}

TEST(WorksheetTest, TextsKeepEveryCharacterXmlCanHold) {
    Worksheet sheet;
    ASSERT_TRUE(sheet.parse(sheetXml("")));
    const struct {
        const char* written;
        const char* read;
    } cases[] = {
        {"Caja <Norte> & \"Sur\" 'Oeste'", "Caja <Norte> & \"Sur\" 'Oeste'"},
        // Looks like a character reference: must stay these six characters.
        {"&#x41; y &#x3C;b&#x3E", "&#x41; y &#x3C;b&#x3E"},
        // Control characters XML cannot carry go; a Latin-1 byte becomes UTF-8.
        {"a\x01" "b\x1F" "c", "abc"},
        {"Compensaci\xF3n", "Compensaci\xC3\xB3n"},
        {"", ""},
    };
    int row = 0;
    for (const auto& c : cases) {
        // Each text gets its own row in column C. The zero-based row 0 is read back as C1, hence
        // the row + 1 in the reference.
        ASSERT_TRUE(sheet.writeText(row, 2, c.written, 0));
        EXPECT_EQ(c.read, inlineText(sheet, "C" + std::to_string(row + 1))) << c.written;
        ++row;
    }
    // Blanks at the ends survive readers that trim unmarked text.
    ASSERT_TRUE(sheet.writeText(row, 2, "  dos\tl\xC3\xADneas\n ", 0));
    EXPECT_NE(std::string::npos,
              sheet.xml().find("<t xml:space=\"preserve\">  dos&#x09;l\xC3\xADneas&#x0A; </t>"))
        << sheet.xml();
    // Parses the part once more as a whole, since the searches above would not notice broken
    // markup elsewhere.
    TiXmlDocument reread;
    reread.Parse(sheet.xml().c_str());
    EXPECT_FALSE(reread.Error()) << reread.ErrorDesc();
}

TEST(WorksheetTest, WritesOutsideTheSheetChangeNothing) {
    Worksheet sheet;
    ASSERT_TRUE(sheet.parse(sheetXml("<row r=\"1\"><c r=\"A1\" s=\"2\"><v>5</v></c></row>")));
    const std::string before = sheet.xml();
    EXPECT_FALSE(sheet.writeNumber(-1, 0, 1, 0));
    EXPECT_FALSE(sheet.writeNumber(0, -1, 1, 0));
    // kRowCount and kColumnCount are themselves the first indexes outside the sheet, because
    // indexes start at 0.
    EXPECT_FALSE(sheet.writeText(Worksheet::kRowCount, 0, "x", 0));
    EXPECT_FALSE(sheet.writeText(0, Worksheet::kColumnCount, "x", 0));
    // NaN and infinity have no cell number form, so they are refused even at a valid position, and
    // A1 keeps its 5.
    EXPECT_FALSE(sheet.writeNumber(0, 0, std::nan(""), 0));
    EXPECT_FALSE(sheet.writeNumber(0, 0, HUGE_VAL, 0));
    EXPECT_EQ(before, sheet.xml());
    // The last valid cell is XFD1048576, where XFD is column 24 * 676 + 6 * 26 + 4 = 16384.
    EXPECT_TRUE(sheet.writeNumber(Worksheet::kRowCount - 1, Worksheet::kColumnCount - 1, 1, 0));
    EXPECT_NE(std::string::npos, sheet.xml().find("<c r=\"XFD1048576\">"));
}

TEST(WorksheetTest, PrefixedElementsGetNewElementsWithTheSamePrefix) {
    Worksheet sheet;
    ASSERT_TRUE(sheet.parse("<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/"
                            "spreadsheetml/2006/main\"><x:sheetData/></x:worksheet>"));
    // The sheetData element starts empty, so this write creates the row too. The text write then
    // finds row 1 and adds its cell there.
    ASSERT_TRUE(sheet.writeNumber(0, 1, 8, 1));
    ASSERT_TRUE(sheet.writeText(0, 2, "t", 1));
    EXPECT_NE(std::string::npos,
              sheet.xml().find("<x:sheetData><x:row r=\"1\"><x:c r=\"B1\" s=\"1\"><x:v>8</x:v></x:c>"
                               "<x:c r=\"C1\" s=\"1\" t=\"inlineStr\"><x:is><x:t>t</x:t></x:is></x:c>"))
        << sheet.xml();
}

TEST(WorksheetTest, PartsThatAreNoSheetAreRefused) {
    // Besides input that is no XML, the cases hold well-formed parts: one with another root
    // element and one worksheet without sheetData.
    const std::string cases[] = {
        "",
        "no es XML",
        sheetXml("<row r=\"1\">"),  // not well-formed
        "<workbook><sheetData/></workbook>",
        kOpen + "<cols/></worksheet>",
        nestedXml(kOpen + "<sheetData>", "sheetData", 60000) + "</worksheet>",
    };
    for (const std::string& xml : cases) {
        Worksheet sheet;
        EXPECT_FALSE(sheet.parse(xml)) << xml.substr(0, 80);
        // After a refused parse the object can still be called: writes return false and formats
        // read as 0.
        EXPECT_FALSE(sheet.writeNumber(0, 0, 1, 0));
        EXPECT_EQ(0, sheet.cellFormat(0, 0));
    }
}
