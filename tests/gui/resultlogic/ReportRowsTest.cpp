// The financial-report page's cell texts: amounts grouped with ".", the
// colours and words of a reconciliation, and the expiry warning's days.

#include <gtest/gtest.h>

#include "ReportRows.h"

namespace {

// Compares the strings ReportRows makes for the report's cells with markup written out by hand.
// This helper joins the expected span without escaping anything, so the texts passed to it must
// hold no markup characters. The tests need no run of the engine: amounts, flags and seconds go
// straight in.
std::string coloured(const std::string& text, const std::string& colour) {
    return "<span color=\"" + colour + "\">" + text + "</span>";
}

TEST(ReportRowsTest, AmountsGroupTheirDigitsWithDots) {
    // The sign is not counted as a digit, so -1500 groups like 1500. The last amount is 2 to the
    // 65th, too large for a 64-bit integer, which is why amounts travel as mpz_class.
    const std::pair<const char*, const char*> cases[] = {
        {"0", "0"},           {"1200", "1.200"},       {"-1500", "-1.500"},
        {"999", "999"},       {"-1234567", "-1.234.567"},
        {"36893488147419103232", "36.893.488.147.419.103.232"}};
    for (const auto& c : cases) EXPECT_EQ(ReportRows::amount(mpz_class(c.first)), c.second);
}

TEST(ReportRowsTest, AComparisonIsGreenWhenItAgreesAndSaysWhichSideIsGreater) {
    const auto equal = ReportRows::comparison(-1500, -1500, "[mayor]", "[menor]");
    EXPECT_EQ(equal.first, coloured("-1.500", "#669933"));
    EXPECT_EQ(equal.second, coloured("-1.500", "#669933"));
    // When the sides differ, the second cell gives up its amount for a word about the second side:
    // 1500 against 1200 is the greater one. Below, -1 against 0 is the smaller.
    const auto greater = ReportRows::comparison(1200, 1500, "[mayor que informe financiero]",
                                                "[menor que informe financiero]");
    EXPECT_EQ(greater.first, coloured("1.200", "red"));
    EXPECT_EQ(greater.second, coloured("[mayor que informe financiero]", "red"));
    const auto smaller = ReportRows::comparison(0, -1, "[mayor que elemento suma]",
                                                "[menor que elemento suma]");
    EXPECT_EQ(smaller.first, coloured("0", "red"));
    EXPECT_EQ(smaller.second, coloured("[menor que elemento suma]", "red"));
    EXPECT_EQ(ReportRows::compliance(true), coloured("si", "#669933"));
    EXPECT_EQ(ReportRows::compliance(false), coloured("no", "red"));
}

TEST(ReportRowsTest, TheExpiryWarningCountsWholeDaysLeft) {
    const std::string warning =
        "<span color=\"#F6B111\">Advertencia</span>: el certificado expirará en ";
    // Under one day left, while flagged, is 0 days.
    EXPECT_EQ(ReportRows::expiryWarning(true, 86399), warning + "0 días");
    // 259205 seconds divided by 86400 give 3, and the 5 left over are dropped. The flag decides
    // whether there is a warning at all: the same 86399 seconds give an empty text without it.
    EXPECT_EQ(ReportRows::expiryWarning(true, 3 * 86400 + 5), warning + "3 días");
    EXPECT_EQ(ReportRows::expiryWarning(false, 86399), "");
}

}  // namespace
