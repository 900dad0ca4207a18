#include "Worksheet.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

#include "ExcelUtil.h"
#include "Util.h"
#include "WorkbookXml.h"
#include "XmlNesting.h"

using workbookxml::isNamed;

namespace {

// A positive decimal number without sign up to the row count, or -1.
long positiveNumber(const char* text) {
    if (text == nullptr || *text < '1' || *text > '9') return -1;
    long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        if (value > Worksheet::kRowCount) return -1;
    }
    return *text == '\0' ? value : -1;
}

// The 0-based row of a row element; one after the previous row when its
// "r" is absent or unreadable, as readers take it.
int rowPosition(const TiXmlElement& row, int implied) {
    const long number = positiveNumber(row.Attribute("r"));
    return number > 0 ? static_cast<int>(number - 1) : implied;
}

// The 0-based column of a cell from its reference ("E10"); implied as above.
int cellPosition(const TiXmlElement& cell, int implied) {
    const char* reference = cell.Attribute("r");
    if (reference == nullptr) return implied;
    size_t letters = 0;
    while (letters < 3 && std::isalpha(static_cast<unsigned char>(reference[letters]))) ++letters;
    if (letters == 0 || positiveNumber(reference + letters) < 0) return implied;
    const int column = ExcelUtil::columnLettersToIndex(std::string(reference, letters));
    return column < Worksheet::kColumnCount ? column : implied;
}

// The child named `name` at `position` (as `positionOf` reads it), or null;
// `next` is then the first such child past that position (null when none),
// where a new one belongs.
TiXmlElement* childAt(TiXmlElement* parent, const char* name, int position,
                      int (*positionOf)(const TiXmlElement&, int), TiXmlElement*& next) {
    next = nullptr;
    int previous = -1;
    for (TiXmlElement* child = parent->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        if (!isNamed(*child, name)) continue;
        previous = positionOf(*child, previous + 1);
        if (previous == position) return child;
        if (previous > position) {
            next = child;
            return nullptr;
        }
    }
    return nullptr;
}

TiXmlElement* insertChild(TiXmlElement* parent, TiXmlElement* before, const TiXmlElement& child) {
    TiXmlNode* inserted =
        before != nullptr ? parent->InsertBeforeChild(before, child) : parent->InsertEndChild(child);
    return inserted != nullptr ? inserted->ToElement() : nullptr;
}

std::string columnLetters(int column) {
    std::string letters;
    for (int rest = column + 1; rest > 0; rest = (rest - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (rest - 1) % 26));
    return letters;
}

// Length of the UTF-8 sequence starting at `text[i]`, or 0 when the bytes
// there are no complete sequence.
size_t utf8Length(const std::string& text, size_t i) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3
                        : lead < 0xF5 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
    }
    return length;
}

// `text` as characters an XML part can hold: control characters other than
// tab and line ends dropped, stray bytes read as Latin-1.
std::string xmlCharacters(const std::string& text) {
    std::string clean;
    clean.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        const size_t length = utf8Length(text, i);
        if (length == 0) {
            clean += Util::latin1CharToUtf8(byte);
            ++i;
            continue;
        }
        if (byte >= 0x20 || byte == '\t' || byte == '\n' || byte == '\r')
            clean.append(text, i, length);
        i += length;
    }
    return clean;
}

bool needsPreservedSpace(const std::string& text) {
    if (text.empty()) return false;
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    return isBlank(text.front()) || isBlank(text.back()) ||
           text.find_first_of("\t\n\r") != std::string::npos || text.find("  ") != std::string::npos;
}

}  // namespace

bool Worksheet::parse(const std::string& xml) {
    sheetData = nullptr;
    prefix.clear();
    if (!XmlNesting::parse(document, xml, TIXML_ENCODING_UTF8)) {
        document.Clear();
        return false;
    }
    TiXmlElement* root = document.RootElement();
    if (root != nullptr && isNamed(*root, "worksheet"))
        sheetData = workbookxml::childNamed(root, "sheetData");
    if (sheetData == nullptr) {
        document.Clear();
        return false;
    }
    prefix = workbookxml::prefixOf(*root);
    return true;
}

std::string Worksheet::xml() const { return workbookxml::print(document); }

TiXmlElement* Worksheet::findCell(int row, int col) const {
    if (sheetData == nullptr) return nullptr;
    TiXmlElement* next = nullptr;
    TiXmlElement* rowElement = childAt(sheetData, "row", row, rowPosition, next);
    return rowElement != nullptr ? childAt(rowElement, "c", col, cellPosition, next) : nullptr;
}

int Worksheet::cellFormat(int row, int col) const {
    const TiXmlElement* cell = findCell(row, col);
    const long style = cell != nullptr ? positiveNumber(cell->Attribute("s")) : -1;
    return style > 0 ? static_cast<int>(style) : 0;
}

TiXmlElement* Worksheet::resetCell(int row, int col, int format) {
    if (sheetData == nullptr || row < 0 || row >= kRowCount || col < 0 || col >= kColumnCount)
        return nullptr;
    TiXmlElement* next = nullptr;
    TiXmlElement* rowElement = childAt(sheetData, "row", row, rowPosition, next);
    if (rowElement == nullptr) {
        TiXmlElement fresh(prefix + "row");
        fresh.SetAttribute("r", row + 1);
        rowElement = insertChild(sheetData, next, fresh);
        if (rowElement == nullptr) return nullptr;
    }
    TiXmlElement* cell = childAt(rowElement, "c", col, cellPosition, next);
    if (cell == nullptr) {
        TiXmlElement fresh(prefix + "c");
        fresh.SetAttribute("r", columnLetters(col) + std::to_string(row + 1));
        cell = insertChild(rowElement, next, fresh);
        if (cell == nullptr) return nullptr;
    }
    // Value, formula, inline or shared text and the metadata tied to them.
    cell->Clear();
    cell->RemoveAttribute("t");
    cell->RemoveAttribute("cm");
    cell->RemoveAttribute("vm");
    if (format > 0) cell->SetAttribute("s", format);
    else cell->RemoveAttribute("s");
    return cell;
}

bool Worksheet::writeText(int row, int col, const std::string& text, int format) {
    TiXmlElement* cell = resetCell(row, col, format);
    if (cell == nullptr) return false;
    const std::string clean = xmlCharacters(text);
    cell->SetAttribute("t", "inlineStr");
    TiXmlElement inlineString(prefix + "is");
    TiXmlElement textElement(prefix + "t");
    if (needsPreservedSpace(clean)) textElement.SetAttribute("xml:space", "preserve");
    textElement.InsertEndChild(TiXmlText(clean));
    inlineString.InsertEndChild(textElement);
    cell->InsertEndChild(inlineString);
    return true;
}

bool Worksheet::writeNumber(int row, int col, double value, int format) {
    if (!std::isfinite(value)) return false;
    TiXmlElement* cell = resetCell(row, col, format);
    if (cell == nullptr) return false;
    // The shortest text that reads back as the same double, in the C locale.
    char digits[32];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value);
    TiXmlElement valueElement(prefix + "v");
    valueElement.InsertEndChild(TiXmlText(std::string(digits, written.ptr)));
    cell->InsertEndChild(valueElement);
    return true;
}
