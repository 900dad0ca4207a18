// Fuzz target for the XPath engine: the input's expression is evaluated on a
// document the way the rules reader, the financial report and the signature
// check query theirs. Input: the expression, then optionally a NUL byte and
// the XML text of the document; without one a rules-like document is used.

#include <string>

#include <tinyxml.h>

#include "FuzzSupport.h"
#include "Util.h"
#include "XmlNesting.h"
#include "xpath_processor.h"

namespace {

const char kDefaultDocument[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<validaciones id_ccaf=\"10\" codigo_caja=\"C1\" mes_plazo=\"02\" anno_plazo=\"2023\">\n"
    "  <archivo id=\"1\" codigo_archivo=\"A\" nombre=\"principal.txt\">\n"
    "    <requerido>1</requerido><separador>|</separador>\n"
    "    <campo id=\"1\" nombre=\"ID\" tipo=\"INTEGER\" largo=\"9\"/>\n"
    "    <!-- un comentario -->\n"
    "    <campo id=\"2\" nombre=\"RUT\" tipo=\"STRING\" largo=\"10\">texto</campo>\n"
    "    <regla id=\"r1\"><formula>#A = #8 + #9</formula></regla>\n"
    "  </archivo>\n"
    "  <archivo id=\"2\" codigo_archivo=\"B\" nombre=\"secundario.txt\"/>\n"
    "  <informe><cuadratura_3 id=\"z1\" valor=\"-12\"/></informe>\n"
    "</validaciones>\n";

void query(TiXmlNode* base, const char* expression) {
    {
        XPathEngine::xpath_processor processor(base, expression);
        const unsigned count = processor.count_nodes();
        for (unsigned i = 0; i <= count; ++i) {
            TiXmlBase* node = nullptr;
            bool isAttribute = true;
            processor.get_node_at(i, node, isAttribute);
            if (i < count && !node) fuzz::fail("an entry below the count is missing");
            if (i == count && (node || isAttribute)) fuzz::fail("an entry past the count");
            if (node && isAttribute) {
                static_cast<TiXmlAttribute*>(node)->Value();
            } else if (node) {
                static_cast<TiXmlNode*>(node)->Value();
            }
        }
        if (count > 0 && processor.error_state() != 0) fuzz::fail("entries with an error");
    }
    XPathEngine::query_string(base, expression);
    XPathEngine::query_int(base, expression);
    XPathEngine::query_double(base, expression);
    XPathEngine::query_bool(base, expression);
    XPathEngine::query_node(base, expression);
    XPathEngine::query_attribute(base, expression);
    Util::getXPathAttribute(base, expression, "id");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string xml;
    bool hasDocument = false;
    const std::string expression = fuzz::headUntilNul(data, size, &xml, &hasDocument);

    // Queries only read the document: the default one is parsed once.
    static TiXmlDocument* const defaultDocument = [] {
        TiXmlDocument* parsed = new TiXmlDocument;
        parsed->Parse(kDefaultDocument, nullptr, TIXML_ENCODING_UTF8);
        return parsed;
    }();
    TiXmlDocument ownDocument;
    // Parsed as every reader of outside XML parses it.
    if (hasDocument) XmlNesting::parse(ownDocument, xml, TIXML_ENCODING_UTF8);
    TiXmlDocument& document = hasDocument ? ownDocument : *defaultDocument;
    TiXmlElement* root = document.RootElement();
    if (root) {
        query(root, expression.c_str());
        // A base below the top, as the readers use for per-element queries.
        if (TiXmlElement* child = root->FirstChildElement()) query(child, expression.c_str());
    } else {
        // A base without a parent: every computation must fail cleanly.
        query(&document, expression.c_str());
    }
    return 0;
}
