// The summary XML and the info file of a submission: a tree read from the
// example rules and run over a folder written here gives the expected files
// byte for byte; a run without found files, or without references, gives
// the short forms; paths are built as the server expects; a folder that
// cannot be written and a full disk give 1.

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FileSetValidator.h"
#include "IniFile.h"
#include "PartialValidationOptions.h"
#include "StoredReply.h"
#include "TempDir.h"
#include "UserNameSource.h"
#include "Util.h"
#include "ValidationOutput.h"
#include "Validator.h"
#include "ValidatorParser.h"

namespace {

class FixedUser : public UserNameSource {
public:
    std::string getUserName() const override { return "usuario.prueba"; }
};

std::string readAll(const std::string& path) {
    std::string text;
    Util::readFile(path, text);
    return text;
}

std::string today(const char* pattern) {
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    return Util::formatTime(local, pattern);
}

// The example rules with a value that needs escaping and a third reference
// without destinations, whose origin has two fields.
std::string exampleRules() {
    std::string rules = readAll(std::string(TARNEL_TEST_DATA) + "/rules/completo.xml");
    Util::replaceAll(rules, "id_plazo=\"345\"", "id_plazo=\"345&amp;&lt;B\"");
    Util::replaceAll(rules, "</referencias>",
                     "<referencia ayuda=\"sin destino\" condicion_origen=\"#3 &gt; 5\" "
                     "condicion_cumplimiento=\"IGUALDAD\"><origen cod_archivo_origen=\"AFI\">"
                     "<campo>1</campo><campo>3</campo></origen><destino/></referencia>"
                     "</referencias>");
    return rules;
}

std::string withoutReferences(std::string rules) {
    const size_t start = rules.find("<referencias>");
    const size_t end = rules.find("</referencias>");
    return rules.erase(start, end + std::string("</referencias>").size() - start);
}

class ValidationSummaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.file("data"));
        std::filesystem::create_directories(folder);
    }

    // `rules` read as the stored reply and run over `folder`; the run's
    // console is kept quiet.
    std::unique_ptr<Validator> run(const std::string& rules) {
        EXPECT_TRUE(storeReply(dir.file("data/vinfo"), rules));
        IniFile settings;
        ValidatorParser parser(dir.path());
        testing::internal::CaptureStdout();
        std::unique_ptr<Validator> validator(parser.parse(
            settings, folder, false, 0, PartialValidationOptions(), dir.file("tmp")));
        if (validator && validator->getFileSetValidator() != nullptr) {
            validator->getFileSetValidator()->setErrorsCsvPath(dir.file("data/errores.csv"));
            validator->validate(nullptr);
        }
        testing::internal::GetCapturedStdout();
        return validator;
    }

    // AFI: one name missing of three (66.67 listed), one branch unknown,
    // one row for the reference without destinations. SUC: one name missing
    // of 10,000 (99.99 listed, the other fields at 100.00 not), its one
    // selected reference row correct (not listed).
    void writeExampleFolder() {
        dir.write("carpeta/afiliados.txt",
                  "11111111-1;Ana;1;20240701;100\n"
                  "22222222-2;;2;20240702;5\n"
                  "12345678-5;Eva;9;20240703;7\n");
        std::ostringstream sucursales;
        sucursales << "1;Centro;13\n2;;5\n";
        for (int i = 2; i < 10000; ++i) sucursales << "12;Sur;3\n";
        dir.write("carpeta/sucursales.txt", sucursales.str());
    }

    // The info file as written, its "fecha_info" line replaced by `stamp`.
    static std::string infoWithStamp(const std::string& text, std::string& stamp) {
        const std::string key = "fecha_info=";
        const size_t at = text.find(key);
        if (at == std::string::npos) return text;
        const size_t end = text.find("\r\n", at);
        stamp = text.substr(at + key.size(), end - at - key.size());
        return text.substr(0, at) + key + "STAMP" + text.substr(end);
    }

    // writeInfoFile with its console line kept in `console`.
    int writeInfo(const Validator& validator, const std::string& into, std::string& path,
                  std::string* console = nullptr) {
        testing::internal::CaptureStdout();
        const int result = ValidationOutput().writeInfoFile(into, user, validator, path);
        const std::string printed = testing::internal::GetCapturedStdout();
        if (console != nullptr) *console = printed;
        return result;
    }

    TempDir dir{"tarnel-summary"};
    std::string folder = dir.file("carpeta");
    FixedUser user;
};

TEST_F(ValidationSummaryTest, SummaryOfARunMatchesTheExpectedFile) {
    writeExampleFolder();
    std::unique_ptr<Validator> validator = run(exampleRules());
    ASSERT_TRUE(validator && validator->getFileSetValidator());
    ASSERT_FALSE(validator->hasLoadError()) << validator->getLoadError();

    ValidationOutput output;
    std::string path;
    const std::string before = today("%Y-%m-%d");
    ASSERT_EQ(output.writeValidationOutXml(*validator, folder + "/", path), 0);
    const std::string after = today("%Y-%m-%d");
    EXPECT_EQ(path, folder + "/validation_out.xml");

    const std::string expected =
        readAll(std::string(TARNEL_TEST_DATA) + "/output/validation_out.xml");
    ASSERT_NE(expected.find("FECHA_ENVIO"), std::string::npos);
    const std::string written = readAll(path);
    // The day may turn during the call.
    if (written != Util::replaceAllCopy(expected, "FECHA_ENVIO", after)) {
        EXPECT_EQ(written, Util::replaceAllCopy(expected, "FECHA_ENVIO", before));
    }
}

