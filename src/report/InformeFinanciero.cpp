#include "InformeFinanciero.h"

#include <cctype>

#include "Util.h"
#include "XmlNesting.h"
#include "xpath_processor.h"

namespace {

// GMP reads no "+", so a "+" right before the first digit is dropped; any
// other text goes to GMP as it is and fails there as it would.
mpz_class amountFromText(const std::string& text) {
    std::string digits = text;
    size_t first = 0;
    while (first < digits.size() && std::isspace(static_cast<unsigned char>(digits[first])))
        ++first;
    if (first + 1 < digits.size() && digits[first] == '+' &&
        std::isdigit(static_cast<unsigned char>(digits[first + 1])))
        digits.erase(first, 1);
    // Base 10 on purpose: a schema-valid "010" is ten, not eight.
    return mpz_class(digits, 10);
}

// The text of an element whose first child is text; null otherwise.
const TiXmlText* elementText(const TiXmlBase* node) {
    const TiXmlElement* element = static_cast<const TiXmlNode*>(node)->ToElement();
    if (element == nullptr || element->FirstChild() == nullptr) return nullptr;
    return element->FirstChild()->ToText();
}

}  // namespace

const char* const InformeFinanciero::kMismatchMessage =
    "No coinciden valores de cuadratura del informe financiero";

InformeFinanciero::InformeFinanciero() : loaded(false) {}

InformeFinanciero::InformeFinanciero(const std::string& path) : path(path), loaded(false) {
    std::string text;
    // Parsed through the nesting guard: a report nested deep enough would
    // otherwise exhaust the stack while the rules are being read.
    loaded = Util::readFile(path, text) && XmlNesting::parse(document, text) &&
             document.RootElement() != nullptr;
}

const TiXmlBase* InformeFinanciero::firstNode(const std::string& xpath, bool& isAttribute) const {
    if (!loaded) return nullptr;
    // The engine takes mutable nodes; a query changes nothing.
    TiXmlDocument& tree = const_cast<TiXmlDocument&>(document);
    XPathEngine::xpath_processor processor(tree.RootElement(), xpath.c_str());
    XPathEngine::xpath_value value = processor.compute();
    if (value.kind() != XPathEngine::xpath_value::kind_node_set || value.nodes().count() == 0)
        return nullptr;
    // The engine lists a node set in evaluation order.
    value.nodes().sort_document_order(&tree);
    isAttribute = value.nodes().is_attribute(0);
    return value.nodes().node(0);
}

bool InformeFinanciero::getString(const std::string& xpath, std::string& out) const {
    bool isAttribute = false;
    const TiXmlBase* node = firstNode(xpath, isAttribute);
    if (node == nullptr) return false;
    if (isAttribute) {
        out = static_cast<const TiXmlAttribute*>(node)->ValueStr();
        return true;
    }
    const TiXmlText* text = elementText(node);
    if (text == nullptr) return false;
    out = text->ValueStr();
    return true;
}

bool InformeFinanciero::getInteger(const std::string& xpath, mpz_class& out) const {
    bool isAttribute = false;
    const TiXmlBase* node = firstNode(xpath, isAttribute);
    if (node == nullptr || isAttribute) return false;
    const TiXmlText* text = elementText(node);
    if (text == nullptr) return false;
    out = amountFromText(text->ValueStr());
    return true;
}

std::string InformeFinanciero::zoneElementPath(const std::string& zoneId,
                                               const std::string& elementId) {
    return "/INFORME/" + zoneId + "/" + elementId.substr(2);
}

std::string InformeFinanciero::elementPath(const std::string& zoneId,
                                           const std::string& elementId) {
    if (!elementId.empty() && elementId[0] == '.') return zoneElementPath(zoneId, elementId);
    return "/INFORME" + elementId;
}
