// The run's held copies of the data files against reading them as streams:
// the same rules over the same folder, once with every file read as a
// stream (--read-budget 0) and once with the files held and checked on
// several threads, in large and in tiny chunks, must leave the same
// errores.csv bytes, the same console and the same saved validation (but
// for the time of the run), whatever the error limit; and a run inside
// this process posts the same progress, texts and fractions, in the same
// order.

#include <glib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "DataFileStore.h"
#include "FileSetValidator.h"
#include "HostileFiles.h"
#include "IniFile.h"
#include "ProgramRun.h"
#include "StoredReply.h"
#include "TempDir.h"
#include "Util.h"
#include "ValidationOutput.h"
#include "ValidationProgressTarget.h"
#include "ValidationStatus.h"
#include "Validator.h"
#include "ValidatorParser.h"

namespace fs = boost::filesystem;

namespace {

const std::string kRules = std::string(TARNEL_TEST_DATA) + "/rules/completo.xml";

// What a run leaves that the user or a later session sees.
struct Outcome {
    int exitCode = -1;
    std::string csv;
    std::string console;
    // The saved validation's words, each time of the run as "TIME".
    std::vector<std::string> saved;
};

std::vector<std::string> savedWords(const std::string& path) {
    std::vector<std::string> words;
    Validator loaded;
    if (!ValidationOutput().loadValidatorFrom(path, loaded)) return words;
    const std::string times[] = {std::to_string(loaded.getValidationTime()),
                                 std::to_string(loaded.getFileSetValidator()->getValidationTime())};
    std::string text;
    Util::readFile(path, text);
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        words.push_back(word == times[0] || word == times[1] ? "TIME" : word);
    }
    return words;
}

// Every line but the run's duration.
std::string withoutDuration(const std::string& output) {
    std::istringstream in(output);
    std::string kept;
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, 17, "Tiempo validacion") != 0) kept += line + "\n";
    }
    return kept;
}

struct Reading {
    const char* name;
    std::vector<std::string> options;
};

const Reading kStream = {"as streams", {"--read-budget", "0"}};
const Reading kHeld[] = {
    {"held", {}},
    {"held in tiny chunks", {"--read-chunk", "64", "--threads", "4"}},
    // Only files of up to 100 bytes fit: the rest are streams.
    {"held in part", {"--read-budget", "100", "--read-chunk", "16", "--threads", "3"}},
};

using Progress = std::vector<std::pair<std::string, double>>;

class ProgressRecord : public ValidationProgressTarget {
public:
    void updateValidatingStatus(const std::string& text, double fraction) override {
        progress.emplace_back(text, fraction);
    }
    Progress progress;
};

class ReadingEquivalenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(workDir / "data");
        fs::create_directories(dataDir);
    }

    Outcome run(const std::string& rules, const Reading& reading,
                const std::vector<std::string>& options) {
        const std::string saved = (root / "guardada.txt").string();
        fs::remove(saved);
        fs::remove(workDir / "data" / "errores.csv");
        std::vector<std::string> argv = {RUN_VALIDATION, "--save", saved};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.insert(argv.end(), reading.options.begin(), reading.options.end());
        argv.push_back(rules);
        argv.push_back(dataDir.string());
        const ProgramRun driver = runProgramIn(workDir.string(), argv);
        Outcome outcome;
        outcome.exitCode = driver.exitCode;
        outcome.console = withoutDuration(driver.output);
        Util::readFile((workDir / "data" / "errores.csv").string(), outcome.csv);
        outcome.saved = savedWords(saved);
        return outcome;
    }

    // Runs the folder as streams and in every held reading, with each of
    // the error limits.
    void expectSameRuns(const std::string& rules, const std::vector<std::string>& limits,
                        const std::vector<std::string>& options = {}) {
        for (const std::string& limit : limits) {
            std::vector<std::string> all = {"--max-errors", limit};
            all.insert(all.end(), options.begin(), options.end());
            const Outcome expected = run(rules, kStream, all);
            ASSERT_EQ(0, expected.exitCode) << expected.console.substr(0, 4000);
            ASSERT_FALSE(expected.csv.empty());
            ASSERT_FALSE(expected.saved.empty());
            for (const Reading& reading : kHeld) {
                SCOPED_TRACE(std::string(reading.name) + ", --max-errors " + limit);
                const Outcome got = run(rules, reading, all);
                EXPECT_EQ(expected.exitCode, got.exitCode);
                EXPECT_TRUE(expected.csv == got.csv) << "errores.csv differs";
                EXPECT_EQ(expected.console, got.console);
                EXPECT_TRUE(expected.saved == got.saved) << "the saved validation differs";
            }
        }
    }

    // The rules over the folder inside this process, with `settings`: what
    // it posted and printed.
    std::pair<Progress, std::string> runHere(int32_t errorLimit,
                                             const DataFileStore::Settings& settings) {
        std::string rules;
        EXPECT_TRUE(Util::readFile(kRules, rules));
        EXPECT_TRUE(storeReply((workDir / "data" / "vinfo").string(), rules));
        ValidatorParser parser(workDir.string());
        testing::internal::CaptureStdout();
        std::unique_ptr<Validator> validator(parser.parse(IniFile(), dataDir.string(), false,
                                                          errorLimit, PartialValidationOptions(),
                                                          (workDir / "data" / "tmp").string()));
        std::string console;
        ProgressRecord record;
        if (validator && validator->getFileSetValidator() != nullptr) {
            validator->getFileSetValidator()->setErrorsCsvPath(
                (workDir / "data" / "errores.csv").string());
            validator->getFileSetValidator()->setReadSettings(settings);
            ValidationStatus status(&record);
            validator->validate(&status);
        }
        validator.reset();
        console = testing::internal::GetCapturedStdout();
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        return {record.progress, console};
    }

    void writeData(const std::string& afiliados, const std::string& sucursales) {
        ASSERT_TRUE(Util::writeFile((dataDir / "afiliados.txt").string(), afiliados));
        ASSERT_TRUE(Util::writeFile((dataDir / "sucursales.txt").string(), sucursales));
    }

    TempDir tmp{"tarnel-reading"};
    fs::path root{tmp.path()};
    fs::path workDir{root / "trabajo"};
    fs::path dataDir{root / "datos"};
};

