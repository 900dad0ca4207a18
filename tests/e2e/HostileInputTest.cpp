// Data files that are damaged or hostile: binary bytes, a 10 MB line, no line
// end at the end, NUL bytes and mixed line ends. Each folder goes through the
// command-line driver against the complete example rules; the run must end
// normally and report exactly the rows at fault, never crash or stay silent.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem.hpp>

#include "ProgramRun.h"
#include "TempDir.h"
#include "Util.h"

namespace fs = boost::filesystem;

namespace {

const std::string kRules = std::string(TARNEL_TEST_DATA) + "/rules/completo.xml";
const char* const kSucursales = "1;Centro;13\n2;Norte;2\n";

using Finding = std::pair<std::string, int>;  // type, line

// Runs the driver in `workDir`; its exit code, -1 when it did not exit.
int runDriver(const fs::path& workDir, const fs::path& dataDir, std::string& output) {
    const ProgramRun run = runProgramIn(
        workDir.string(), {RUN_VALIDATION, "--max-errors", "0", kRules, dataDir.string()});
    output = run.output;
    return run.exitCode;
}

// The records of a CSV text whose fields are all quoted ("" inside a field
// is a quote); a record ends at a line end outside quotes. Values of the
// hostile files (CR, LF, NUL, binary bytes) may stand inside fields.
std::vector<std::vector<std::string>> readCsv(const std::string& text) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            record.push_back(field);
            field.clear();
        } else if (c == '\n') {
            record.push_back(field);
            field.clear();
            records.push_back(record);
            record.clear();
        } else if (c != '\r') {
            field += c;
        }
    }
    if (!field.empty() || !record.empty()) {
        record.push_back(field);
        records.push_back(record);
    }
    return records;
}

// The row findings of afiliados.txt from the checks of one row.
std::set<Finding> rowFindings(const fs::path& workDir) {
    static const std::set<std::string> kRowTypes = {
        "NUMERO_DE_CAMPOS", "TIPO_DE_DATO", "LONGITUD_CAMPO", "ESPACIOS_EN_BLANCO_SUPERFLUOS",
        "REGLA"};
    std::string text;
    EXPECT_TRUE(Util::readFile((workDir / "data" / "errores.csv").string(), text));
    std::set<Finding> found;
    for (const auto& r : readCsv(text)) {
        if (r.size() < 9 || r[3] != "afiliados.txt" || kRowTypes.count(r[2]) == 0) continue;
        found.insert({r[2], std::atoi(r[4].c_str())});
    }
    return found;
}

// A literal with its NUL bytes.
template <size_t N>
std::string bytes(const char (&text)[N]) {
    return std::string(text, N - 1);
}

struct HostileCase {
    const char* name;
    std::string afiliados;
    std::set<Finding> expected;
};

std::vector<HostileCase> hostileCases() {
    const std::string tenMegabytes(10 * 1024 * 1024, 'A');
    return {
        {"binary bytes",
         "12345678-5;Ana;1;20240105;100\n"
         "\x01\xff\xfe\x80;\xc3\x28\xa0;1;20240105;100\n"
         "\x1b\x7f\xff\x9f\n",
         {{"REGLA", 2}, {"NUMERO_DE_CAMPOS", 3}}},
        {"10 MB lines",
         "12345678-5;" + tenMegabytes + ";1;20240105;100\n" + tenMegabytes + "\n" +
             "7654321-6;Pedro;2;2024010;7\n",
         {{"LONGITUD_CAMPO", 1}, {"NUMERO_DE_CAMPOS", 2}, {"TIPO_DE_DATO", 3}}},
        {"no line end at the end",
         "12345678-5;Ana;1;20240105;100\n7654321-6;Pedro;2;2024010;7",
         {{"TIPO_DE_DATO", 2}}},
        {"a single line without its end", "7654321-6;Pedro;2;20240101", {{"NUMERO_DE_CAMPOS", 1}}},
        {"NUL bytes",
         bytes("12345678-5;Ana;1;20240105;1\0" "0\n"
               "\0\0\0\0\n"
               "7654321-6;Pe\0dro;2;2024010;7\n"),
         {{"TIPO_DE_DATO", 1}, {"NUMERO_DE_CAMPOS", 2}, {"TIPO_DE_DATO", 3}}},
        {"mixed line ends",
         "12345678-5;Ana;1;20240105;100\r\n"
         "11111111-1;Luis;1;20240110;50\n"
         "7654321-6;Pedro;2;2024010;7\r\n"
         "9876543-3;Rosa;1;20240101;5\r7654321-6;Pedro;2;20240101;5\n"
         "22222222-2;Marta;1;20240101;9\r\n",
         {{"TIPO_DE_DATO", 3}, {"NUMERO_DE_CAMPOS", 4}}},
    };
}

class HostileInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir / "work" / "data");
        fs::create_directories(dir / "datos");
    }

    TempDir tmp{"tarnel-hostile"};
    fs::path dir{tmp.path()};
};

TEST_F(HostileInputTest, DamagedFilesAreValidatedWithFindings) {
    for (const HostileCase& c : hostileCases()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Util::writeFile((dir / "datos" / "afiliados.txt").string(), c.afiliados));
        ASSERT_TRUE(Util::writeFile((dir / "datos" / "sucursales.txt").string(), kSucursales));
        fs::remove(dir / "work" / "data" / "errores.csv");

        std::string output;
        ASSERT_EQ(runDriver(dir / "work", dir / "datos", output), 0) << output.substr(0, 4000);
        EXPECT_EQ(rowFindings(dir / "work"), c.expected);
    }
}

}  // namespace
