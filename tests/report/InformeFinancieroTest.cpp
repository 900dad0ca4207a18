/*
 * Writes small XML reports to a temporary folder, builds an InformeFinanciero from each and
 * queries it with XPath expressions. A query has three outcomes: a value with true, false with the
 * destination left as it was, or, for an amount that is not an integer, an exception. Destinations
 * therefore start with a marker such as 7 or "antes" wherever being left alone has to be seen. The
 * last tests cover reports that cannot be loaded, the moment at which the file is read, and the
 * static functions that turn rule ids into paths.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "InformeFinanciero.h"
#include "NestedXml.h"
#include "TempDir.h"

namespace {

const char* const kReport =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<INFORME>\n"
    "  <ZONA_0><ENTIDAD COD_ENTIDAD=\"10\"/><PERIODO ANNO=\"2015\"/></ZONA_0>\n"
    "  <ZONA_1>\n"
    "    <NEG>-1500</NEG><OCT>010</OCT><PLUS>+5</PLUS><EIGHT>08</EIGHT>\n"
    "    <SPACED> 1 500 </SPACED><COMMA>1,500</COMMA><DEC>1500.00</DEC>\n"
    "    <LETTERS>12abc</LETTERS><SIGNS>+-5</SIGNS><EMPTY/><NESTED><A>1</A></NESTED>\n"
    "    <BIG>123456789012345678901234567890</BIG>\n"
    "  </ZONA_1>\n"
    "</INFORME>\n";

class InformeFinancieroTest : public ::testing::Test {
protected:
    TempDir folder{"tarnel-informe"};
    // Must be declared after folder, since members are built in that order and the report file is
    // written into that folder here.
    InformeFinanciero report{folder.write("10_IF_201506.xml", kReport)};
};

// Leading zeros must not switch to octal: 010 is 10, not 8, and 08 is a valid 8. BIG has 30
// digits, far more than 64 bits can hold, so the value must stay in an mpz_class all the way.
TEST_F(InformeFinancieroTest, ReadsAmountsInBaseTen) {
    const struct {
        const char* path;
        const char* value;
    } cases[] = {
        {"/INFORME/ZONA_1/NEG", "-1500"},
        {"/INFORME/ZONA_1/OCT", "10"},
        {"/INFORME/ZONA_1/PLUS", "5"},
        {"/INFORME/ZONA_1/EIGHT", "8"},
        {"/INFORME/ZONA_1/SPACED", "1500"},  // blanks inside are ignored
        {"/INFORME/ZONA_1/BIG", "123456789012345678901234567890"},
        // The first node in document order decides, not the union's order.
        {"/INFORME/ZONA_1/NEG | /INFORME/ZONA_1/OCT", "-1500"},
        {"ZONA_1/NEG", "-1500"},  // relative to the root element
    };
    ASSERT_TRUE(report.isLoaded());
    for (const auto& c : cases) {
        // None of the expected values is 7, so a query that returns true without storing anything
        // is noticed.
        mpz_class value = 7;
        EXPECT_TRUE(report.getInteger(c.path, value)) << c.path;
        EXPECT_EQ(value.get_str(), c.value) << c.path;
    }
}

TEST_F(InformeFinancieroTest, AnAmountThatIsNoIntegerRaises) {
    for (const char* path : {"/INFORME/ZONA_1/COMMA", "/INFORME/ZONA_1/DEC",
                             "/INFORME/ZONA_1/LETTERS", "/INFORME/ZONA_1/SIGNS"}) {
        mpz_class value = 7;
        try {
            report.getInteger(path, value);
            // Records the failure without leaving the loop, so the remaining paths are still
            // tried.
            ADD_FAILURE() << path << " did not raise";
        } catch (const std::invalid_argument& error) {
            // The text is the one that GMP's C++ class gives when a string is not a number, so
            // callers see that exception unchanged.
            EXPECT_STREQ(error.what(), "mpz_set_str") << path;
        }
        EXPECT_EQ(value, 7) << path;
    }
}

TEST_F(InformeFinancieroTest, NothingFoundLeavesTheDestination) {
    // These give false instead of raising, even for a malformed expression; only text that was
    // found but cannot be converted raises. Attributes are a miss for getInteger, while getString
    // reads the same COD_ENTIDAD as "10".
    const char* const integerMisses[] = {
        "/INFORME/ZONA_0/ENTIDAD/@COD_ENTIDAD",  // an attribute
        "/INFORME/ZONA_1/EMPTY",
        "/INFORME/ZONA_1/NESTED",  // its first child is no text
        "/INFORME/ZONA_9/X",
        "count(/INFORME/ZONA_1/*)",  // no node set
        "/INFORME/[",
    };
    for (const char* path : integerMisses) {
        mpz_class value = 7;
        EXPECT_FALSE(report.getInteger(path, value)) << path;
        EXPECT_EQ(value, 7) << path;
    }
    const char* const stringMisses[] = {
        "/INFORME/ZONA_0/PERIODO/@MES",
        "/INFORME/ZONA_1/EMPTY",
        "/INFORME/ZONA_1/NESTED",
        "count(/INFORME/ZONA_1/*)",
    };
    for (const char* path : stringMisses) {
        std::string text = "antes";
        EXPECT_FALSE(report.getString(path, text)) << path;
        EXPECT_EQ(text, "antes") << path;
    }
}

TEST_F(InformeFinancieroTest, StringsOfAttributesAndElements) {
    const struct {
        const char* path;
        const char* text;
    } cases[] = {
        {"/INFORME/ZONA_0/ENTIDAD/@COD_ENTIDAD", "10"},
        {"/INFORME/ZONA_0/PERIODO/@ANNO", "2015"},
        {"/INFORME/ZONA_1/COMMA", "1,500"},
        {"/INFORME/ZONA_1/NEG", "-1500"},
    };
    for (const auto& c : cases) {
        std::string text;
        EXPECT_TRUE(report.getString(c.path, text)) << c.path;
        EXPECT_EQ(text, c.text) << c.path;
    }
}

TEST(InformeFinancieroLoadTest, AnUnreadableReportAnswersNothing) {
    TempDir folder{"tarnel-informe"};
    // Each non-empty content holds a complete <A>1</A> before the point where loading fails. A
    // parser that kept the part already read would answer 1, so the test demands all or nothing.
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"malformed.xml", "<INFORME><ZONA_1><A>1</A></INFORME>"},
        {"empty.xml", ""},
        {"deep.xml", nestedXml("<INFORME><ZONA_1><A>1</A></ZONA_1>", "INFORME", 60000)},
    };
    for (const auto& c : cases) {
        InformeFinanciero report(folder.write(c.name, c.content));
        EXPECT_FALSE(report.isLoaded()) << c.name;
        mpz_class value = 7;
        std::string text = "antes";
        EXPECT_FALSE(report.getInteger("/INFORME/ZONA_1/A", value)) << c.name;
        EXPECT_FALSE(report.getString("/INFORME/ZONA_1/A", text)) << c.name;
        EXPECT_EQ(value, 7);
        EXPECT_EQ(text, "antes");
    }
    // A path that does not exist and one that is a directory behave like a malformed file: the
    // constructor does not throw and the queries give false.
    for (const std::string& path : {folder.file("missing.xml"), folder.path()}) {
        InformeFinanciero report(path);
        mpz_class value;
        std::string text;
        EXPECT_FALSE(report.isLoaded()) << path;
        EXPECT_FALSE(report.getInteger("/INFORME", value)) << path;
        EXPECT_FALSE(report.getString("/INFORME", text)) << path;
    }
}

TEST(InformeFinancieroLoadTest, AnswersFromTheFileAsItWasWhenBuilt) {
    TempDir folder{"tarnel-informe"};
    const std::string path = folder.write("r.xml", "<INFORME><A>1</A></INFORME>");
    InformeFinanciero report(path);
    // Replaces the file after construction. The answer must still be 1, so later queries do not go
    // back to the disk.
    folder.write("r.xml", "<INFORME><A>2</A></INFORME>");
    mpz_class value;
    EXPECT_TRUE(report.getInteger("/INFORME/A", value));
    EXPECT_EQ(value, 1);
}

TEST(InformeFinancieroPathTest, RulesIdsBecomeReportPaths) {
    EXPECT_EQ(InformeFinanciero::zoneElementPath("ZONA_3", "./A/B"), "/INFORME/ZONA_3/A/B");
    EXPECT_EQ(InformeFinanciero::elementPath("ZONA_3", "./A/B"), "/INFORME/ZONA_3/A/B");
    // A leading slash makes the id relative to the root element, so its own ZONA_2 wins over the
    // ZONA_3 passed in. With "./" the passed zone is used.
    EXPECT_EQ(InformeFinanciero::elementPath("ZONA_3", "/ZONA_2/X"), "/INFORME/ZONA_2/X");
    // An id has to be longer than the "." itself; one that is too short raises instead of giving
    // the path of the zone.
    EXPECT_THROW(InformeFinanciero::zoneElementPath("ZONA_3", "."), std::out_of_range);
}

}  // namespace
