// XML Schema validation of one XML file with the Xerces-C SAX2 parser, each
// problem turned into a finding of the calling check. The financial-report
// check ("informe financiero") and the statistical-table attachments
// ("cuadro estadístico") use it. Xerces must be initialised by the caller's
// process (program entry, test environment) before the first check.

#ifndef TARNEL_REPORT_VALIDATIONUTIL_H
#define TARNEL_REPORT_VALIDATIONUTIL_H

#include <string>

#include <xercesc/util/XercesDefs.hpp>

#include "ValResultEnums.h"

class ValResultList;
class ValidationContext;

class ValidationUtil {
public:
    virtual ~ValidationUtil() = default;

    // Checks `xmlPath` against the schema `schemaPath` (given from outside:
    // the document needs no schema reference). True when valid; otherwise
    // exactly one ERROR finding on `validator`, through the context's
    // handler, and false. The schema's absence is reported before the XML
    // file is looked at. Messages name the document as `label` and the XML
    // file by its last path component. The parser reads a copy,
    // "data/xml_summary.xml" under `workFolder` (the "data" folder is made
    // when missing), which is removed however the check ends; with the
    // fixed name only one check at a time may use a work folder. A failure
    // to make that copy raises the filesystem library's exception.
    static bool validateAgainstSchema(const std::string& schemaPath, const std::string& xmlPath,
                                      ValResultList* validator, const std::string& label,
                                      ValidationContext& context, const std::string& workFolder);
    // The same with the start directory as work folder, as the program runs.
    static bool validateAgainstSchema(const std::string& schemaPath, const std::string& xmlPath,
                                      ValResultList* validator, const std::string& label,
                                      ValidationContext& context);

    // Records (ERROR, ARCHIVO, `type`) with `text` as written: text that
    // comes from files and the parser may hold what looks like a message
    // tag, and it is never expanded.
    static void addLiteralError(ValResultList* validator, ValidationContext& context,
                                ValResultType type, const std::string& text);

    // A parser text as UTF-8; a text that cannot be converted keeps its
    // ASCII characters and shows "?" for the others. Null gives "".
    static std::string toUtf8(const XMLCh* text);
};

#endif
