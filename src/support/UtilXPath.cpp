/*
 * Evaluates an XPath expression from a node and returns the named attribute of its result, or null
 * unless that result is exactly one element.
 */
#include "Util.h"

#include <tinyxml.h>

#include "xpath_processor.h"

const char* Util::getXPathAttribute(TiXmlNode* node, const std::string& expression,
                                    const std::string& attributeName) {
    XPathEngine::xpath_processor processor(node, expression.c_str());
    if (processor.count_nodes() != 1) return nullptr;
    TiXmlNode* entry = processor.node_at(0);
    TiXmlElement* element = entry != nullptr ? entry->ToElement() : nullptr;
    if (element == nullptr) return nullptr;
    // Null when the element lacks the attribute; otherwise the element keeps ownership of the
    // string.
    return element->Attribute(attributeName.c_str());
}
