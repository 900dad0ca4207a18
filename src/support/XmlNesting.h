// XmlNesting: the one way outside XML reaches TinyXML. It keeps deeply
// nested documents away (TinyXML parses, copies and frees elements by
// recursion and runs out of stack on a few hundred kilobytes of
// "<a><a><a>...") and hands TinyXML a buffer it cannot read past. Every
// reader of outside XML (the rules reply, the signed report, the report
// catalogue, the workbooks, the statistical tables) parses through
// XmlNesting::parse, never through TiXmlDocument::Parse or LoadFile.

#ifndef TARNEL_SUPPORT_XMLNESTING_H
#define TARNEL_SUPPORT_XMLNESTING_H

#include <cstddef>
#include <string>

#include <tinyxml.h>

class XmlNesting {
public:
    // Far deeper than any document the system reads, far shallower than the
    // nesting that exhausts a thread's stack, sanitizers included.
    static const size_t kDepthLimit = 1000;

    // Whether no element of `text` (up to its first NUL, where TinyXML stops
    // reading) lies more than `limit` elements deep, counting the way TinyXML
    // nests them: comments, CDATA, declarations, other "<!" and "<?" markup
    // and quoted attribute values hold no elements. One linear pass.
    // Where TinyXML may read the text differently from plain bytes (a broken
    // UTF-8 sequence, an "&#" reference running over markup, unusual
    // declarations) every element start from there on counts as one level
    // deeper, so the answer never understates TinyXML's nesting.
    static bool depthWithin(const std::string& text, size_t limit);

    // Parses `text` into `document` unless it nests deeper than kDepthLimit.
    // A refused text leaves the document empty and in error, as a failed
    // parse does. True when the document parsed without error. TinyXML
    // reads the text up to its first NUL and gets a padded copy, so a text
    // that ends in a truncated UTF-8 sequence fails cleanly instead of
    // being read beyond its end.
    static bool parse(TiXmlDocument& document, const std::string& text,
                      TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);
};

#endif
