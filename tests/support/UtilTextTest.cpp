#include "Util.h"

#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(UtilTrim, OnlyTheFourWhitespaceBytes) {
    EXPECT_EQ("", Util::trim(" \t\r\n \n"));
    EXPECT_EQ("a b", Util::trim(" a b "));
    EXPECT_EQ("\va", Util::trim("\va "));
    EXPECT_EQ("x\f", Util::trim("\tx\f\r"));
    EXPECT_EQ("a \n", Util::ltrim("\r\n a \n"));
    EXPECT_EQ("\r\n a", Util::rtrim("\r\n a \n"));
    EXPECT_EQ("", Util::rtrim("   "));
    EXPECT_EQ("", Util::trim(""));
    // A byte of 128 or more is never whitespace, whatever the locale.
    EXPECT_EQ("\xA0x\x85", Util::trim("\xA0x\x85"));
}

TEST(UtilReplace, LeftToRightWithoutRescan) {
    std::string text = "a&b&";
    Util::replaceAll(text, "&", "&amp;");
    EXPECT_EQ("a&amp;b&amp;", text);

    text = "aaaa";
    Util::replaceAll(text, "aa", "a");
    EXPECT_EQ("aa", text);

    text = "abc";
    Util::replaceAll(text, "", "x");
    EXPECT_EQ("abc", text);

    const std::string original = "x.y.z";
    EXPECT_EQ("x--y--z", Util::replaceAllCopy(original, ".", "--"));
    EXPECT_EQ("x.y.z", original);
}

TEST(UtilEscapeXml, AllFiveAndAmpersandFirst) {
    EXPECT_EQ("&lt;a href=&quot;x&quot;&gt;&apos;&amp;&apos;",
              Util::escapeXml("<a href=\"x\">'&'"));
    EXPECT_EQ("&amp;amp;", Util::escapeXml("&amp;"));
    EXPECT_EQ("", Util::escapeXml(""));
}

