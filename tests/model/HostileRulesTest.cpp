// Stored rules replies that are damaged in ways a bad transfer or a hostile
// server produces: the reader must answer (the document is unreadable), not
// hang or crash. A watchdog turns a hang into a failed test program.

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>

#include <boost/filesystem.hpp>

#include "IniFile.h"
#include "StoredReply.h"
#include "TempDir.h"
#include "Util.h"
#include "Validator.h"
#include "ValidatorParser.h"

namespace fs = boost::filesystem;

namespace {

class HostileRulesTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir / "data"); }

    void store(const std::string& xml) {
        ASSERT_TRUE(storeReply((dir / "data" / "vinfo").string(), xml));
    }

    TempDir tmp{"tarnel-hostile-rules"};
    fs::path dir{tmp.path()};
};

std::string withNul(const std::string& before, const std::string& after) {
    return before + std::string(1, '\0') + after;
}

TEST_F(HostileRulesTest, NulBytesInTheDocumentAreReportedNotHung) {
    std::string complete;
    ASSERT_TRUE(Util::readFile(std::string(TARNEL_TEST_DATA) + "/rules/completo.xml", complete));
    const size_t cut = complete.find("<separador>");
    ASSERT_NE(cut, std::string::npos);

    struct Case {
        const char* name;
        std::string xml;
    };
    const Case cases[] = {
        {"inside an element's text", withNul("<validaciones a=\"1\"><archivo>x", "y</archivo></validaciones>")},
        {"right after the root's start tag", withNul("<validaciones a=\"1\">", "</validaciones>")},
        {"at the end of an unclosed root", withNul("<validaciones a=\"1\">", "")},
        {"in the middle of the complete document",
         withNul(complete.substr(0, cut + 11), complete.substr(cut + 11))},
    };
    IniFile settings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store(c.xml);
        ValidatorParser parser(dir.string());
        alarm(60);  // a reader stuck on the input ends the test program
        const bool readable = parser.checkValidationsFile();
        testing::internal::CaptureStdout();
        std::unique_ptr<Validator> validator(
            parser.parse(settings, "", false, 50, PartialValidationOptions(), ""));
        const std::string console = testing::internal::GetCapturedStdout();
        alarm(0);
        EXPECT_FALSE(readable);
        EXPECT_EQ(validator, nullptr);
        EXPECT_NE(console.find("Error al abrir xml"), std::string::npos) << console;
    }
}

}  // namespace
