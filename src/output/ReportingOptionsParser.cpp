#include "ReportingOptionsParser.h"

#include <iostream>

#include <tinyxml.h>

#include "Base64.h"
#include "PathJoin.h"
#include "Util.h"
#include "ValResultHandler.h"
#include "XmlNesting.h"
#include "xpath_processor.h"

ReportingOptionsParser::ReportingOptionsParser() : ReportingOptionsParser(startDirectory()) {}

ReportingOptionsParser::ReportingOptionsParser(const std::string& workingDirectory)
    : workingDirectory(workingDirectory) {}

std::string ReportingOptionsParser::readCatalogueFile() {
    std::string stored;
    if (!Util::readFile(joinPath(workingDirectory, "data/rinfo"), stored)) return "";
    const std::string xml = Util::unscramble(base64Decode(stored));
    if (Util::fileExists(joinPath(workingDirectory, "DEBUG_OSTRUM"))) {
        std::cout << "Escribiendo debug_reports.xml" << std::endl;
        Util::writeFile(joinPath(workingDirectory, "debug_reports.xml"), xml);
    }
    return xml;
}

const char* ReportingOptionsParser::getChildAttribute(TiXmlElement* element,
                                                      const std::string& child,
                                                      const std::string& attribute) {
    return Util::getXPathAttribute(element, child, attribute);
}

std::vector<ReportingOption> ReportingOptionsParser::parseXml() {
    std::vector<ReportingOption> options;
    // From memory, not from a stream: TinyXML's stream input never returns
    // on a NUL byte, and a reply nested too deep would exhaust the stack.
    // A text that does not parse completely (cut short, a NUL inside) is
    // rejected rather than taken as a shorter catalogue.
    TiXmlDocument document;
    const bool parsed = XmlNesting::parse(document, readCatalogueFile(), TIXML_DEFAULT_ENCODING);
    TiXmlElement* root = document.RootElement();
    if (!parsed || root == nullptr) throw ParseException("error 1");
    if (root->ValueStr() != "reportes") throw ParseException("error 2");

    XPathEngine::xpath_processor query(root, "/reportes/reporte");
    const unsigned count = query.count_nodes();
    for (unsigned i = 0; i < count; ++i) {
        TiXmlNode* node = query.node_at(i);
        TiXmlElement* reporte = node == nullptr ? nullptr : node->ToElement();
        if (reporte == nullptr) throw ParseException("error 3");
        const char* moduleId = getChildAttribute(reporte, "modulo", "id");
        const char* moduleName = getChildAttribute(reporte, "modulo", "nombre");
        const char* periodId = getChildAttribute(reporte, "periodo", "id");
        const char* date = getChildAttribute(reporte, "periodo", "fecha");
        const char* description = getChildAttribute(reporte, "periodo", "descripcion");
        if (moduleId == nullptr || moduleName == nullptr || periodId == nullptr ||
            date == nullptr || description == nullptr) {
            throw ParseException("error 4");
        }
        std::string periodDate = date;
        Util::replaceAll(periodDate, "-", "");
        options.emplace_back(moduleId, moduleName, periodId, periodDate, description);
    }
    return options;
}

bool ReportingOptionsParser::isValid() {
    try {
        parseXml();
        return true;
    } catch (const ParseException& failure) {
        std::cout << "Mensaje de error al parsear reportes: " << failure.what() << std::endl;
        return false;
    } catch (...) {
        return false;
    }
}