TEST(UtilSplit, AppendsAndKeepsEmptyPieces) {
    std::vector<std::string> out{"before"};
    std::vector<std::string>& ret = Util::split("x;y;", ";", out);
    EXPECT_EQ(&out, &ret);
    EXPECT_EQ((std::vector<std::string>{"before", "x", "y", ""}), out);

    struct Case {
        const char* text;
        const char* sep;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"a,,b", ",", {"a", "", "b"}},
        {"a,", ",", {"a", ""}},
        {"", ",", {""}},
        {"a||b||", "||", {"a", "b", ""}},
        {"abc", ",", {"abc"}},
        {"abc", "", {"abc"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> pieces;
        Util::split(c.text, c.sep, pieces);
        EXPECT_EQ(c.pieces, pieces) << "text '" << c.text << "' separator '" << c.sep << "'";
    }
}

TEST(UtilNumbers, IntegerAndNumberTests) {
    struct Case {
        const char* text;
        bool integer;
        bool number;
    };
    const Case cases[] = {
        {"0", true, true},         {"+0", true, true},        {"-007", true, true},
        {"12345678901234567890123", true, true},              {"+", false, false},
        {"-", false, false},       {"", false, false},        {"1 ", false, false},
        {" 1", false, false},      {"1.0", false, true},      {"-3.25", false, true},
        {"3.", false, false},      {".5", false, false},      {"3,25", false, false},
        {"1.2.3", false, false},   {"1e5", false, false},     {"+-1", false, false},
        {"1.-2", false, false},    {"\xD9", false, false},    {"1\xB2", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.integer, Util::isInteger(c.text)) << "'" << c.text << "'";
        EXPECT_EQ(c.number, Util::isNumber(c.text)) << "'" << c.text << "'";
    }
}

TEST(UtilNumbers, GroupThousands) {
    EXPECT_EQ("1.234.567", Util::groupThousands("1234567", "."));
    EXPECT_EQ("123", Util::groupThousands("123", "."));
    EXPECT_EQ("1.234", Util::groupThousands("001234", "."));
    EXPECT_EQ("12", Util::groupThousands("0012", "."));
    EXPECT_EQ("0", Util::groupThousands("000", "."));
    EXPECT_EQ("0", Util::groupThousands("0", "."));
    EXPECT_EQ("", Util::groupThousands("", "."));
    EXPECT_EQ("12 345", Util::groupThousands("12345", " "));
}

TEST(UtilNumbers, FormatNumberTable) {
    struct Case {
        const char* text;
        const char* thousands;
        const char* decimal;
        const char* expected;
    };
    const Case cases[] = {
        {"1234567", ".", ",", "1.234.567"},
        {"-1234,5", ".", ",", "-1.234,5"},
        {"1234.5", ".", ",", "1234.5"},  // not in the Spanish convention
        {"0042", ".", ",", "42"},
        {"+1234", ".", ",", "+1.234"},
        {"-1500", ".", ",", "-1.500"},
        {"000", ".", ",", "0"},
        {"-000", ".", ",", "-0"},
        {"abc", ".", ",", "abc"},
        {"", ".", ",", ""},
        {"12,3,4", ".", ",", "12,3,4"},
        {"1234,56789", ".", ",", "1.234,56789"},
        {"0012,50", ".", ",", "12,50"},
        {",5", ".", ",", ",5"},
        {"5,", ".", ",", "5,"},
        {" 1234", ".", ",", " 1234"},
        {"1234.50", ",", ".", "1,234.50"},
        {"-9876543.21", ",", ".", "-9,876,543.21"},
        {"999", ".", ",", "999"},
        {"1000", ".", ",", "1.000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, Util::formatNumber(c.text, c.thousands, c.decimal))
            << "'" << c.text << "' with '" << c.thousands << "' and '" << c.decimal << "'";
    }
}

TEST(UtilLatin1, FourteenLettersConvertOthersBecomeQuestionMarks) {
    EXPECT_EQ("Ni\xC3\xB1o", Util::latin1ToUtf8("\x4E\x69\xF1\x6F"));
    EXPECT_EQ("?", Util::latin1ToUtf8("\xBF"));
    EXPECT_EQ("\xC3\x81\xC3\x89\xC3\x8D\xC3\x91\xC3\x93\xC3\x9A\xC3\x9C"
              "\xC3\xA1\xC3\xA9\xC3\xAD\xC3\xB1\xC3\xB3\xC3\xBA\xC3\xBC",
              Util::latin1ToUtf8("\xC1\xC9\xCD\xD1\xD3\xDA\xDC\xE1\xE9\xED\xF1\xF3\xFA\xFC"));

    // Every byte: ASCII unchanged, exactly fourteen two-byte letters.
    int letters = 0;
    for (int b = 0; b < 256; ++b) {
        const std::string out = Util::latin1CharToUtf8(static_cast<unsigned char>(b));
        if (b < 128) {
            EXPECT_EQ(std::string(1, static_cast<char>(b)), out) << b;
        } else if (out.size() == 2) {
            ++letters;
        } else {
            EXPECT_EQ("?", out) << b;
        }
    }
    EXPECT_EQ(14, letters);
    EXPECT_EQ(std::string("a\0b", 3), Util::latin1ToUtf8(std::string("a\0b", 3)));
}

TEST(UtilText, StripBomAndSanitizeName) {
    EXPECT_EQ("", Util::stripUtf8Bom("\xEF\xBB\xBF"));
    EXPECT_EQ("abc", Util::stripUtf8Bom("\xEF\xBB\xBF" "abc"));
    EXPECT_EQ("\xEF\xBB", Util::stripUtf8Bom("\xEF\xBB"));
    EXPECT_EQ("x\xEF\xBB\xBF", Util::stripUtf8Bom("x\xEF\xBB\xBF"));
    EXPECT_EQ("\xEF\xBB\xBF" "a", Util::stripUtf8Bom("\xEF\xBB\xBF\xEF\xBB\xBF" "a"));

    EXPECT_EQ("Informe_2010_05", Util::sanitizeName("Informe 2010/05"));
    EXPECT_EQ("a-b_c__d", Util::sanitizeName("a-b_c\xC3\xB1" "d"));
    EXPECT_EQ("___", Util::sanitizeName(std::string("..\0", 3)));
}

TEST(UtilText, ToString) {
    EXPECT_EQ("-5", Util::toString(-5));
    EXPECT_EQ("4294967295", Util::toString(UINT_MAX));
    EXPECT_EQ("-2147483648", Util::toString(static_cast<long>(INT_MIN)));
    EXPECT_EQ("1234567", Util::toString(1234567ul));
    EXPECT_EQ("7", Util::toString(CURLE_COULDNT_CONNECT));
}

TEST(UtilScramble, RoundTripAndKeyRules) {
    std::string allButZero;
    for (int b = 1; b < 255; ++b) allButZero += static_cast<char>(b);  // 255 is free
    const std::string texts[] = {"", "clave", std::string("\0\x80\xFF", 3), allButZero,
                                 "<validaciones a=\"\xC3\xB1\"/>"};
    for (const std::string& text : texts) {
        for (int round = 0; round < 20; ++round) {
            const std::string s = Util::scramble(text);
            ASSERT_EQ(text.size() + 1, s.size());
            const unsigned char key = static_cast<unsigned char>(s[0]);
            EXPECT_NE(0, key);
            EXPECT_EQ(std::string::npos, text.find(static_cast<char>(key)));
            // No zero byte anywhere: the key is absent from the text.
            EXPECT_EQ(std::string::npos, s.find('\0'));
            EXPECT_EQ(text, Util::unscramble(s));
        }
    }
    EXPECT_EQ('\xFF', Util::scramble(allButZero)[0]);
}

TEST(UtilScramble, KeysAreDrawnAfresh) {
    // Each call draws afresh: calls within one second need not share a key.
    bool differs = false;
    const std::string first = Util::scramble("abc");
    for (int i = 0; i < 50 && !differs; ++i) differs = Util::scramble("abc")[0] != first[0];
    EXPECT_TRUE(differs);
}

TEST(UtilScramble, RefusesTextWithoutAFreeKey) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_THROW(Util::scramble(all), std::invalid_argument);
    EXPECT_THROW(Util::scramble(all.substr(1)), std::invalid_argument);  // only 0 free
}

TEST(UtilScramble, UnscrambleEdgeCases) {
    EXPECT_EQ("", Util::unscramble(""));
    EXPECT_EQ("", Util::unscramble("\x42"));
    EXPECT_EQ(std::string("\x03\x00", 2), Util::unscramble("\x41\x42\x41"));
}

}  // namespace
