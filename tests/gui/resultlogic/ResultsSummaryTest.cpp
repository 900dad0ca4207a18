// The texts at the top of the results screen: the folder cut in the
// middle, the title's date in Spanish, the period as month and year.

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "Period.h"
#include "ResultsSummary.h"

namespace {

TEST(ResultsSummaryTest, AFolderOfMoreThanAHundredCharactersKeepsItsEnds) {
    const std::string hundred = "/" + std::string(49, 'a') + std::string(50, 'b');
    EXPECT_EQ(ResultsSummary::shortFolder(hundred), hundred);
    const std::string folder = "/" + std::string(49, 'a') + "X" + std::string(50, 'b');
    ASSERT_EQ(folder.size(), 101u);
    EXPECT_EQ(ResultsSummary::shortFolder(folder),
              "/" + std::string(49, 'a') + "..." + std::string(50, 'b'));
    // Characters, not bytes, in a UTF-8 path: no letter is cut in two.
    std::string spanish;
    for (int i = 0; i < 101; ++i) spanish += "ñ";
    std::string fifty;
    for (int i = 0; i < 50; ++i) fifty += "ñ";
    EXPECT_EQ(ResultsSummary::shortFolder(spanish), fifty + "..." + fifty);
}

TEST(ResultsSummaryTest, TheTitleShowsTheFolderEscapedInUtf8AndTheDateInSpanish) {
    std::tm local{};
    local.tm_year = 2015 - 1900;
    local.tm_mon = 4;
    local.tm_mday = 5;
    local.tm_hour = 13;
    local.tm_min = 45;
    local.tm_sec = 7;
    local.tm_isdst = -1;
    const std::time_t time = std::mktime(&local);
    EXPECT_EQ(ResultsSummary::title("/datos/R&D <2015>", time),
              "Resultados (carpeta: /datos/R&amp;D &lt;2015&gt;, fecha: 05 de mayo de 2015, "
              "13:45:07)");
    // A folder that is no UTF-8 is read as Latin-1; a UTF-8 one is kept.
    EXPECT_EQ(ResultsSummary::title("/datos/a\xF1o", time).substr(0, 33),
              "Resultados (carpeta: /datos/año,");
    EXPECT_EQ(ResultsSummary::title("/datos/año", time).substr(0, 33),
              "Resultados (carpeta: /datos/año,");
}

TEST(ResultsSummaryTest, ThePeriodIsMonthSlashYearAndFiveBlanks) {
    Period period("1", "20150501", "20150531");
    EXPECT_EQ(ResultsSummary::periodText(period), "05/2015     ");
    EXPECT_EQ(ResultsSummary::info("demo", period),
              "Usuario: demo - Periodo actual: 05/2015     ");
    period.setOriginalPeriod("201412");
    EXPECT_EQ(ResultsSummary::periodText(period), "12/2014     ");
    Period shortOne("1", "", "201505");
    shortOne.setOriginalPeriod("201");
    EXPECT_EQ(ResultsSummary::periodText(shortOne), "");
    EXPECT_EQ(ResultsSummary::info("a<b", shortOne), "Usuario: a&lt;b - Periodo actual: ");
}

}  // namespace
