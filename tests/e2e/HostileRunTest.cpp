// Whole runs through the command-line driver in hostile settings: a rules
// document with an absurd field count, data files that are no files (a
// FIFO, a folder), an errores.csv on a full disk, and two runs in one
// working directory at the same time. Each run must end, say what went
// wrong and never pass a failure off as success.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "FifoRelease.h"
#include "ProgramRun.h"
#include "TempDir.h"
#include "Util.h"

namespace fs = boost::filesystem;

namespace {

const std::string kRules = std::string(TARNEL_TEST_DATA) + "/rules/completo.xml";
const char* const kAfiliados =
    "12345678-5;Ana;1;20240105;100\n"
    "7654321-6;Pedro;2;2024010;7\n";
const char* const kSucursales = "1;Centro;13\n2;Norte;2\n";

// The example rules with the first `from` replaced by `to`, written to
// `path`; `path` again.
std::string variedRules(const std::string& path, const std::string& from,
                        const std::string& to) {
    std::string text;
    EXPECT_TRUE(Util::readFile(kRules, text));
    const size_t at = text.find(from);
    EXPECT_NE(std::string::npos, at) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    EXPECT_TRUE(Util::writeFile(path, text));
    return path;
}

// The console without the line that times the run.
std::string untimed(const std::string& output) {
    std::string out;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        end = end == std::string::npos ? output.size() : end + 1;
        if (output.compare(start, 18, "Tiempo validacion=") != 0)
            out.append(output, start, end - start);
        start = end;
    }
    return out;
}

size_t occurrences(const std::string& text, const std::string& piece) {
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

class HostileRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(workDir);
        fs::create_directories(dataDir);
        ASSERT_TRUE(Util::writeFile((dataDir / "afiliados.txt").string(), kAfiliados));
        ASSERT_TRUE(Util::writeFile((dataDir / "sucursales.txt").string(), kSucursales));
    }

    ProgramRun run(std::vector<std::string> args) {
        args.insert(args.begin(), RUN_VALIDATION);
        return runProgramIn(workDir.string(), args);
    }
    std::string csv() {
        std::string text;
        Util::readFile((workDir / "data" / "errores.csv").string(), text);
        return text;
    }

    TempDir tmp{"tarnel-hostile-run"};
    fs::path root{tmp.path()};
    fs::path workDir{root / "trabajo"};
    fs::path dataDir{root / "datos"};
};

// A count that would have the row splitter index two billion columns is a
// load error before any file is read. The driver runs with too little
// address space for that index, so a regression fails fast instead of
// taking gigabytes (the sanitizers reserve their own address space first).
TEST_F(HostileRunTest, AbsurdFieldCountIsALoadError) {
    const std::string rulesPath = variedRules((root / "reglas.xml").string(),
                                              ">5</cantidad_campos>",
                                              ">99999999999</cantidad_campos>");
    std::vector<std::string> args = {rulesPath, dataDir.string()};
#if !defined(__SANITIZE_ADDRESS__)
    args.insert(args.begin(), {"/usr/bin/prlimit", "--as=1073741824", "--", RUN_VALIDATION});
    const ProgramRun limited = runProgramIn(workDir.string(), args);
#else
    const ProgramRun limited = run(args);
#endif
    EXPECT_EQ(1, limited.exitCode) << limited.output;
    EXPECT_NE(std::string::npos,
              limited.output.find("El archivo de validaciones contiene errores: La cantidad de "
                                  "campos del archivo \"AFI\" debe ser un número entre 0 y "
                                  "10000 (se encontró \"99999999999\")"))
        << limited.output;
}

