// How the workbook layer reads and writes the XML parts of a workbook
// package (the workbook, its relationships, a sheet): element names compared
// without their namespace prefix, parts printed without added whitespace.

#ifndef TARNEL_OUTPUT_WORKBOOKXML_H
#define TARNEL_OUTPUT_WORKBOOKXML_H

#include <cstring>
#include <string>

#include <tinyxml.h>

namespace workbookxml {

// "row" for "x:row" and for "row".
inline const char* localName(const char* name) {
    const char* colon = std::strrchr(name, ':');
    return colon != nullptr ? colon + 1 : name;
}

inline bool isNamed(const TiXmlElement& element, const char* name) {
    return std::strcmp(localName(element.Value()), name) == 0;
}

// "x:" for "x:worksheet", "" without a prefix: new elements take their
// parent's prefix.
inline std::string prefixOf(const TiXmlElement& element) {
    const std::string name = element.Value();
    return name.substr(0, name.size() - std::strlen(localName(element.Value())));
}

// The first child element of that local name, or null (also for a null parent).
inline TiXmlElement* childNamed(TiXmlElement* parent, const char* name) {
    if (parent == nullptr) return nullptr;
    for (TiXmlElement* child = parent->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        if (isNamed(*child, name)) return child;
    }
    return nullptr;
}

// No indentation: whitespace added between elements would become text.
inline std::string print(const TiXmlDocument& document) {
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    document.Accept(&printer);
    return printer.Str();
}

}  // namespace workbookxml

#endif
