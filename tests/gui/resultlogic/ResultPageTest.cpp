// Page titles and the tab-label pictures of a file's result notebook,
// decided on trees from real runs of the example rules.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineRun.h"
#include "ExampleFolders.h"
#include "FileValidator.h"
#include "ResultPage.h"
#include "ValRule.h"

namespace {

// The picture of each page, in page order.
std::vector<std::string> pictures(const FileSetValidator& fileSet, const std::string& code) {
    std::vector<std::string> images;
    for (int page = 0; page < ResultPage::kCount; ++page) {
        const ResultPage::Flags flags = ResultPage::flags(fileSet, code, page);
        images.push_back(ResultPage::image(flags.blocked, flags.bad, flags.warn));
    }
    return images;
}

const std::string kGood = "glade/good.png";
const std::string kBad = "glade/bad.png";
const std::string kWarn = "glade/warn.png";
const std::string kBlock = "glade/block.png";

// Only references selected.
const PartialValidationOptions kReferencesOnly(true, false, false, false, true, false);

TEST(ResultPageTest, TitlesAndPicturePrecedence) {
    EXPECT_EQ(ResultPage::title(0), "Formato");
    EXPECT_EQ(ResultPage::title(1), "Reglas");
    EXPECT_EQ(ResultPage::title(2), "Referencias");
    EXPECT_EQ(ResultPage::title(3), "Porcentajes requeridos");
    EXPECT_EQ(ResultPage::title(4), "");
    const struct {
        bool blocked, bad, warn;
        const std::string& image;
    } cases[] = {
        {true, true, true, kBad},      {false, true, false, kBad},  {true, false, true, kBlock},
        {true, false, false, kBlock},  {false, false, true, kWarn}, {false, false, false, kGood},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ResultPage::image(c.blocked, c.bad, c.warn), c.image)
            << c.blocked << c.bad << c.warn;
    }
}

TEST(ResultPageTest, RequiredMissingFileIsBadOnEveryPageEvenWhenLeftOut) {
    EngineRun run(EngineRun::exampleRules());
    FileSetValidator* fileSet =
        example::runExample(run, nullptr, example::kSucursales, kReferencesOnly);
    ASSERT_NE(fileSet, nullptr);
    EXPECT_EQ(pictures(*fileSet, "AFI"), std::vector<std::string>(4, kBad));
    const ResultPage::Flags format = ResultPage::flags(*fileSet, "AFI", ResultPage::kFormat);
    EXPECT_TRUE(format.blocked && format.bad && format.warn);
}

TEST(ResultPageTest, OptionalMissingFileWarnsWhereSelectedAndIsBlockedElsewhere) {
    EngineRun run(EngineRun::exampleRules());
    FileSetValidator* fileSet =
        example::runExample(run, example::kAfiliados, nullptr, kReferencesOnly);
    ASSERT_NE(fileSet, nullptr);
    EXPECT_EQ(pictures(*fileSet, "SUC"), (std::vector<std::string>{kBlock, kBlock, kWarn, kBlock}));
    // The same file in a full run warns everywhere.
    FileSetValidator* full = run.run();
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(pictures(*full, "SUC"), std::vector<std::string>(4, kWarn));
}

TEST(ResultPageTest, FoundFilesShowTheirKindsOfFindings) {
    EngineRun run(EngineRun::exampleRules());
    FileSetValidator* fileSet = example::runExample(run, example::kAfiliados);
    ASSERT_NE(fileSet, nullptr);
    EXPECT_EQ(pictures(*fileSet, "AFI"), std::vector<std::string>(4, kGood));

    // A warning on a rule: only "Reglas" warns.
    ValRule* rule = fileSet->findFileValidator("AFI")->getRuleValidators().at(0);
    fileSet->getResultHandler().addResult(rule, ADVERTENCIA, CAMPO, REGLA, "Aviso");
    EXPECT_EQ(pictures(*fileSet, "AFI"), (std::vector<std::string>{kGood, kWarn, kGood, kGood}));

    // Rule faults make the rules bad, the percentage of NOMBRE fails, and
    // the references, skipped with a non-blocking notice, warn.
    fileSet = example::runExample(run, example::kRuleFaults);
    ASSERT_NE(fileSet, nullptr);
    EXPECT_EQ(pictures(*fileSet, "AFI"), (std::vector<std::string>{kGood, kBad, kWarn, kBad}));

    // A blocking reference fault is bad on the origin; a non-blocking one
    // warns on its origin.
    fileSet = example::runExample(run, example::kReferenceAfiliados,
                                  example::kReferenceSucursales);
    ASSERT_NE(fileSet, nullptr);
    EXPECT_EQ(pictures(*fileSet, "AFI"), (std::vector<std::string>{kGood, kGood, kBad, kGood}));
    EXPECT_EQ(pictures(*fileSet, "SUC"), (std::vector<std::string>{kGood, kGood, kWarn, kGood}));
}

TEST(ResultPageTest, UnprocessedOrUnknownFileIsBadEverywhere) {
    EngineRun run(EngineRun::exampleRules());
    FileSetValidator* fileSet = run.read();
    ASSERT_NE(fileSet, nullptr);
    EXPECT_EQ(pictures(*fileSet, "SUC"), std::vector<std::string>(4, kBad));
    EXPECT_EQ(pictures(*fileSet, "XYZ"), std::vector<std::string>(4, kBad));
}

}  // namespace
