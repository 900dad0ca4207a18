// Reads the report catalogue that the login stores in "data/rinfo" (Base64
// of the scrambled XML the central server sent) into ReportingOption
// records. The login checks a new catalogue with isValid; the application
// parses it to offer modules and periods. One object per use, on the stack.

#ifndef TARNEL_OUTPUT_REPORTINGOPTIONSPARSER_H
#define TARNEL_OUTPUT_REPORTINGOPTIONSPARSER_H

#include <stdexcept>
#include <string>
#include <vector>

#include "ReportingOption.h"

class TiXmlElement;

class ReportingOptionsParser {
public:
    // A malformed catalogue; what() is "error 1" (no document element, or
    // the text is not a complete XML document), "error 2" (the element is
    // not "reportes"), "error 3" (an entry is not an element) or "error 4"
    // (an entry lacks one of its five attributes).
    class ParseException : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Reads "data/rinfo", and looks for "DEBUG_OSTRUM" and writes
    // "debug_reports.xml", under the program's start directory.
    ReportingOptionsParser();
    // The same under `workingDirectory`.
    explicit ReportingOptionsParser(const std::string& workingDirectory);
    virtual ~ReportingOptionsParser() = default;

    // The entries of the stored catalogue in document order; a catalogue
    // without entries gives an empty list. The first bad entry rejects the
    // whole catalogue with ParseException.
    std::vector<ReportingOption> parseXml();
    // parseXml succeeds. A ParseException is printed as
    // "Mensaje de error al parsear reportes: " and its text; any other
    // failure gives false silently.
    bool isValid();
    // The decoded catalogue, read anew at every call; empty when the file
    // cannot be read. With the debug marker present it prints
    // "Escribiendo debug_reports.xml" and writes the text to that file.
    std::string readCatalogueFile();

    // Attribute `attribute` of the one element that `child`, evaluated as
    // XPath from `element`, selects; null for no element, several, or a
    // missing attribute. The text belongs to the document.
    static const char* getChildAttribute(TiXmlElement* element, const std::string& child,
                                         const std::string& attribute);

private:
    std::string workingDirectory;
};

#endif
