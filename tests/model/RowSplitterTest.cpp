// Splitting lines at the separator text and the canonical form of integers.

#include <gtest/gtest.h>
#include <gmpxx.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "FieldInfoList.h"
#include "RowSplitter.h"

namespace {

using Values = std::vector<std::string>;

// FieldInfo takes an id, a name, a position counted from zero and a type code. An integer column
// on each side of a string column lets a test show that "007" is rewritten only where the type is
// 1.
FieldInfoList threeFields() {
    FieldInfoList fields;
    fields.add(FieldInfo("A", "Monto", 0, 1));   // INTEGER
    fields.add(FieldInfo("B", "Glosa", 1, 2));   // STRING
    fields.add(FieldInfo("C", "Cuenta", 2, 1));  // INTEGER
    return fields;
}

struct SplitCase {
    const char* line;
    const char* separator;
    Values expected;
};

TEST(RowSplitterTest, SplitsAtEverySeparatorLeftToRight) {
    // Matches are taken leftmost first and do not overlap: in "a|||b" the first two bars form the
    // separator and the third stays with the value, giving "|b". A partial separator at the end,
    // as in "x|", is plain text, and an empty separator leaves the line whole.
    const SplitCase cases[] = {
        {"a;b;c", ";", {"a", "b", "c"}},
        {"a;b;", ";", {"a", "b", ""}},
        {"abc", ";", {"abc"}},
        {"", ";", {""}},
        {";;", ";", {"", "", ""}},
        {" a ; b ", ";", {" a ", " b "}},
        {"1||2|3", "||", {"1", "2|3"}},
        {"a|||b", "||", {"a", "|b"}},
        {"a||||b", "||", {"a", "", "b"}},
        {"x|", "||", {"x|"}},
        {"a<sep>b<se", "<sep>", {"a", "b<se"}},
        {"\"a;b\";c", ";", {"\"a", "b\"", "c"}},  // no quoting
        {"a;b", "", {"a;b"}},
    };
    FieldInfoList none;
    RowSplitter splitter(0);
    splitter.bindFields(none);
    for (const SplitCase& c : cases) {
        Values out;
        splitter.splitRow(c.line, c.separator, none, true, out);
        EXPECT_EQ(c.expected, out) << c.line << " / " << c.separator;
        // splitBound must replace what the vector held: six stale values are more than any case
        // here yields, so a leftover would show. splitRow gets an empty vector because it appends.
        Values bound{"left", "over", "from", "an", "earlier", "line"};
        splitter.splitBound(c.line, std::string(c.line).size(), c.separator, true, bound);
        EXPECT_EQ(c.expected, bound) << c.line << " / " << c.separator;
    }
}

TEST(RowSplitterTest, NormalizesIntegersToCanonicalDecimal) {
    // A valid integer loses its plus sign and leading zeros, and a zero loses its minus. The value
    // with 30 significant digits does not fit in 64 bits, so the rewrite cannot go through a
    // machine integer.
    const std::pair<const char*, const char*> cases[] = {
        {"007", "7"},     {"-007", "-7"}, {"+007", "7"},  {"+3", "3"},   {"-0", "0"},
        {"+0", "0"},      {"000", "0"},   {"0", "0"},     {"42", "42"},  {"-42", "-42"},
        {"-000100", "-100"},
        {"000123456789012345678901234567890", "123456789012345678901234567890"},
        // Not integers: left for the data-type check to report.
        {"4.2", "4.2"},   {"abc", "abc"}, {"+", "+"},     {"-", "-"},    {"", ""},
        {" 7", " 7"},     {"07 ", "07 "}, {"1e3", "1e3"}, {"--1", "--1"}, {"0x10", "0x10"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.second, RowSplitter::normalizeValue(c.first, 1)) << c.first;
    }
    EXPECT_EQ("007", RowSplitter::normalizeValue("007", 2));
    EXPECT_EQ("-0", RowSplitter::normalizeValue("-0", 3));
    EXPECT_EQ("007", RowSplitter::normalizeValue("007", 4));
}

// The string rewrite must agree with an exact integer round trip.
TEST(RowSplitterTest, CanonicalFormMatchesExactIntegerRoundTrip) {
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> length(1, 40);
    std::uniform_int_distribution<int> zeros(0, 4);
    std::uniform_int_distribution<int> sign(0, 2);
    for (int i = 0; i < 2000; ++i) {
        std::string digits(static_cast<size_t>(zeros(random)), '0');
        const int n = length(random);
        for (int k = 0; k < n; ++k) digits += static_cast<char>('0' + digit(random));
        const int s = sign(random);
        const std::string value = (s == 0 ? "" : s == 1 ? "-" : "+") + digits;
        // GMP does not accept a leading plus, so only the minus is passed on. Base 10 is given
        // explicitly because the default of 0 would read a leading zero as the mark of an octal
        // number.
        mpz_class exact((s == 1 ? "-" : "") + digits, 10);
        EXPECT_EQ(exact.get_str(10), RowSplitter::normalizeValue(value, 1)) << value;
    }
}

TEST(RowSplitterTest, NormalizesOnlyIntegerColumnsOfRowsOfTheRightLength) {
    const FieldInfoList fields = threeFields();
    RowSplitter splitter(3);
    struct Case {
        const char* line;
        bool normalize;
        Values expected;
    };
    // A row has the right length when it yields as many values as the list has fields. With two or
    // four values, as in the last two cases, even the integer columns keep their text.
    const Case cases[] = {
        {"007;007;-0", true, {"7", "007", "0"}},
        {"4.2;x;word", true, {"4.2", "x", "word"}},
        {"007;007;-0", false, {"007", "007", "-0"}},
        {"007;007", true, {"007", "007"}},            // wrong count: as split
        {"007;007;-0;01", true, {"007", "007", "-0", "01"}},
    };
    splitter.bindFields(fields);
    Values bound;
    for (const Case& c : cases) {
        Values out;
        splitter.splitRow(c.line, ";", fields, c.normalize, out);
        EXPECT_EQ(c.expected, out) << c.line;
        splitter.splitBound(c.line, std::string(c.line).size(), ";", c.normalize, bound);
        EXPECT_EQ(c.expected, bound) << c.line;
    }
}

TEST(RowSplitterTest, SelectedPositionsLimitTheNormalizedColumns) {
    // Position 7 lies past the three columns, so getColumns leaves it out. With only position 2
    // selected, the integer at position 0 stays "007".
    const std::set<uint32_t> selected{2, 7};
    RowSplitter splitter(3, &selected);
    EXPECT_EQ(std::vector<uint32_t>{2}, splitter.getColumns());
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2}), RowSplitter(3).getColumns());

    const FieldInfoList fields = threeFields();
    Values out;
    splitter.splitRow("007;007;007", ";", fields, true, out);
    EXPECT_EQ((Values{"007", "007", "7"}), out);
}

