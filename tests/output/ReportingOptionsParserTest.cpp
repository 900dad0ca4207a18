// The report catalogue: stored replies read back, the checks that reject a
// malformed catalogue in their order, hostile replies refused at once, the
// debug copy, and the helpers the menus use.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "NestedXml.h"
#include "ReportingOption.h"
#include "ReportingOptionsParser.h"
#include "StoredReply.h"
#include "TempDir.h"
#include "Util.h"

namespace {

// Three entries that differ on purpose: dates of six, eight and four digits, an escaped ampersand,
// an unknown element beside the expected two, and a periodo that comes before its modulo.
const char* const kCatalogue =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<reportes>\n"
    "  <!-- a comment is ignored -->\n"
    "  <reporte><modulo id=\"1\" nombre=\"Cotizaciones\"/>"
    "<periodo id=\"77\" fecha=\"2015-06\" descripcion=\"Junio &amp; ajustes\"/></reporte>\n"
    "  <reporte><modulo id=\"1\" nombre=\"Cotizaciones\"/>"
    "<periodo id=\"78\" fecha=\"2015-06-30\" descripcion=\"Cierre\"/><extra/></reporte>\n"
    "  <reporte><periodo id=\"90\" fecha=\"2016\" descripcion=\"Anual\"/>"
    "<modulo id=\"2\" nombre=\"Créditos\"/></reporte>\n"
    "</reportes>\n";

// Plays the start directory of the program, with the stored reply in data/rinfo. The tests store a
// text first and then build a parser on the directory.
class ReportingOptionsParserTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directory(dir.file("data")); }

    // ASSERT leaves this helper but not the test that called it, so a failed store is reported and
    // the test carries on.
    void store(const std::string& xml) { ASSERT_TRUE(storeReply(dir.file("data/rinfo"), xml)); }

    // isValid on `xml` stored as the server's reply; `console` gets what it
    // printed.
    bool validate(const std::string& xml, std::string& console) {
        // The reply is stored and the parser built before the capture starts, so the console text
        // holds just what isValid prints. GoogleTest allows one capture of stdout at a time, so it
        // is closed before returning.
        store(xml);
        ReportingOptionsParser parser(dir.path());
        testing::internal::CaptureStdout();
        const bool valid = parser.isValid();
        console = testing::internal::GetCapturedStdout();
        return valid;
    }

    TempDir dir{"tarnel-catalogue"};
};

TEST_F(ReportingOptionsParserTest, EntriesInDocumentOrderWithDatesWithoutDashes) {
    store(kCatalogue);
    ReportingOptionsParser parser(dir.path());
    const std::vector<ReportingOption> options = parser.parseXml();
    ASSERT_EQ(options.size(), 3u);

    EXPECT_EQ(options[0].getModuleId(), "1");
    EXPECT_EQ(options[0].getModuleName(), "Cotizaciones");
    EXPECT_EQ(options[0].getPeriodId(), "77");
    // The dash is dropped on reading, 2015-06 to 201506, and the readable form puts a slash after
    // the year. The eight and four digit dates below are shown as stored.
    EXPECT_EQ(options[0].getPeriodDate(), "201506");
    EXPECT_EQ(options[0].getReadablePeriodDate(), "2015/06");
    EXPECT_EQ(options[0].getPeriodDescription(), "Junio & ajustes");

    EXPECT_EQ(options[1].getPeriodId(), "78");
    EXPECT_EQ(options[1].getPeriodDate(), "20150630");
    EXPECT_EQ(options[1].getReadablePeriodDate(), "20150630");

    // This entry lists periodo first, so the parser must find the two elements by name and not by
    // position.
    EXPECT_EQ(options[2].getModuleId(), "2");
    EXPECT_EQ(options[2].getModuleName(), "Créditos");
    EXPECT_EQ(options[2].getReadablePeriodDate(), "2016");

    // The same parser is asked again after parseXml: reading the catalogue once must not use it
    // up, and a valid one prints nothing.
    testing::internal::CaptureStdout();
    const bool valid = parser.isValid();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(valid);
}

