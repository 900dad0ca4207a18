// One data file end to end: missing files, the line loop (progress, row
// counts, byte-order mark, blank lines, line ends, header line), format
// errors that skip the row checks, and the error limit reached in each of
// the three places where it tells the remaining checks.

#include <gtest/gtest.h>
#include <glib.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "FieldValidator.h"
#include "FifoRelease.h"
#include "FileValidator.h"
#include "PartialValidationOptions.h"
#include "RowValidator.h"
#include "TempDir.h"
#include "TooManyErrorsException.h"
#include "ValDataType.h"
#include "ValLength.h"
#include "ValRequiredPercentage.h"
#include "ValResultHandler.h"
#include "ValUnique.h"
#include "ValidationContext.h"
#include "ValidationProgressTarget.h"
#include "ValidationStatus.h"

namespace {

class ProgressLog : public ValidationProgressTarget {
public:
    // The fraction is dropped because the tests here compare texts only.
    void updateValidatingStatus(const std::string& text, double) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

class FileValidatorTest : public ::testing::Test {
protected:
    FileValidatorTest() : status(&progress) {}
    // Delivers what is still queued. The destructor body runs before the members are destroyed, so
    // status and progress still exist at that point.
    ~FileValidatorTest() override { drain(); }

    void drain() {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
    }

    void write(const std::string& content) { tmp.write("datos.txt", content); }

    // datos.txt with fields Cuenta (INTEGER, type-checked) and Glosa; its
    // row checks: uniqueness of Cuenta, then required percentages of both
    // columns, as the rules reader builds them.
    std::unique_ptr<FileValidator> build(ValResultHandler& h, bool header = false,
                                         int uniqueChecks = 1) {
        // The validators receive the handler's tag processor as a plain pointer. Callers therefore
        // declare the handler before the file, which makes it outlive the file.
        std::unique_ptr<FileValidator> file(new FileValidator(header));
        file->setFileName("datos.txt");
        file->setRequired(1);
        file->addField(0, "1", "Cuenta", 1);
        file->addField(1, "2", "Glosa", 2);
        RowValidator* row = new RowValidator("", "#CAMPOS_DETECTADOS de #CAMPOS_ESPERADOS",
                                             h.getTagProcessor());
        row->setSeparator(";");
        row->setFieldCount(2);
        FieldValidator* cuenta = new FieldValidator(0);
        cuenta->addPropertyValidator(new ValDataType(1, "", "No es entero: #VALOR", h.getTagProcessor()));
        row->addFieldValidator(cuenta);
        // Glosa holds one character: a CR left on the line would fail it.
        FieldValidator* glosa = new FieldValidator(1);
        glosa->addPropertyValidator(new ValLength(1, 2, "", "Largo de #VALOR", h.getTagProcessor()));
        row->addFieldValidator(glosa);
        file->setRowValidator(row);
        for (int i = 0; i < uniqueChecks; ++i) {
            // The first check covers field 1; a second one, when asked for, covers field 2. That
            // gives the tests a later uniqueness check that can be skipped.
            file->addCrossRowValidator(new ValUnique(header, {i == 0 ? "1" : "2"}, "1", "",
                                                     "#VALOR en #LINEAS", h.getTagProcessor()));
        }
        // One state object is shared by both percentage checks.
        RequiredPercentageState* state = new RequiredPercentageState();
        // The order of adding fixes the indexes that the tests use: with one uniqueness check,
        // Cuenta's percentage (100 required) is result list 1 and Glosa's (50 required) is list 2.
        file->addCrossRowValidator(new ValRequiredPercentage(header, 0, "1", "Cuenta", 100, state));
        file->addCrossRowValidator(new ValRequiredPercentage(header, 1, "2", "Glosa", 50, state));
        return file;
    }

    bool pre(FileValidator& file, ValResultHandler& h) {
        // Each pass gets a fresh context. What the second pass needs from the first has to live in
        // the file, its checks or the handler.
        ValidationContext context(&h, &status, FileSetInfo(), &options);
        const bool passed = file.validatePreCrossFile(dir.string(), context);
        // The first pass may not leave a field selection behind in the context. The line is not
        // reached when the error limit ends the pass with an exception.
        EXPECT_EQ(nullptr, context.getSelectedFields());
        return passed;
    }
    bool post(FileValidator& file, ValResultHandler& h) {
        ValidationContext context(&h, &status, FileSetInfo(), &options);
        return file.validatePostCrossFile(dir.string(), context);
    }