// A declared count far beyond any row (a rules document may say anything)
// costs nothing per declared column: the splitter works in a child process
// whose address space could not hold one entry per column.
TEST(RowSplitterTest, AHugeFieldCountCostsNothingPerColumn) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
#if !defined(__SANITIZE_ADDRESS__)
        // The sanitizer reserves its shadow memory up front; without it the
        // limit is far below 4 bytes times 2^32 columns.
        const struct rlimit limit = {size_t(1) << 30, size_t(1) << 30};
        setrlimit(RLIMIT_AS, &limit);
#endif
        RowSplitter splitter(UINT32_MAX);
        const FieldInfoList fields = threeFields();
        splitter.bindFields(fields);
        Values bound;
        splitter.splitBound("007;007;-0", 10, ";", true, bound);
        // _exit ends the child without running the exit handlers inherited from the parent or
        // flushing its copied output buffers a second time. The exit code is the only result
        // handed back.
        _exit(bound == Values{"7", "007", "0"} ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED is tested first; a child
    // killed by a signal fails here too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(RowSplitterTest, FirstFieldInIdOrderDecidesAPositionsType) {
    FieldInfoList fields;
    fields.add(FieldInfo("A", "Glosa", 1, 2));  // STRING
    fields.add(FieldInfo("B", "Monto", 1, 1));  // INTEGER, same position
    fields.add(FieldInfo("C", "Cuenta", 0, 1));
    // Position 1 has two fields and the STRING one, A, decides, so its "01" stays. Position 2 has
    // no field, which leaves position 0 as the only column rewritten.
    RowSplitter splitter(2);
    splitter.bindFields(fields);
    Values bound;
    // Three fields, so a row of three values is of the right length.
    splitter.splitBound("01;01;01", 8, ";", true, bound);
    EXPECT_EQ((Values{"1", "01", "01"}), bound);
}

TEST(RowSplitterTest, SplitRowAppendsToTheGivenVector) {
    const FieldInfoList fields = threeFields();
    RowSplitter splitter(3);
    Values out{"kept"};
    // A caller that reuses a vector with splitRow has to clear it between lines, since earlier
    // values stay in front.
    splitter.splitRow("1;2;3", ";", fields, true, out);
    EXPECT_EQ((Values{"kept", "1", "2", "3"}), out);
}

TEST(RowSplitterTest, FieldDeclaredBeyondTheRowIsNotTouched) {
    FieldInfoList fields;
    fields.add(FieldInfo("A", "a", 0, 1));
    fields.add(FieldInfo("Z", "z", 5, 1));  // position past the two columns
    RowSplitter splitter(6);
    Values out;
    // Two fields match two values, so normalization does run. It must then pass over position 5,
    // which is within the splitter's six columns but past the end of the row.
    splitter.splitRow("01;02", ";", fields, true, out);
    EXPECT_EQ((Values{"1", "02"}), out);
}

}  // namespace
