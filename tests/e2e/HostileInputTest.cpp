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

#include "HostileFiles.h"
#include "ProgramRun.h"
#include "TempDir.h"
#include "Util.h"

namespace fs = boost::filesystem;

namespace {

const std::string kRules = std::string(TARNEL_TEST_DATA) + "/rules/completo.xml";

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