TEST_F(ValidationSummaryTest, InfoFileOfARun) {
    writeExampleFolder();
    std::unique_ptr<Validator> validator = run(exampleRules());
    ASSERT_TRUE(validator && validator->getFileSetValidator());

    ValidationOutput output;
    std::string path;
    std::string console;
    ASSERT_EQ(writeInfo(*validator, folder, path, &console), 0);
    EXPECT_EQ(path, folder + "/info");

    // Lines weighted: 30,013 of 30,015 present; checks unweighted: the mean
    // of eight percentages. References 2/3, 1/1 and 0/1.
    std::string stamp;
    EXPECT_EQ(infoWithStamp(readAll(path), stamp),
              "login=usuario.prueba\r\n"
              "porcentaje_obligatorio_global=99.9933\r\n"
              "promedio_porcentajes_obligatorios=95.8321\r\n"
              "numero_referencias_correctas=3/5\r\n"
              "estado_plazo=activo\r\n"
              "fecha_info=STAMP\r\n");
    ASSERT_EQ(stamp.size(), 19u);
    EXPECT_EQ(stamp[10], 'T');
    std::tm parsed{};
    EXPECT_NE(strptime(stamp.c_str(), "%Y-%m-%dT%H:%M:%S", &parsed), nullptr) << stamp;
    EXPECT_EQ(console, "fecha es " + stamp + "\n");
}

TEST_F(ValidationSummaryTest, NoFoundFileAndNoReferencesGiveTheShortForms) {
    std::unique_ptr<Validator> validator = run(withoutReferences(exampleRules()));
    ASSERT_TRUE(validator && validator->getFileSetValidator());

    ValidationOutput output;
    std::string path;
    ASSERT_EQ(output.writeValidationOutXml(*validator, folder, path), 0);
    const std::string written = readAll(path);
    const std::string date = written.substr(written.find("fecha_envio=\"") + 13, 10);
    EXPECT_EQ(written,
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
              "<validaciones id_plazo=\"345&amp;&lt;B\" id_ccaf=\"10\" fecha_envio=\"" +
                  date + "\">\r\n</validaciones>\r\n");
    std::tm parsed{};
    EXPECT_NE(strptime(date.c_str(), "%Y-%m-%d", &parsed), nullptr) << date;

    // Averages over nothing are 0.
    ASSERT_EQ(writeInfo(*validator, folder, path), 0);
    std::string stamp;
    EXPECT_EQ(infoWithStamp(readAll(path), stamp),
              "login=usuario.prueba\r\n"
              "porcentaje_obligatorio_global=0\r\n"
              "promedio_porcentajes_obligatorios=0\r\n"
              "numero_referencias_correctas=0/0\r\n"
              "estado_plazo=activo\r\n"
              "fecha_info=STAMP\r\n");
}

TEST_F(ValidationSummaryTest, PathsJoinWithOneSlash) {
    // Under a folder that does not exist: the path is set although nothing
    // can be opened.
    const std::string base = dir.file("falta");
    const struct {
        std::string folder;
        std::string expected;
    } cases[] = {
        {base + "\\C:\\datos\\data", base + "/C:/datos/data/"},
        {base + "/datos/", base + "/datos/"},
        {base + "\\datos\\", base + "/datos/"},
        {base + "/C:", base + "/C:"},
    };
    const Validator empty;
    ValidationOutput output;
    for (const auto& c : cases) {
        std::string path;
        EXPECT_EQ(output.writeValidationOutXml(empty, c.folder, path), 1);
        EXPECT_EQ(path, c.expected + "validation_out.xml");
        EXPECT_EQ(writeInfo(empty, c.folder, path), 1);
        EXPECT_EQ(path, c.expected + "info");
    }
    EXPECT_FALSE(Util::fileExists(base));
}

TEST_F(ValidationSummaryTest, UnwritableFolderAndFullDiskGiveOne) {
    std::unique_ptr<Validator> validator = run(exampleRules());
    ASSERT_TRUE(validator && validator->getFileSetValidator());
    ValidationOutput output;
    std::string path;

    // A regular file where the folder should be stops even root.
    const std::string notAFolder = dir.write("no-carpeta", "x");
    EXPECT_EQ(output.writeValidationOutXml(*validator, notAFolder, path), 1);
    EXPECT_EQ(path, notAFolder + "/validation_out.xml");
    EXPECT_EQ(writeInfo(*validator, notAFolder, path), 1);
    EXPECT_EQ(path, notAFolder + "/info");

    // Both files open, but no byte of them can be written.
    std::filesystem::create_symlink("/dev/full", dir.file("carpeta/validation_out.xml"));
    std::filesystem::create_symlink("/dev/full", dir.file("carpeta/info"));
    EXPECT_EQ(output.writeValidationOutXml(*validator, folder, path), 1);
    EXPECT_EQ(writeInfo(*validator, folder, path), 1);
}

}  // namespace