TEST_F(ReadingEquivalenceTest, HostileFilesGiveTheSameRun) {
    for (const HostileCase& c : hostileCases()) {
        SCOPED_TRACE(c.name);
        writeData(c.afiliados, kSucursales);
        expectSameRuns(kRules, {"0", "2"});
    }
}

// Rows for every check after the row checks: keys repeated hundreds of times
// (their line lists cut at 50), NOMBRE empty in a third of the rows,
// sucursales that do not exist, blank lines, CR LF ends and no line end at
// the end.
std::string rowsForEveryCheck() {
    const char* const rows[] = {
        "12345678-5;Ana;1;20240105;100\n", "11111111-1;;9;20240110;50\r\n",
        "7654321-6;Pedro;2;20240101;5\n",  "   \n",
        "22222222-2;;1;20240101;9\n",      "9876543-3;Rosa;7;20240101;5\n",
    };
    std::string text;
    for (int i = 0; i < 1500; ++i) text += rows[i % 6];
    return text + "12345678-5;Ana;2;20240105;1";
}

TEST_F(ReadingEquivalenceTest, FilesThatReachEveryCheckGiveTheSameRun) {
    writeData(rowsForEveryCheck(), "1;Centro;13\n2;Norte;2\n3;Sur;11\n");
    expectSameRuns(kRules, {"0", "40", "1000"});
    // A partial validation checks its rows on the run's thread.
    expectSameRuns(kRules, {"0"}, {"--partial", "rules,references"});
}

// Conditions of the reference that cannot be told: rows whose value the
// condition cannot read, and a condition on a field the file does not have
// (every row is a finding).
TEST_F(ReadingEquivalenceTest, ConditionsThatFailGiveTheSameRun) {
    std::string rules;
    ASSERT_TRUE(Util::readFile(kRules, rules));
    const std::string condition = "condicion_origen=\"#3 &gt; 10\"";
    const size_t at = rules.find(condition);
    ASSERT_NE(std::string::npos, at);
    std::string sucursales;
    for (int i = 1; i <= 300; ++i) {
        sucursales += std::to_string(i) + ";Sucursal;" + (i % 7 == 0 ? "norte" : "12") + "\n";
    }
    writeData(rowsForEveryCheck(), sucursales);
    expectSameRuns(kRules, {"0", "9"});
    const std::string broken = root.string() + "/condicion.xml";
    ASSERT_TRUE(Util::writeFile(broken, rules.replace(at, condition.size(),
                                                      "condicion_origen=\"#9 &gt; 10\"")));
    expectSameRuns(broken, {"0", "9"});
}

TEST_F(ReadingEquivalenceTest, RowFaultsGiveTheSameRun) {
    // Every kind of row fault, spread over the file, so that the error
    // limit stops it in the middle.
    std::string afiliados;
    for (int i = 0; i < 400; ++i) {
        afiliados += "12345678-5;Ana;1;20240105;100\n";
        if (i % 37 == 0) afiliados += "7654321-6;Pedro;2;2024010;7\n";
        if (i % 53 == 0) afiliados += "22222222-2;Marta ;1;20240101;12345678901\n";
        if (i % 71 == 0) afiliados += "9876543-3;Rosa;1;20240101\n";
        if (i % 97 == 0) afiliados += "11111111-2;Luis;2;20240111;0\n";
    }
    writeData(afiliados, kSucursales);
    expectSameRuns(kRules, {"0", "5", "23"});
}

TEST_F(ReadingEquivalenceTest, ProgressIsPostedAsForStreams) {
    std::string afiliados = rowsForEveryCheck();
    for (int i = 0; i < 700; ++i) afiliados += "\n7654321-6;Pedro;2;2024010;7";
    const std::string files[] = {rowsForEveryCheck(), afiliados};
    DataFileStore::Settings stream;
    stream.budget = 0;
    DataFileStore::Settings held;
    held.chunkBytes = 100;
    held.threads = 4;
    for (const std::string& content : files) {
        writeData(content, "1;Centro;13\n2;Norte;2\n");
        for (int32_t limit : {0, 30}) {
            SCOPED_TRACE(limit);
            const auto expected = runHere(limit, stream);
            ASSERT_GT(expected.first.size(), 10u);
            const auto got = runHere(limit, held);
            EXPECT_TRUE(expected.first == got.first) << "the progress differs";
            EXPECT_EQ(expected.second, got.second);
        }
    }
}

TEST_F(ReadingEquivalenceTest, BenchmarkKitFolderGivesTheSameRun) {
    const char* kit = std::getenv("BENCH_KIT");
    const fs::path kitDir =
        kit != nullptr ? fs::path(kit)
                       : fs::path(TARNEL_SOURCE_DIR).parent_path() / "shared" / "bench";
    if (!fs::exists(kitDir / "gen.py")) GTEST_SKIP() << "no benchmark kit at " << kitDir;
    const fs::path folder = root / "kit";
    const std::string command = "python3 '" + (kitDir / "gen.py").string() +
                                "' -n 6000 --profile mixed '" + folder.string() + "' > /dev/null";
    ASSERT_EQ(0, std::system(command.c_str()));
    dataDir = folder;
    expectSameRuns((folder / "validaciones.xml").string(), {"0", "50"});
}

}  // namespace