// A data file that is there but cannot be read is an error of that file,
// never a valid empty one, also when only the format is checked.
TEST_F(HostileRunTest, DataFileThatCannotBeReadIsAnError) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::string reason;
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(0, mkfifo(p.c_str(), 0600)); },
         "no es un archivo regular", {}},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, std::strerror(EISDIR),
         {"--partial", "format"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path afiliados = dataDir / "afiliados.txt";
        fs::remove_all(afiliados);
        c.make(afiliados);
        FifoRelease release(afiliados.string());
        std::vector<std::string> args = c.options;
        args.push_back(kRules);
        args.push_back(dataDir.string());
        const ProgramRun result = run(args);
        EXPECT_FALSE(release.released()) << "the run waited on the FIFO";
        EXPECT_EQ(0, result.exitCode) << result.output;
        EXPECT_NE(std::string::npos, result.output.find("AFI     bad\n")) << result.output;
        EXPECT_NE(std::string::npos,
                  csv().find("\"ERROR\",\"ARCHIVO\",\"ARCHIVO_NO_EXISTE\",\"afiliados.txt\",\"\","
                             "\"\",\"\",\"\",\"No fue posible leer el archivo afiliados.txt: " +
                             c.reason + "\"\r\n"))
            << csv();
    }
}

// The financial report's file is read by the run too: a FIFO there must not
// hold it up either.
TEST_F(HostileRunTest, FifoInPlaceOfTheReportDoesNotHoldUpTheRun) {
    const fs::path report = dataDir / "10_IF_202407.xml";
    ASSERT_EQ(0, mkfifo(report.c_str(), 0600));
    FifoRelease release(report.string());
    const ProgramRun result = run({kRules, dataDir.string()});
    EXPECT_FALSE(release.released()) << "the run waited on the FIFO";
    EXPECT_EQ(0, result.exitCode) << result.output;
}

// errores.csv on a full disk: said once, with the system's reason; the run
// goes on to its end and the driver does not report success.
TEST_F(HostileRunTest, ErrorsCsvOnAFullDiskFailsTheRun) {
    fs::create_directories(workDir / "data");
    fs::create_symlink("/dev/full", workDir / "data" / "errores.csv");
    const ProgramRun result = run({"--max-errors", "0", kRules, dataDir.string()});
    EXPECT_EQ(1, result.exitCode) << result.output;
    const std::string message = "No fue posible escribir el archivo de errores " +
                                (workDir / "data" / "errores.csv").string() + ": " +
                                std::strerror(ENOSPC) + "\n";
    EXPECT_EQ(1u, occurrences(result.output, message)) << result.output;
    EXPECT_NE(std::string::npos, result.output.find("AFI     bad\n")) << result.output;
    EXPECT_NE(std::string::npos, result.output.find("-- Validacion terminada -- ")) << result.output;
}

// Two runs with different rules started together in one working directory,
// many times: each validates its own rules and prints what it prints alone,
// and errores.csv is that of one of them, whole.
TEST_F(HostileRunTest, RunsInOneWorkingDirectoryDoNotMix) {
    const std::vector<std::string> rules = {
        kRules, variedRules((root / "otras.xml").string(), "<separador>;</separador>",
                            "<separador>|</separador>")};

    std::vector<std::string> aloneOutput, aloneCsv;
    for (const std::string& r : rules) {
        const ProgramRun alone = run({"--max-errors", "0", r, dataDir.string()});
        ASSERT_EQ(0, alone.exitCode) << alone.output;
        aloneOutput.push_back(untimed(alone.output));
        aloneCsv.push_back(csv());
    }
    ASSERT_NE(aloneCsv[0], aloneCsv[1]);

    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        std::vector<StartedProgram> started;
        for (size_t i = 0; i < rules.size(); ++i) {
            started.push_back(startProgramIn(
                workDir.string(),
                {RUN_VALIDATION, "--max-errors", "0", rules[i], dataDir.string()},
                "salida-" + std::to_string(i) + ".txt"));
        }
        for (size_t i = 0; i < rules.size(); ++i) {
            const ProgramRun together = finishProgram(started[i]);
            EXPECT_EQ(0, together.exitCode) << together.output;
            EXPECT_EQ(aloneOutput[i], untimed(together.output));
        }
        const std::string last = csv();
        EXPECT_TRUE(last == aloneCsv[0] || last == aloneCsv[1]) << last;
        if (HasFailure()) break;
    }
}

}  // namespace
