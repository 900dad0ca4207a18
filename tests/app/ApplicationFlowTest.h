// What the tests of the application's flow after the login share: the
// example rules (tests/data/rules/completo.xml) with changes, a folder of
// data files for them, a fake GUI that tells whether the validation was
// saved when its results were asked for, and a fixture with an application
// over the test server that can log in and run a validation.

#ifndef TARNEL_TESTS_APP_APPLICATIONFLOWTEST_H
#define TARNEL_TESTS_APP_APPLICATIONFLOWTEST_H

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Application.h"
#include "PartialValidationOptions.h"
#include "StoredReply.h"
#include "TempDir.h"
#include "Util.h"
#include "ValidationOutput.h"
#include "Validator.h"

// The example rules with each text `from` replaced by `to`.
inline std::string exampleRules(
    const std::vector<std::pair<std::string, std::string>>& changes = {}) {
    std::string rules;
    Util::readFile(std::string(TARNEL_TEST_DATA) + "/rules/completo.xml", rules);
    for (const auto& [from, to] : changes) Util::replaceAll(rules, from, to);
    return rules;
}

// A folder of data files for the example rules: three members, one with a
// negative amount, and two branches.
class ExampleFolder {
public:
    ExampleFolder() {
        dir.write("afiliados.txt",
                  "12345678-5;Juan Perez;1;20240701;100\r\n"
                  "11111111-1;Ana Soto;1;20240702;200\r\n"
                  "22222222-2;Luis Rojas;2;20240703;-5\r\n");
        dir.write("sucursales.txt", "1;Centro;13\r\n2;Norte;20\r\n");
    }
    const std::string& path() const { return dir.path(); }
    std::string file(const std::string& name) const { return dir.file(name); }
    void write(const std::string& name, const std::string& content) const {
        dir.write(name, content);
    }

private:
    TempDir dir{"tarnel-folder"};
};

// Knows, when asked for the results, whether the validation was saved.
class RecordingGui : public FakeGui {
public:
    bool savedBeforeResults = false;
    Validator* resultsShown = nullptr;
    void showValidationResults(Validator* validator) override {
        savedBeforeResults = std::filesystem::exists(ValidationOutput::savedValidatorPath());
        resultsShown = validator;
        FakeGui::showValidationResults(validator);
    }
};

class ApplicationFlowTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        std::error_code ignored;
        std::filesystem::remove(server.stateFile("catalogo.xml"), ignored);
        std::filesystem::remove(server.stateFile("validaciones.xml"), ignored);
        writeSettings();
    }

    std::unique_ptr<Application> makeApplication() {
        auto app = std::make_unique<Application>([this] {
            auto fake = std::make_unique<RecordingGui>();
            gui = fake.get();
            return fake;
        });
        EXPECT_EQ(0, app->init());
        return app;
    }
    // A good login, up to the end of its version check; the calls so far
    // forgotten.
    std::unique_ptr<Application> loggedIn() {
        auto app = makeApplication();
        app->login("usuario", "clave123");
        EXPECT_TRUE(pumpMainLoopUntil([&] {
            return !gui->calls.empty() &&
                   gui->calls.back() == "showLogin|Verificando versión...|usuario|0";
        }));
        // These settings name no version address: the check ends at once in
        // its failure, and the tests go on from there by hand.
        EXPECT_TRUE(pumpMainLoopUntil([&] {
            return gui->calls.back().rfind("showLogin|Error al establecer", 0) == 0;
        }));
        gui->calls.clear();
        return app;
    }
    // Runs a validation of `folder` with the stored rules to its results;
    // the calls so far forgotten.
    void validate(Application& app, const std::string& folder) {
        testing::internal::CaptureStdout();
        app.startValidation(folder, 50, false, PartialValidationOptions());
        EXPECT_TRUE(waitForCall("showValidationResults", 30));
        testing::internal::GetCapturedStdout();
        gui->calls.clear();
    }

    // What the server sends for the login and the rules request.
    void serveCatalogue(const std::string& xml) const {
        ASSERT_TRUE(Util::writeFile(server.stateFile("catalogo.xml"), xml));
    }
    void serveRules(const std::string& xml) const {
        ASSERT_TRUE(Util::writeFile(server.stateFile("validaciones.xml"), xml));
    }
    // The catalogue and the rules as the login and the download store them.
    static void storeCatalogue(const std::string& xml) {
        std::filesystem::create_directories(dataDir());
        ASSERT_TRUE(storeReply(dataFile("rinfo"), xml));
    }
    static void storeRules(const std::string& xml) {
        std::filesystem::create_directories(dataDir());
        ASSERT_TRUE(storeReply(dataFile("vinfo"), xml));
    }
    // Pumps until the GUI got a call named `name`.
    bool waitForCall(const std::string& name, double seconds = 15) {
        return pumpMainLoopUntil([&] { return !gui->callsTo(name).empty(); }, seconds);
    }

    RecordingGui* gui = nullptr;
};

#endif