TEST_F(ReportingOptionsParserTest, MalformedCataloguesAreRejectedWithTheirError) {
    const std::string periodo = "<periodo id=\"7\" fecha=\"2015-06\" descripcion=\"Junio\"/>";
    const std::string modulo = "<modulo id=\"1\" nombre=\"M\"/>";
    struct Case {
        const char* name;
        std::string xml;
        const char* error;  // null: valid
    };
    // Error 1 stands for text that does not parse or has no root element, error 2 for a root not
    // named exactly reportes, and error 4 for an entry with a missing or repeated modulo or a
    // missing attribute. Empty attribute values and a catalogue without entries are accepted. One
    // bad entry after a good one rejects the whole catalogue.
    const Case cases[] = {
        {"empty text", "", "error 1"},
        {"no element", "<?xml version=\"1.0\"?><!-- nada -->", "error 1"},
        {"cut short", "<reportes><reporte>" + modulo + periodo + "</reporte><reporte>" + modulo,
         "error 1"},
        {"capital R", "<Reportes><reporte>" + modulo + periodo + "</reporte></Reportes>",
         "error 2"},
        {"other root", "<validaciones/>", "error 2"},
        {"two modulo", "<reportes><reporte>" + modulo + modulo + periodo + "</reporte></reportes>",
         "error 4"},
        {"no descripcion",
         "<reportes><reporte>" + modulo +
             "<periodo id=\"7\" fecha=\"2015-06\"/></reporte></reportes>",
         "error 4"},
        {"no modulo", "<reportes><reporte>" + periodo + "</reporte></reportes>", "error 4"},
        {"later entry bad",
         "<reportes><reporte>" + modulo + periodo + "</reporte><reporte>" + modulo +
             "<periodo fecha=\"2015\" descripcion=\"x\"/></reporte></reportes>",
         "error 4"},
        {"no entries", "<reportes><otro/></reportes>", nullptr},
        {"empty values", "<reportes><reporte><modulo id=\"\" nombre=\"\"/><periodo id=\"\" "
                         "fecha=\"\" descripcion=\"\"/></reporte></reportes>",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string console;
        const bool valid = validate(c.xml, console);
        // A null error marks a valid catalogue, for which the console must stay empty as well.
        if (c.error == nullptr) {
            EXPECT_TRUE(valid);
            EXPECT_EQ(console, "");
        } else {
            EXPECT_FALSE(valid);
            EXPECT_EQ(console, std::string("Mensaje de error al parsear reportes: ") + c.error +
                                   "\n");
            // A new parser reads the reply that validate left stored. parseXml must throw the same
            // code that isValid caught and printed, so both ways of asking agree.
            ReportingOptionsParser parser(dir.path());
            try {
                parser.parseXml();
                ADD_FAILURE() << "no exception";
            } catch (const ReportingOptionsParser::ParseException& failure) {
                EXPECT_STREQ(failure.what(), c.error);
            }
        }
    }
}

TEST_F(ReportingOptionsParserTest, MissingStoredCatalogueIsErrorOne) {
    ReportingOptionsParser parser(dir.path());
    // A missing file reads as empty text without throwing, which then fails like the empty
    // catalogue of the table above.
    EXPECT_EQ(parser.readCatalogueFile(), "");
    testing::internal::CaptureStdout();
    const bool valid = parser.isValid();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Mensaje de error al parsear reportes: error 1\n");
    EXPECT_FALSE(valid);
}

TEST_F(ReportingOptionsParserTest, HostileRepliesAreRefusedAtOnce) {
    // TinyXML's stream input would never return on the NUL; a deep nesting
    // would exhaust the stack.
    const std::string entry =
        "<reporte><modulo id=\"1\" nombre=\"M\"/><periodo id=\"7\" fecha=\"2015\" "
        "descripcion=\"x\"/></reporte>";
    // The NUL is added as a counted string, because a plain literal would end at it. There is a
    // good entry on both sides, so stopping at the NUL and keeping the first entry would be wrong
    // too.
    const std::string withNul = "<reportes>" + entry + std::string(1, '\0') + entry + "</reportes>";
    // The length is given explicitly so that the text goes past the NUL: 10 characters of opening
    // tag, 1 NUL and 11 of closing tag make 22.
    const std::string hostile[] = {withNul, std::string("<reportes>\0</reportes>", 22),
                                   nestedXml("<reportes>", "reportes", 60000)};
    for (const std::string& xml : hostile) {
        std::string console;
        EXPECT_FALSE(validate(xml, console));
        EXPECT_EQ(console, "Mensaje de error al parsear reportes: error 1\n");
    }
}

TEST_F(ReportingOptionsParserTest, StoredReplyDecodesAndDebugCopyOnlyWithTheMarker) {
    store(kCatalogue);
    {
        // First pass, without the marker: reading and parsing both stay silent and leave no copy
        // behind.
        ReportingOptionsParser parser(dir.path());
        testing::internal::CaptureStdout();
        const std::string text = parser.readCatalogueFile();
        const size_t entries = parser.parseXml().size();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(text, kCatalogue);
        EXPECT_EQ(entries, 3u);
        EXPECT_FALSE(Util::fileExists(dir.file("debug_reports.xml")));
    }

    ASSERT_TRUE(Util::writeFile(dir.file("DEBUG_OSTRUM"), ""));
    // A copy already in place must be replaced, not extended, so the content compared at the end
    // is exactly the catalogue.
    ASSERT_TRUE(Util::writeFile(dir.file("debug_reports.xml"), "an older copy, longer than it"));
    ReportingOptionsParser parser(dir.path());
    // Here readCatalogueFile alone is called, so the message is expected once.
    testing::internal::CaptureStdout();
    const std::string text = parser.readCatalogueFile();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Escribiendo debug_reports.xml\n");
    EXPECT_EQ(text, kCatalogue);
    std::string copy;
    ASSERT_TRUE(Util::readFile(dir.file("debug_reports.xml"), copy));
    EXPECT_EQ(copy, kCatalogue);
}

TEST(ReportingOptionTest, DefaultIsEmptyAndReadableDateNeedsSixDigits) {
    const ReportingOption none;
    // The joined text is empty just when the five parts are, so one comparison covers them.
    EXPECT_EQ(none.getModuleId() + none.getModuleName() + none.getPeriodId() +
                  none.getPeriodDate() + none.getPeriodDescription(),
              "");
    // A slash appears for exactly six characters that are digits. 2015-6 and 2015a6 have the
    // length but not the digits, and 20156 is one short.
    const struct {
        const char* stored;
        const char* shown;
    } dates[] = {{"201506", "2015/06"}, {"20150630", "20150630"}, {"2015-6", "2015-6"},
                 {"2015a6", "2015a6"},  {"20156", "20156"},       {"", ""}};
    for (const auto& date : dates) {
        EXPECT_EQ(ReportingOption("1", "M", "7", date.stored, "d").getReadablePeriodDate(),
                  date.shown)
            << date.stored;
    }
}

TEST(ReportingOptionTest, ModulesAreFilteredCountedAndPicked) {
    // Module 1 appears twice with another module in between, and the last two ids differ in case
    // alone.
    const std::vector<ReportingOption> options = {
        ReportingOption("1", "A", "10", "201501", "enero"),
        ReportingOption("2", "B", "20", "201502", "febrero"),
        ReportingOption("1", "A", "11", "201503", "marzo"),
        ReportingOption("a", "C", "30", "201504", "abril"),
        ReportingOption("A", "D", "40", "201505", "mayo"),
    };
    // Filtering keeps the order of the list, so the period 10 stays ahead of 11; an unknown module
    // gives an empty list.
    const std::vector<ReportingOption> first = filterReportingOptions(options, "1");
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].getPeriodId(), "10");
    EXPECT_EQ(first[1].getPeriodId(), "11");
    EXPECT_TRUE(filterReportingOptions(options, "9").empty());
    EXPECT_EQ(countReportingOptions(options, "1"), 2u);
    EXPECT_EQ(countReportingOptions(options, "A"), 1u);
    EXPECT_EQ(countReportingOptions(options, "9"), 0u);
    // Ids differing in case are different modules.
    EXPECT_EQ(countReportModules(options), 4u);
    // Repeated ids standing side by side also count once, whatever their other values.
    EXPECT_EQ(countReportModules({ReportingOption("1", "", "", "", ""),
                                  ReportingOption("1", "", "", "", ""),
                                  ReportingOption("2", "", "", "", "")}),
              2u);
    EXPECT_EQ(countReportModules({}), 0u);
    // The first module is the one of the first entry in list order, with an empty id when there
    // are no entries.
    EXPECT_EQ(firstReportModuleId(options), "1");
    EXPECT_EQ(firstReportModuleId({}), "");
}

}  // namespace
