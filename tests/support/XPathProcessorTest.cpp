#include "xpath_processor.h"

#include <string>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "Util.h"

using namespace XPathEngine;

namespace {

std::string fixture(const char* name) { return std::string(TARNEL_TEST_DATA) + "/xpath/" + name; }

class XPathProcessorTest : public ::testing::Test {
protected:
    void load(const char* name) {
        ASSERT_TRUE(doc_.LoadFile(fixture(name).c_str())) << name << ": " << doc_.ErrorDesc();
        root_ = doc_.RootElement();
    }
    TiXmlDocument doc_;
    TiXmlElement* root_ = nullptr;
};

TEST_F(XPathProcessorTest, ErrorStates) {
    load("validaciones.xml");
    const std::string deep = std::string(20, '(') + "1" + std::string(20, ')');
    const struct {
        const char* expression;
        int state;
    } cases[] = {
        {"", xpath_processor::e_syntax_error},
        {"a or", xpath_processor::e_syntax_error},
        {deep.c_str(), xpath_processor::e_syntax_overflow},
        {"1 div 0", xpath_processor::e_execution_error},
        {"/", xpath_processor::e_no_single_value},
        {"/validaciones/nothing", xpath_processor::e_no_error},
    };
    for (const auto& c : cases) {
        xpath_processor p(root_, c.expression);
        EXPECT_EQ(xpath_processor::e_no_error, p.error_state()) << "before computing";
        EXPECT_EQ(0u, p.count_nodes()) << c.expression;
        EXPECT_EQ(c.state, p.error_state()) << c.expression;
        EXPECT_EQ(xpath_value::kind_none == p.compute().kind(), c.state != xpath_processor::e_no_error);
        EXPECT_EQ("", p.compute_string());
        EXPECT_EQ(0, p.compute_int());
        EXPECT_FALSE(p.compute_bool());
    }

    const std::string signs = std::string(501, '-') + "7";
    EXPECT_EQ(-7, xpath_processor(root_, signs.c_str()).compute_int());

    // A base node without a parent fails every expression.
    xpath_processor on_document(&doc_, "1");
    EXPECT_EQ(0, on_document.compute_int());
    EXPECT_EQ(xpath_processor::e_execution_error, on_document.error_state());
    xpath_processor on_null(nullptr, "/validaciones");
    EXPECT_EQ(0u, on_null.count_nodes());
    EXPECT_EQ(xpath_processor::e_execution_error, on_null.error_state());
    xpath_processor null_text(root_, nullptr);
    EXPECT_EQ(0u, null_text.count_nodes());
    EXPECT_EQ(xpath_processor::e_syntax_error, null_text.error_state());
}

TEST_F(XPathProcessorTest, RepeatedComputationGivesTheSameResult) {
    load("validaciones.xml");
    // Blanks keep "< =" and "/ /" apart; a second computation must not
    // fuse them into "<=" and "//".
    const struct {
        const char* expression;
        int state;
        const char* text;
    } cases[] = {
        {"1 < = 2", xpath_processor::e_execution_error, ""},
        {"/ /validaciones", xpath_processor::e_execution_error, ""},
        {"count(/validaciones/archivo) ! = 2", xpath_processor::e_no_error, "2"},
        {"1 <= 2", xpath_processor::e_no_error, "true"},
    };
    for (const auto& c : cases) {
        xpath_processor p(root_, c.expression);
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(c.text, p.compute_string()) << c.expression << " round " << round;
            EXPECT_EQ(c.state, p.error_state()) << c.expression << " round " << round;
        }
    }
}

TEST_F(XPathProcessorTest, RulesDocumentQueries) {
    load("validaciones.xml");
    xpath_processor archivos(root_, "/validaciones/archivo");
    ASSERT_EQ(2u, archivos.count_nodes());
    TiXmlBase* node;
    bool is_attribute;
    archivos.get_node_at(1, node, is_attribute);
    ASSERT_NE(nullptr, node);
    EXPECT_FALSE(is_attribute);
    EXPECT_STREQ("A02", static_cast<TiXmlNode*>(node)->ToElement()->Attribute("codigo_archivo"));
    archivos.get_node_at(2, node, is_attribute);  // index equal to the count
    EXPECT_EQ(nullptr, node);
    EXPECT_FALSE(is_attribute);
    EXPECT_EQ(nullptr, archivos.attribute_at(0));

    xpath_processor campos(root_, "/validaciones/archivo[@codigo_archivo='A01']/campos/campo/@nombre");
    ASSERT_EQ(2u, campos.count_nodes());
    EXPECT_EQ(nullptr, campos.node_at(0));
    ASSERT_NE(nullptr, campos.attribute_at(1));
    EXPECT_EQ("NOMBRE", campos.attribute_at(1)->ValueStr());

    EXPECT_EQ(3, query_int(root_, "count(/validaciones/archivo/campos/campo)"));
    xpath_processor counted(root_, "count(/validaciones/archivo)");
    EXPECT_EQ(0u, counted.count_nodes());  // not a node set
    EXPECT_EQ(2, counted.compute_int());

    EXPECT_EQ("1", query_string(root_, "/validaciones/archivo[1]/requerido/text()"));
    EXPECT_EQ(";", query_string(root_, "/validaciones/archivo/separador/text()"));
    EXPECT_EQ(3, query_int(root_, "/validaciones/archivo/cantidad_campos/text()"));
    EXPECT_EQ("C10", query_string(root_, "/validaciones/@codigo_caja"));
    EXPECT_EQ(2u, xpath_processor(root_, "/validaciones/informe/firma_electronica/certificados/certificado")
                      .count_nodes());
    EXPECT_EQ(1u, xpath_processor(root_, "//firma_electronica[@obligatoria='1']").count_nodes());
}