    // The results of every cross-row check, as "severity:message".
    static std::vector<std::vector<std::string>> crossRowResults(const FileValidator& file) {
        std::vector<std::vector<std::string>> out;
        for (const CrossRowValidator* check : file.getCrossRowValidators()) {
            // A check without results still gets an empty list, so positions match the order of
            // the checks and three empty lists mean that no check was told anything. The severity
            // is written as its number: in the tests below, failed rules start with "0:" and skip
            // notices with "2:".
            out.emplace_back();
            for (const ValResult& r : check->getResults()) {
                out.back().push_back(std::to_string(r.getSeverity()) + ":" + r.getMessage());
            }
        }
        return out;
    }

    TempDir tmp{"tarnel-file"};
    boost::filesystem::path dir{tmp.path()};
    PartialValidationOptions options;
    ProgressLog progress;
    // Comes after progress, whose address it is given.
    ValidationStatus status;
};

TEST_F(FileValidatorTest, MissingFile) {
    for (int32_t required : {0, 1}) {
        // With limit 0 the errors do not end the pass with an exception.
        ValResultHandler handler(0);
        std::unique_ptr<FileValidator> file = build(handler);
        // This name is never written to the folder, unlike the datos.txt set by build().
        file->setFileName("x.txt");
        file->setRequired(required);
        EXPECT_FALSE(pre(*file, handler));
        EXPECT_TRUE(file->wasProcessed());
        EXPECT_FALSE(file->fileFound());
        ASSERT_EQ(1u, file->getResults().size());
        const ValResult& r = file->getResults()[0];
        // Whether the file is required changes the severity only; the pass fails and the message
        // is the same either way.
        EXPECT_EQ(required ? ERROR : ERROR_NO_BLOQUEANTE, r.getSeverity());
        EXPECT_EQ(ARCHIVO, r.getLevel());
        EXPECT_EQ(ARCHIVO_NO_EXISTE, r.getType());
        EXPECT_EQ("No existe el archivo x.txt en la carpeta indicada", r.getMessage());
        EXPECT_EQ(required != 0, file->hasResults(ERROR));
        EXPECT_FALSE(file->hasFormatErrors());
        // The second pass has nothing to check and returns true, so its return value alone does
        // not tell whether the file is good.
        EXPECT_TRUE(post(*file, handler));
        EXPECT_EQ((std::vector<std::vector<std::string>>(3)), crossRowResults(*file));
    }
}

// A file that is there but cannot be read is no valid empty file: one
// ERROR says why, and its row checks are left alone as for a missing file.
TEST_F(FileValidatorTest, FileThatCannotBeRead) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        std::string reason;
    };
    const Case cases[] = {
        {"a folder", [](const std::string& path) { boost::filesystem::create_directory(path); },
         std::strerror(EISDIR)},
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(0, mkfifo(path.c_str(), 0600)); },
         "no es un archivo regular"},
        // Opens as a regular file; its first read fails.
        {"a read error",
         [](const std::string& path) { boost::filesystem::create_symlink("/proc/self/mem", path); },
         std::strerror(EIO)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = tmp.file("datos.txt");
        // Removes the folder, FIFO or link that the previous case left at the same path. For a
        // link only the link itself goes, not what it points to.
        boost::filesystem::remove_all(path);
        c.make(path);
        FifoRelease release(path);
        ValResultHandler handler(0);
        std::unique_ptr<FileValidator> file = build(handler);
        // An optional file that is missing gives a non-blocking finding; one that exists but
        // cannot be read is an ERROR even so.
        file->setRequired(0);  // an ERROR all the same
        EXPECT_FALSE(pre(*file, handler));
        // Something exists under the name, so the file counts as found although no row could be
        // read.
        EXPECT_TRUE(file->fileFound());
        EXPECT_EQ(1u, file->getResults().size());
        for (const ValResult& r : file->getResults()) {
            EXPECT_EQ(ERROR, r.getSeverity());
            EXPECT_EQ(ARCHIVO, r.getLevel());
            EXPECT_EQ(ARCHIVO_NO_EXISTE, r.getType());
            EXPECT_EQ("No fue posible leer el archivo datos.txt: " + c.reason, r.getMessage());
        }
        EXPECT_FALSE(file->hasFormatErrors());
        EXPECT_TRUE(post(*file, handler));
        EXPECT_EQ((std::vector<std::vector<std::string>>(3)), crossRowResults(*file));
        EXPECT_FALSE(release.released()) << "the FIFO was opened for reading";
    }
}

