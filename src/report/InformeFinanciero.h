// The financial-report XML of a submission, read once when the object is
// built and then asked XPath questions, as text or as an exact integer. The
// header check, the reconciliations and the report's workbook and tab read
// the report through it.

#ifndef TARNEL_REPORT_INFORMEFINANCIERO_H
#define TARNEL_REPORT_INFORMEFINANCIERO_H

#include <string>

#include <gmpxx.h>
#include <tinyxml.h>

class InformeFinanciero {
public:
    // The finding of a reconciliation whose report value disagrees.
    static const char* const kMismatchMessage;

    // Nothing loaded: every query answers false. The form the archive
    // reader gives the reconciliations, whose stored trees are never run.
    InformeFinanciero();
    // Reads and parses the file at `path` now. A missing or malformed file,
    // or one nested too deep to parse safely, throws nothing: the object is
    // then not loaded.
    explicit InformeFinanciero(const std::string& path);
    virtual ~InformeFinanciero() = default;

    InformeFinanciero(const InformeFinanciero&) = delete;
    InformeFinanciero& operator=(const InformeFinanciero&) = delete;

    std::string getPath() const { return path; }
    bool isLoaded() const { return loaded; }

    // Evaluates `xpath` with the root element as context node; the first
    // node of the result in document order decides. An attribute gives its
    // value, an element the text of its first child when that child is
    // text. True and `out` set then; false, `out` untouched, when nothing
    // is found, the element holds no text, the result is no node set or the
    // report is not loaded.
    bool getString(const std::string& xpath, std::string& out) const;
    // The same for an amount: only an element's text counts (an attribute
    // gives false). The text is read in base 10: an optional "-" or "+",
    // decimal digits, blanks inside ignored ("010" is 10). Any other text
    // throws std::invalid_argument "mpz_set_str".
    bool getInteger(const std::string& xpath, mpz_class& out) const;

    // How the rules name report elements. "./A/B" in zone "ZONA_3" is
    // "/INFORME/ZONA_3/A/B": the id's first two characters are dropped
    // (std::out_of_range for an id shorter than two).
    static std::string zoneElementPath(const std::string& zoneId, const std::string& elementId);
    // An id that begins with "." as above; any other one lies below the
    // root ("/ZONA_2/X" is "/INFORME/ZONA_2/X").
    static std::string elementPath(const std::string& zoneId, const std::string& elementId);

private:
    // The first node of the result in document order, or null.
    const TiXmlBase* firstNode(const std::string& xpath, bool& isAttribute) const;

    std::string path;
    TiXmlDocument document;
    bool loaded;
};

#endif
