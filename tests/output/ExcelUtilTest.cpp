// Column names to column numbers, and the book a template's name asks for.

#include <gtest/gtest.h>

#include <exception>
#include <typeinfo>

#include "ExcelUtil.h"
#include "TempDir.h"

TEST(ExcelUtilTest, ColumnLettersGiveZeroBasedIndexes) {
    // The expected indexes follow base 26 with digits 1 to 26, less one at the end: "Az" is 1 * 26
    // + 26 - 1 = 51 and "XFD" is 24 * 676 + 6 * 26 + 4 - 1 = 16383. Case makes no difference, and
    // an empty name gives -1.
    const struct {
        const char* letters;
        int index;
    } cases[] = {{"A", 0},    {"a", 0},    {"C", 2},     {"e", 4},   {"E", 4},
                 {"G", 6},    {"Z", 25},   {"AA", 26},   {"Az", 51}, {"ZZ", 701},
                 {"AAA", 702}, {"XFD", 16383}, {"", -1}};
    for (const auto& c : cases) EXPECT_EQ(c.index, ExcelUtil::columnLettersToIndex(c.letters)) << c.letters;
}

TEST(ExcelUtilTest, FourLettersThrowAPlainException) {
    try {
        ExcelUtil::columnLettersToIndex("ABCD");
        FAIL() << "no exception";
    } catch (const std::exception& failure) {
        // typeid of a reference gives the class of the object thrown, so a class derived from
        // std::exception would fail here although the catch takes it.
        EXPECT_EQ(typeid(std::exception), typeid(failure));
    }
}

TEST(ExcelUtilTest, BookKindFollowsTheExtension) {
    EXPECT_NE(nullptr, ExcelUtil::createBook("plantillas/Informe_Financiero.xlsx"));
    EXPECT_NE(nullptr, ExcelUtil::createBook("INFORME.XLSX"));
    EXPECT_EQ(nullptr, ExcelUtil::createBook("informe.csv"));
    EXPECT_EQ(nullptr, ExcelUtil::createBook("xlsx"));

    // A binary workbook is never loaded, whatever the file holds.
    TempDir dir("excelutil");
    // The file does exist, so load cannot fail merely for want of one.
    const std::string xls = dir.write("Informe_Financiero.xls", "\xD0\xCF\x11\xE0");
    std::unique_ptr<Workbook> book = ExcelUtil::createBook(xls);
    ASSERT_NE(nullptr, book);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(book->load(xls));
    EXPECT_EQ("No se admiten plantillas .xls; use Informe_Financiero.xlsx\n",
              testing::internal::GetCapturedStdout());
    EXPECT_EQ(nullptr, book->firstSheet());
}
