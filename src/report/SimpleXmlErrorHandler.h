// The error handler of every schema check: warnings are printed and the
// parse goes on; the first error or fatal error ends the parse by being
// thrown back as the SAXParseException it is. ValidationUtil installs one
// on each reader it creates.

#ifndef TARNEL_REPORT_SIMPLEXMLERRORHANDLER_H
#define TARNEL_REPORT_SIMPLEXMLERRORHANDLER_H

#include <xercesc/sax/HandlerBase.hpp>

class SimpleXmlErrorHandler : public xercesc::HandlerBase {
public:
    SimpleXmlErrorHandler() = default;
    ~SimpleXmlErrorHandler() override = default;

    // "Warning: " and the parser's text on standard output.
    void warning(const xercesc::SAXParseException& exception) override;
    // Both throw a copy of `exception`.
    void error(const xercesc::SAXParseException& exception) override;
    void fatalError(const xercesc::SAXParseException& exception) override;
};

#endif
