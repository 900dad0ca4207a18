// One whole validation in this process: a rules document stored as the
// server's reply under a fresh start folder, data files in its folder
// ("carpeta" unless named), the tree read by the rules reader and validated
// as the worker does. For tests that need the result trees the engine really builds.
// Schema checks need XercesEnvironment.h registered by the test program.

#ifndef TARNEL_TESTS_COMMON_ENGINERUN_H
#define TARNEL_TESTS_COMMON_ENGINERUN_H

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem.hpp>

#include "FileSetValidator.h"
#include "IniFile.h"
#include "PartialValidationOptions.h"
#include "StoredReply.h"
#include "TempDir.h"
#include "Util.h"
#include "Validator.h"
#include "ValidatorParser.h"

class EngineRun {
public:
    using Changes = std::vector<std::pair<std::string, std::string>>;

    explicit EngineRun(const std::string& rulesXml, const std::string& folderName = "carpeta")
        : rules(rulesXml), folderName(folderName) {
        boost::filesystem::create_directories(root.file("data"));
        boost::filesystem::create_directories(folder());
    }

    // The example rules of tests/data/rules/completo.xml with every
    // occurrence of each `first` replaced by its `second`, in order.
    static std::string exampleRules(const Changes& changes = {}) {
        std::string xml;
        Util::readFile(std::string(TARNEL_TEST_DATA) + "/rules/completo.xml", xml);
        for (const auto& change : changes) Util::replaceAll(xml, change.first, change.second);
        return xml;
    }

    // Writes a data file of the folder.
    void write(const std::string& name, const std::string& content) {
        root.write(folderName + "/" + name, content);
    }
    // Takes a data file out of the folder, if it is there.
    void remove(const std::string& name) {
        boost::filesystem::remove(root.file(folderName + "/" + name));
    }

    // Reads the rules and validates the folder; `errorLimit` ERROR findings
    // stop a file (0: never). The tree, or null after a failed expectation.
    // The console output of the run is kept in output().
    FileSetValidator* run(const PartialValidationOptions& options = PartialValidationOptions(),
                          int32_t errorLimit = 0) {
        FileSetValidator* fileSet = read(options, errorLimit);
        if (fileSet == nullptr) return nullptr;
        testing::internal::CaptureStdout();
        validator->validate(nullptr);
        console += testing::internal::GetCapturedStdout();
        return fileSet;
    }

    // Only reads the rules: a tree that no run has processed.
    FileSetValidator* read(const PartialValidationOptions& options = PartialValidationOptions(),
                           int32_t errorLimit = 0) {
        storeReply(root.file("data/vinfo"), rules);
        testing::internal::CaptureStdout();
        IniFile settings;
        ValidatorParser parser(root.path());
        validator.reset(
            parser.parse(settings, folder(), false, errorLimit, options, root.file("tmp")));
        console = testing::internal::GetCapturedStdout();
        const bool read = validator && validator->getFileSetValidator() != nullptr &&
                          !validator->hasLoadError();
        EXPECT_TRUE(read) << (validator ? validator->getLoadError() : std::string("sin reglas"));
        if (!read) return nullptr;
        validator->getFileSetValidator()->setErrorsCsvPath(root.file("data/errores.csv"));
        return validator->getFileSetValidator();
    }

    std::string folder() const { return root.file(folderName); }
    const std::string& output() const { return console; }
    // The whole tree of the last read, or null.
    Validator* tree() const { return validator.get(); }

private:
    TempDir root{"tarnel-run"};
    std::string rules;
    std::string folderName;
    std::unique_ptr<Validator> validator;
    std::string console;
};

#endif