TEST_F(FileValidatorTest, LineLoopCountsRowsAndLines) {
    struct Case {
        std::string content;
        bool header;
        // Data lines that are not blank, without the header, whether they pass or not.
        int32_t rows;
        // Those rows that also passed the format checks. A repeated key does not reduce the
        // number, because uniqueness is checked after the rows.
        int32_t validRows;
        // Counts line ends plus one, blank lines and header included: "1;a\r\n2;b\r\n" has two
        // line ends and gives 3, and the empty file gives 1.
        std::string lines;
        bool passes;
    };
    const Case cases[] = {
        {"\xEF\xBB\xBF" "1;a\r\n\r\n \t \r\n2;b", false, 2, 2, "4 lineas procesadas", true},
        {"1;a\r\n2;b\r\n", false, 2, 2, "3 lineas procesadas", true},
        {"1;a\nx;b\n   \n", false, 2, 1, "4 lineas procesadas", false},
        {"1;a\n1;b\n", false, 2, 2, "3 lineas procesadas", false},  // repeated key
        {"", false, 0, 0, "1 lineas procesadas", true},
        {"Cuenta;Glosa\n1;a\n", true, 1, 1, "3 lineas procesadas", true},
        {"Cuenta;Glosa", true, 0, 0, "1 lineas procesadas", true},
    };
    for (const Case& c : cases) {
        ValResultHandler handler(0);
        std::unique_ptr<FileValidator> file = build(handler, c.header);
        write(c.content);
        // Several cases expect the same text, so one left from an earlier case could hide that the
        // current one posted none.
        progress.texts.clear();
        EXPECT_EQ(c.passes, pre(*file, handler)) << c.content;
        EXPECT_EQ(c.passes, !file->hasResults(ERROR)) << c.content;
        EXPECT_TRUE(file->fileFound());
        EXPECT_EQ(c.rows, file->getRowCount()) << c.content;
        EXPECT_EQ(c.validRows, file->getValidRowCount()) << c.content;
        // The texts reach progress only when the main context runs, so this comes before the
        // search.
        drain();
        EXPECT_NE(progress.texts.end(),
                  std::find(progress.texts.begin(), progress.texts.end(), c.lines))
            << c.content;
    }
}

TEST_F(FileValidatorTest, ProgressEveryThousandLines) {
    std::string content;
    // The keys differ, so the uniqueness check passes. Every line has a line end, which makes the
    // final count 2501 for 2500 rows.
    for (int i = 1; i <= 2500; ++i) content += std::to_string(i) + ";a\n";
    write(content);
    ValResultHandler handler(0);
    std::unique_ptr<FileValidator> file = build(handler);
    EXPECT_TRUE(pre(*file, handler));
    EXPECT_EQ(2500, file->getRowCount());
    drain();
    std::vector<std::string> own;
    for (const std::string& t : progress.texts) {
        // Other parts of the pass post progress too; only the texts of the line loop are compared.
        if (t.rfind("Validando linea", 0) == 0 || t.find("lineas procesadas") != std::string::npos) {
            own.push_back(t);
        }
    }
    // The loop's texts; the uniqueness pass adds none of these.
    EXPECT_EQ((std::vector<std::string>{"Validando linea 1000...", "Validando linea 2000...",
                                        "2501 lineas procesadas"}),
              own);
}

TEST_F(FileValidatorTest, FormatErrorsSkipTheRowChecksInBothPasses) {
    ValResultHandler handler(0);
    std::unique_ptr<FileValidator> file = build(handler);
    write("1;a\nx;b\n1;c\n");
    EXPECT_FALSE(pre(*file, handler));
    EXPECT_TRUE(file->hasFormatErrors());
    EXPECT_FALSE(file->hasRuleErrors());
    // True although the first pass failed: the second one adds only skip notices, and those do not
    // make it fail.
    EXPECT_TRUE(post(*file, handler));
    const std::string unique = "2:Omitiendo validación de unicidad";
    const std::string skipped = "2:Omitiendo validación";
    // Uniqueness is told once, the percentage checks once in each pass, hence two equal notices.
    EXPECT_EQ((std::vector<std::vector<std::string>>{
                  {unique}, {skipped, skipped}, {skipped, skipped}}),
              crossRowResults(*file));
    for (ValRequiredPercentage* check : file->getRequiredPercentageValidators()) {
        // Reason 1 stands for format errors here; checks cut off by the error limit have reason 0
        // in the tests below.
        EXPECT_EQ(1, check->getSkipReason());
    }
    EXPECT_FALSE(file->getUniqueValidators()[0]->wasExecuted());
    EXPECT_TRUE(file->hasRequiredPercentageSkippedValidations());
    EXPECT_TRUE(file->hasRuleSkippedValidations());
}