TEST_F(XPathProcessorTest, FinancialReportQueries) {
    load("informe.xml");
    for (const char* path : {"/INFORME/ZONA_0/ENTIDAD/@COD_ENTIDAD", "/INFORME/ZONA_0/PERIODO/@ANNO",
                             "/INFORME/ZONA_0/PERIODO/@MES"}) {
        xpath_processor p(root_, path);
        ASSERT_EQ(1u, p.count_nodes()) << path;
        ASSERT_NE(nullptr, p.attribute_at(0)) << path;
    }
    EXPECT_EQ("03", query_string(root_, "/INFORME/ZONA_0/PERIODO/@MES"));
    EXPECT_EQ(-1500, query_int(root_, "/INFORME/ZONA_3/A/B/text()"));

    xpath_processor signature(root_, "//SignatureValue");
    ASSERT_EQ(1u, signature.count_nodes());
    TiXmlNode* value = signature.node_at(0);
    ASSERT_NE(nullptr, value);
    EXPECT_EQ("c2lnbmF0dXJl", std::string(value->ToElement()->GetText()));
    EXPECT_EQ("MIIBcert", query_string(root_, "//X509Certificate/text()"));
    EXPECT_EQ(0u, xpath_processor(root_, "//Firma").count_nodes());
}

TEST_F(XPathProcessorTest, CatalogueQueriesAndChildAttributes) {
    load("reportes.xml");
    xpath_processor reportes(root_, "/reportes/reporte");
    ASSERT_EQ(2u, reportes.count_nodes());
    TiXmlNode* first = reportes.node_at(0);
    TiXmlNode* second = reportes.node_at(1);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);

    EXPECT_STREQ("M1", Util::getXPathAttribute(first, "modulo", "id"));
    EXPECT_STREQ("Afiliados", Util::getXPathAttribute(first, "modulo", "nombre"));
    EXPECT_STREQ("2011-03-31", Util::getXPathAttribute(first, "periodo", "fecha"));
    EXPECT_EQ(nullptr, Util::getXPathAttribute(first, "modulo", "falta"));    // no such attribute
    EXPECT_EQ(nullptr, Util::getXPathAttribute(second, "periodo", "id"));     // two matches
    EXPECT_EQ(nullptr, Util::getXPathAttribute(first, "nada", "id"));         // no match
    EXPECT_EQ(nullptr, Util::getXPathAttribute(first, "modulo/@id", "id"));   // an attribute entry
    EXPECT_EQ(nullptr, Util::getXPathAttribute(first, "modulo or", "id"));  // syntax error
    EXPECT_STREQ("P2", Util::getXPathAttribute(second, "periodo[1]", "id"));
    EXPECT_STREQ("P3", Util::getXPathAttribute(second, "periodo[@descripcion='Mayo']", "id"));
}

TEST_F(XPathProcessorTest, OneCallQueries) {
    load("reportes.xml");
    std::int64_t i = -1;
    EXPECT_TRUE(query_int(root_, "count(//periodo)", i));
    EXPECT_EQ(3, i);
    EXPECT_FALSE(query_int(root_, "1 div 0", i));
    EXPECT_EQ(0, i);

    double d = 0;
    EXPECT_TRUE(query_double(root_, "5 div 2", d));
    EXPECT_DOUBLE_EQ(2.5, d);
    EXPECT_DOUBLE_EQ(2.5, query_double(root_, "5 div 2"));

    bool b = false;
    EXPECT_TRUE(query_bool(root_, "//modulo[@id='M2']", b));
    EXPECT_TRUE(b);
    EXPECT_FALSE(query_bool(root_, "//modulo[@id='M9']"));

    std::string s;
    EXPECT_TRUE(query_string(root_, "/reportes/reporte[2]/modulo/@nombre", s));
    EXPECT_EQ("Creditos", s);
    EXPECT_FALSE(query_string(root_, "", s));

    TiXmlNode* node = nullptr;
    EXPECT_TRUE(query_node(root_, "//periodo", node));
    ASSERT_NE(nullptr, node);
    EXPECT_STREQ("P1", node->ToElement()->Attribute("id"));
    EXPECT_EQ(node, query_node(root_, "//periodo"));

    // An attribute as first entry: no node, but the reporting form answers.
    EXPECT_EQ(nullptr, query_node(root_, "//periodo/@id"));
    EXPECT_TRUE(query_node(root_, "//periodo/@id", node));
    EXPECT_EQ(nullptr, node);

    // No entries: false, and the output is left alone.
    TiXmlNode* untouched = root_;
    EXPECT_FALSE(query_node(root_, "//nada", untouched));
    EXPECT_EQ(root_, untouched);

    TiXmlAttribute* attribute = nullptr;
    EXPECT_TRUE(query_attribute(root_, "//periodo/@descripcion", attribute));
    ASSERT_NE(nullptr, attribute);
    EXPECT_EQ("Marzo", attribute->ValueStr());
    EXPECT_EQ(nullptr, query_attribute(root_, "//periodo"));
    TiXmlAttribute* kept = attribute;
    EXPECT_FALSE(query_attribute(root_, "//nada/@id", kept));
    EXPECT_EQ(attribute, kept);
}

}  // namespace
