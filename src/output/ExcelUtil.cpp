#include "ExcelUtil.h"

#include <exception>

#include <strings.h>

namespace {

bool endsWithNoCase(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           strcasecmp(text.c_str() + text.size() - suffix.size(), suffix.c_str()) == 0;
}

}  // namespace

std::unique_ptr<Workbook> ExcelUtil::createBook(const std::string& fileName) {
    if (endsWithNoCase(fileName, ".xlsx"))
        return std::make_unique<Workbook>(Workbook::Xlsx);
    if (endsWithNoCase(fileName, ".xls"))
        return std::make_unique<Workbook>(Workbook::Xls);
    return nullptr;
}

int ExcelUtil::columnLettersToIndex(const std::string& letters) {
    // Right-aligned in three places, '@' (one before 'A') filling the left,
    // so that the filler counts as zero in the first two places.
    if (letters.size() > 3)
        throw std::exception();
    std::string padded = std::string(3 - letters.size(), '@') + letters;
    for (char& c : padded) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    const int c1 = static_cast<unsigned char>(padded[0]);
    const int c2 = static_cast<unsigned char>(padded[1]);
    const int c3 = static_cast<unsigned char>(padded[2]);
    return 676 * (c1 - 64) + 26 * (c2 - 64) + (c3 - 65);
}