TEST_F(FileValidatorTest, BothPassesOnAGoodFile) {
    ValResultHandler handler(0);
    std::unique_ptr<FileValidator> file = build(handler);
    write("1;a\n2;\n3;\n");
    EXPECT_TRUE(pre(*file, handler));
    // The percentages are judged in the second pass only, so a column that falls short does not
    // show yet.
    EXPECT_EQ(0u, file->getRequiredPercentageValidators()[0]->countAllResults());
    EXPECT_FALSE(post(*file, handler));  // Glosa filled in 1 of 3 rows
    EXPECT_TRUE(file->hasRequiredPercentageErrors());
    // A percentage that is too low is not counted among the rule results, although hasResults()
    // does include it.
    EXPECT_FALSE(file->hasRuleResults(ERROR));
    EXPECT_TRUE(file->hasResults(ERROR));
    EXPECT_TRUE(file->getUniqueValidators()[0]->wasExecuted());
}

TEST_F(FileValidatorTest, ErrorLimitInTheLineLoop) {
    ValResultHandler handler(2);
    std::unique_ptr<FileValidator> file = build(handler);
    write("1;a\nx;b\ny;c\nz;d\n");
    EXPECT_THROW(pre(*file, handler), TooManyErrorsException);
    EXPECT_EQ(3, file->getRowCount());
    EXPECT_EQ(1, file->getValidRowCount());
    const std::string unique = "2:Omitiendo validación de unicidad";
    const std::string skipped = "2:Omitiendo validación";
    // Each check is told once, as the exception ends the first pass and the second is not run.
    EXPECT_EQ((std::vector<std::vector<std::string>>{{unique}, {skipped}, {skipped}}),
              crossRowResults(*file));
    EXPECT_EQ(0, file->getRequiredPercentageValidators()[1]->getSkipReason());
}

TEST_F(FileValidatorTest, ErrorLimitInAPreCrossFileCheck) {
    ValResultHandler handler(1);
    std::unique_ptr<FileValidator> file = build(handler, false, 2);
    write("1;a\n1;a\n");
    EXPECT_THROW(pre(*file, handler), TooManyErrorsException);
    // The later uniqueness check is told it is skipped; the checks of the
    // other pass are not told anything here.
    EXPECT_EQ((std::vector<std::vector<std::string>>{
                  {"0:1 en 1 y 2"}, {"2:Omitiendo validación de unicidad"}, {}, {}}),
              crossRowResults(*file));
}

TEST_F(FileValidatorTest, ErrorLimitInAPostCrossFileCheck) {
    ValResultHandler handler(1);
    std::unique_ptr<FileValidator> file = build(handler);
    write("1;a\n;b\n");  // Cuenta empty on line 2: required 100 fails
    // An empty value is no format error; the row passes.
    EXPECT_TRUE(pre(*file, handler));
    EXPECT_THROW(post(*file, handler), TooManyErrorsException);
    std::vector<std::vector<std::string>> results = crossRowResults(*file);
    // List 1 belongs to Cuenta, filled in 1 of 2 rows, so 50 percent where 100 is required. That
    // single error reaches the limit of 1 and stops the pass before Glosa is judged.
    ASSERT_EQ(1u, results[1].size());
    EXPECT_EQ(0u, results[1][0].find("0:No se cumple porcentaje mínimo de filas en que el campo 1"));
    EXPECT_EQ((std::vector<std::string>{"2:Omitiendo validación"}), results[2]);
    EXPECT_EQ(0, file->getRequiredPercentageValidators()[1]->getSkipReason());
    // Glosa is filled in both rows, so 0 shows that its percentage was not worked out, not that
    // the column is empty.
    EXPECT_DOUBLE_EQ(0.0, file->getRequiredPercentageValidators()[1]->getFoundPercentage());
}

TEST_F(FileValidatorTest, PropertiesAndKinds) {
    ValResultHandler handler(0);
    std::unique_ptr<FileValidator> file = build(handler, false, 2);
    file->setProperty("codigo_archivo", "A1");
    // Setting a property again replaces its value, so the name is stored once.
    file->setProperty("codigo_archivo", "A2");
    EXPECT_EQ("A2", file->getProperty("codigo_archivo"));
    EXPECT_EQ("", file->getProperty("nombre"));
    EXPECT_EQ(2u, file->getProperties().size());
    EXPECT_EQ(2u, file->getUniqueValidators().size());
    EXPECT_EQ(2u, file->getRequiredPercentageValidators().size());
    // The validators are counted by kind across the columns: the type check sits on Cuenta only,
    // the length check on Glosa only.
    EXPECT_EQ(1u, file->getDataTypeValidators().size());
    EXPECT_TRUE(file->isRequired());
    EXPECT_EQ(1u, file->getFieldInfoList().at("2").getPosition());
    EXPECT_EQ(1u, file->getLengthValidators().size());
}

}  // namespace
