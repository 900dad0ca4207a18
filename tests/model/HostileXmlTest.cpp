// A rules reply nested far deeper than any real one (TinyXML would exhaust
// the stack reading it) is an unreadable reply, not a crash.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "IniFile.h"
#include "StoredReply.h"
#include "NestedXml.h"
#include "TempDir.h"
#include "Validator.h"
#include "ValidatorParser.h"

namespace {

std::string rulesNested(size_t levels) {
    return nestedXml("<validaciones a=\"1\">", "validaciones", levels);
}

TEST(HostileXmlTest, DeeplyNestedReplyIsRefusedAsUnreadable) {
    TempDir dir{"tarnel-hostile-xml"};
    ASSERT_TRUE(std::filesystem::create_directory(dir.file("data")));
    IniFile settings;

    ASSERT_TRUE(storeReply(dir.file("data/vinfo"), rulesNested(900)));
    EXPECT_TRUE(ValidatorParser(dir.path()).checkValidationsFile());

    ASSERT_TRUE(storeReply(dir.file("data/vinfo"), rulesNested(60000)));
    ValidatorParser parser(dir.path());
    EXPECT_FALSE(parser.checkValidationsFile());
    testing::internal::CaptureStdout();
    std::unique_ptr<Validator> validator(
        parser.parse(settings, "", false, 50, PartialValidationOptions(), ""));
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(validator, nullptr);
    EXPECT_NE(console.find("Error al abrir xml"), std::string::npos) << console;
}

}  // namespace
