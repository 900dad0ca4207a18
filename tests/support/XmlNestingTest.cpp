// The nesting guard in front of TinyXML: it must count levels the way
// TinyXML nests them, so that neither markup TinyXML skips nor text TinyXML
// reads differently from plain bytes can hide a deep document.

#include <gtest/gtest.h>

#include <string>

#include <tinyxml.h>

#include "XmlNesting.h"

namespace {

std::string repeat(const std::string& piece, size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

std::string nested(size_t levels, const std::string& inner = "") {
    return repeat("<a>", levels) + inner + repeat("</a>", levels);
}

const size_t kLimit = XmlNesting::kDepthLimit;

TEST(XmlNestingTest, CountsLevelsAsTinyXmlNestsThem) {
    struct Case {
        const char* name;
        std::string text;
        bool within;
    };
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const Case cases[] = {
        {"empty", "", true},
        {"flat, many siblings", "<r>" + repeat("<a x=\"1\"/><b>t</b>", 3000) + "</r>", true},
        {"999 levels", nested(kLimit - 1), true},
        {"1000 levels", nested(kLimit), true},
        {"1001 levels", nested(kLimit + 1), false},
        {"1001 levels never closed", repeat("<a>", kLimit + 1), false},
        {"self-closing element at level 1000", nested(kLimit - 1, "<b/>"), true},
        {"self-closing element at level 1001", nested(kLimit, "<b/>"), false},
        {"declaration, comment and doctype first",
         declaration + "<!-- rules --><!DOCTYPE a>" + nested(kLimit), true},
        {"declaration first, 1001 levels", declaration + nested(kLimit + 1), false},
        {"elements inside a comment", "<r><!--" + repeat("<a>", 2000) + "--></r>", true},
        {"elements inside CDATA", "<r><![CDATA[" + repeat("<a>", 2000) + "]]></r>", true},
        {"elements inside quoted values",
         "<r x=\"" + repeat("<a>", 2000) + "\" y='" + repeat("<a>", 2000) + "'/>", true},
        {"'>' and '/' inside a quoted value", nested(kLimit, "<b x=\"/>\"></b>"), false},
        {"elements inside a processing instruction", "<r><?pi " + repeat("<a ", 2000) + "?></r>",
         true},
        {"stray end tags outside any element", repeat("</x>", 10) + nested(kLimit + 1), false},
        {"deep text after a NUL", "<r/>" + std::string(1, '\0') + nested(2 * kLimit), true},
        {"valid UTF-8 and references in the text", nested(kLimit, "ñandú &#xF1; &#241; &amp;"),
         true},
        // TinyXML reads these end tags as part of a value or of one character.
        {"end tags inside a declaration's value",
         repeat("<a><?xml version=\"></a>\"?>", kLimit + 1), false},
        {"end tags after a broken UTF-8 lead byte", declaration + repeat("<a>\xF0</a>", kLimit + 1),
         false},
        {"end tags inside a long character reference", repeat("<a>&#x</a>x;", kLimit + 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(XmlNesting::depthWithin(c.text, kLimit), c.within);
    }
}

TEST(XmlNestingTest, ParseRefusesADeepDocumentAsAFailedParse) {
    TiXmlDocument document;
    ASSERT_TRUE(XmlNesting::parse(document, "<r><a x=\"1\"/></r>"));
    ASSERT_NE(document.FirstChildElement("r"), nullptr);

    EXPECT_FALSE(XmlNesting::parse(document, nested(60000)));
    EXPECT_TRUE(document.Error());
    EXPECT_EQ(document.FirstChild(), nullptr);

    // A broken document keeps TinyXML's own failure.
    EXPECT_FALSE(XmlNesting::parse(document, "<r><a></r>"));
    EXPECT_TRUE(document.Error());
}

// TinyXML steps over a UTF-8 sequence as a whole, the NUL that ends the
// text included. The valgrind run of this test (ctest xml_parse_valgrind)
// shows any read beyond the buffer; the NUL inside the second text shows
// here that nothing after the end is read.
TEST(XmlNestingTest, TruncatedUtf8AtTheEndIsNotReadPast) {
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const std::string endings[] = {"<a>\xF4", "\n<r x=\"1\">texto\xF4", "<\xF4", "<a b=\"\xF4",
                                   "<a>\xE2\x82", "<a>\xC3"};
    for (const std::string& ending : endings) {
        SCOPED_TRACE(ending);
        TiXmlDocument document;
        EXPECT_FALSE(XmlNesting::parse(document, declaration + ending));
        EXPECT_TRUE(document.Error());
    }

    // The text ends at its first NUL; what follows is never parsed.
    TiXmlDocument document;
    XmlNesting::parse(document, declaration + "<r>\xF4" + std::string(3, '\0') + "<x/></r>");
    const TiXmlElement* root = document.FirstChildElement("r");
    EXPECT_TRUE(root == nullptr || root->FirstChildElement("x") == nullptr);
    EXPECT_TRUE(document.Error());
}

}  // namespace
