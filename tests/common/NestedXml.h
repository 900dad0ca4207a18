// A document whose root holds `levels` nested <a> elements: the input that
// tests of the XML nesting guard feed to each reader of outside XML.
#ifndef TARNEL_TESTS_COMMON_NESTEDXML_H
#define TARNEL_TESTS_COMMON_NESTEDXML_H

#include <cstddef>
#include <string>

// `rootOpen` is the root's start tag as written (it may carry attributes).
inline std::string nestedXml(const std::string& rootOpen, const std::string& rootName,
                             size_t levels) {
    std::string xml = rootOpen;
    for (size_t i = 0; i < levels; ++i) xml += "<a>";
    for (size_t i = 0; i < levels; ++i) xml += "</a>";
    return xml + "</" + rootName + ">";
}

#endif
