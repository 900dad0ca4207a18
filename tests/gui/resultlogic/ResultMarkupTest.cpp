// Markup of the result views: outside text is escaped wherever it enters a
// label.

#include <gtest/gtest.h>

#include "ResultMarkup.h"

TEST(ResultMarkupTest, OutsideTextIsEscaped) {
    EXPECT_EQ(ResultMarkup::bold("<i>A&B</i>"), "<b>&lt;i&gt;A&amp;B&lt;/i&gt;</b>");
    EXPECT_EQ(ResultMarkup::coloured("-", "red"), "<span color=\"red\">-</span>");
    EXPECT_EQ(ResultMarkup::outcome("A&B", true), "<span color=\"#669933\">A&amp;B</span>");
    EXPECT_EQ(ResultMarkup::outcome("1/2", false), "<span color=\"red\">1/2</span>");
    EXPECT_EQ(ResultMarkup::bold("Detalles"), "<b>Detalles</b>");
    EXPECT_EQ(ResultMarkup::sectionTitle("R&D"),
              "<span foreground=\"#0C6BB1\" font_size=\"13000\" font_weight=\"bold\" >R&amp;D"
              "</span>");
}
