/*
 * Feeds findings to a ValResultHandler and compares what they leave behind in the ValResultList
 * passed to addResult, in the counts by severity and by file, and in the CSV on disk. The handler
 * remembers the current file, row, field and validator text and stamps them on each finding, so
 * the setters have to run before addResult. The CSV is read back after closeOutput, because lines
 * may stay buffered until then. With a limit above 0, addResult also throws when a file's ERRORs
 * reach it, but only after the finding is recorded. A CSV that cannot be written must not cost any
 * findings.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FieldInfoList.h"
#include "FileSetInfo.h"
#include "TempDir.h"
#include "TooManyErrorsException.h"
#include "ValResultHandler.h"
#include "ValResultList.h"

namespace fs = std::filesystem;

namespace {

// Taken during static initialisation, as the handler takes its own.
const fs::path kCwdAtStart = fs::current_path();

// The column names are unquoted, whereas finding lines quote their cells; both end in CRLF.
const std::string kHeader =
    "severidad,nivel,tipo,nombre archivo,numero linea,posicion campo,id campo,nombre campo,"
    "mensaje error\r\n";

// Binary mode keeps the CRLF ends as they are on disk. A file that cannot be opened gives an empty
// string, so a comparison with the header then fails.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The quotes inside the second name make the CSV tests cover the doubling of quotes in a cell.
FieldInfoList twoFields() {
    FieldInfoList fields;
    fields.add(FieldInfo("A1", "Monto", 0, 3));
    fields.add(FieldInfo("B2", "Nombre \"corto\"", 1, 2));
    return fields;
}

class ValResultHandlerTest : public ::testing::Test {
protected:
    // Members are initialised in order of declaration, so tmp must stay first: dir_ is built from
    // it and csv_ from dir_. The folder "data" is not created here.
    TempDir tmp{"tarnel-handler"};
    fs::path dir_{tmp.path()};
    fs::path csv_{dir_ / "data" / "errores.csv"};
};

// Row and field are signed so that a case can set -1, the value for no position.
struct Finding {
    int32_t row;
    int32_t field;
    ValResultSeverity severity;
    ValResultLevel level;
    ValResultType type;
    const char* message;
    const char* csvLine;  // null: not written
};

TEST_F(ValResultHandlerTest, CsvHoldsTheReportedSeveritiesWithTheCellsOfTheirLevel) {
    // The level decides which cells are filled: CAMPO fills them all, FILA leaves the three field
    // cells empty, ARCHIVO also the row, and CONJUNTO_DE_ARCHIVOS also the file name. Field
    // positions are written one higher than set, so 0 becomes "1" and -1 becomes "0". Position 5
    // is beyond the two fields and gets the placeholder id and name, and the type value 10 is
    // written as [desconocido]. The last three severities are left out of the CSV.
    const Finding findings[] = {
        {12, 0, ERROR, CAMPO, TIPO_DE_DATO, "a\"b",
         "\"ERROR\",\"CAMPO\",\"TIPO_DE_DATO\",\"datos.txt\",\"12\",\"1\",\"A1\",\"Monto\",\"a\"\"b\""},
        {12, 1, ERROR_NO_BLOQUEANTE, CAMPO, LONGITUD_CAMPO, "largo",
         "\"ERROR_NO_BLOQUEANTE\",\"CAMPO\",\"LONGITUD_CAMPO\",\"datos.txt\",\"12\",\"2\",\"B2\","
         "\"Nombre \"\"corto\"\"\",\"largo\""},
        {7, 1, ERROR_NO_BLOQUEANTE, FILA, NUMERO_DE_CAMPOS, "fila",
         "\"ERROR_NO_BLOQUEANTE\",\"FILA\",\"NUMERO_DE_CAMPOS\",\"datos.txt\",\"7\",\"\",\"\",\"\","
         "\"fila\""},
        {7, 1, ADVERTENCIA, ARCHIVO, static_cast<ValResultType>(10), "archivo",
         "\"ADVERTENCIA\",\"ARCHIVO\",\"[desconocido]\",\"datos.txt\",\"\",\"\",\"\",\"\","
         "\"archivo\""},
        {7, 1, ERROR, CONJUNTO_DE_ARCHIVOS, REFERENCIA, "conjunto, con coma",
         "\"ERROR\",\"CONJUNTO_DE_ARCHIVOS\",\"REFERENCIA\",\"\",\"\",\"\",\"\",\"\","
         "\"conjunto, con coma\""},
        {3, 5, ADVERTENCIA, CAMPO, ESPACIOS_EN_BLANCO_SUPERFLUOS, "",
         "\"ADVERTENCIA\",\"CAMPO\",\"ESPACIOS_EN_BLANCO_SUPERFLUOS\",\"datos.txt\",\"3\",\"6\","
         "\"[id desconocido]\",\"[nombre desconocido]\",\"\""},
        {0, -1, ERROR, CAMPO, REGLA, "sin campo",
         "\"ERROR\",\"CAMPO\",\"REGLA\",\"datos.txt\",\"0\",\"0\",\"[id desconocido]\","
         "\"[nombre desconocido]\",\"sin campo\""},
        {-1, -1, ERROR, FILA, REGLA, "sin fila",
         "\"ERROR\",\"FILA\",\"REGLA\",\"datos.txt\",\"-1\",\"\",\"\",\"\",\"sin fila\""},
        {4, 0, OMITIR_VALIDACIONES, CAMPO, ARCHIVO_SALTADO, "omitida", nullptr},
        {4, 0, VALIDACION_PARCIAL, ARCHIVO, REGLA, "parcial", nullptr},
        {4, 0, INFORMACION, FILA, REGLA, "info", nullptr},
    };

    // Zero means no error limit for the handler and no storage cap for the list, so all eleven
    // findings go through and are kept.
    ValResultHandler handler(0);
    ValResultList list("FileValidator", 0);
    handler.setCurrentFile("datos.txt", twoFields());
    // Confirms that the parent folder does not exist yet, so openOutput has to create it.
    ASSERT_FALSE(fs::exists(dir_ / "data"));
    handler.openOutput(csv_.string());
    std::string expected = kHeader;
    for (const Finding& f : findings) {
        handler.setCurrentRow(f.row);
        handler.setCurrentField(f.field);
        handler.addResult(&list, f.severity, f.level, f.type, f.message);
        if (f.csvLine != nullptr) {
            expected += std::string(f.csvLine) + "\r\n";
        }
    }
    // The file must be closed before it is read, or buffered lines could be missing from the
    // comparison.
    handler.closeOutput();
    EXPECT_EQ(expected, readAll(csv_));

    // Findings that the CSV leaves out are still stored and counted.
    ASSERT_EQ(std::size(findings), list.getResults().size());
    // The four ERRORs are the TIPO_DE_DATO, REFERENCIA, "sin campo" and "sin fila" rows; together
    // the counts give the eleven findings.
    const std::map<ValResultSeverity, uint32_t> totals = {
        {ERROR, 4}, {ERROR_NO_BLOQUEANTE, 2}, {OMITIR_VALIDACIONES, 1},
        {VALIDACION_PARCIAL, 1}, {ADVERTENCIA, 2}, {INFORMACION, 1}};
    EXPECT_EQ(totals, handler.getSeverityCounts());
    // The file-set finding counts for the run but not for the file.
    std::map<ValResultSeverity, uint32_t> ofFile = totals;
    // One less than the total of 4, because the REFERENCIA finding belongs to the file set.
    ofFile[ERROR] = 3;
    EXPECT_EQ(ofFile, handler.getFileCounts().at("datos.txt"));
    // The file-set finding must not create an entry of its own, for instance under an empty file
    // name.
    EXPECT_EQ(1u, handler.getFileCounts().size());
}

TEST_F(ValResultHandlerTest, ResultCarriesTheHandlersPositionExpandedMessageAndTags) {
    ValResultHandler handler(0);
    ValResultList list("RowValidator", 100);
    FileSetInfo files;
    files.addFile("F1", twoFields());
    handler.setFileSetInfo(files);
    handler.setCurrentFile("datos.txt", twoFields());
    handler.setCurrentRow(12);
    handler.setCurrentField(1);
    handler.setCurrentValidatorText("2");
    // The current field is B2, but the tag names A1, so the stored message has to read "Campo
    // Monto largo".
    handler.addResult(&list, ERROR, CAMPO, LONGITUD_CAMPO, "Campo #NOMBRE_CAMPO(A1) largo",
                      {{"campo", "B2"}});

    // A value put into a template is shown as written, never expanded.
    std::string message = "Valor #VALOR invalido";
    // The inserted value itself looks like tags. addResult expands tags in a message, as the
    // finding before shows, yet has to leave these as they are.
    handler.setTagValue(message, "#VALOR", "#VALOR(A1) #FORMULA{1}", 2);
    handler.addResult(&list, ERROR, CAMPO, TIPO_DE_DATO, message);
    EXPECT_EQ("Valor #VALOR(A1) #FORMULA{1} invalido", list.getResults().back().getMessage());

    // A new file keeps the row and the field of the previous one.
    handler.setCurrentFile("otro.txt", FieldInfoList());
    handler.addResult(&list, ERROR, ARCHIVO, ARCHIVO_NO_EXISTE, "falta");

    ASSERT_EQ(3u, list.getResults().size());
    // Taken after the last addResult, since a growing list may move its stored results and leave
    // an earlier reference dangling.
    const ValResult& first = list.getResults()[0];
    EXPECT_EQ("datos.txt", first.getFileName());
    EXPECT_EQ(12u, first.getRow());
    // The stored position starts at 0, unlike the CSV cell, which would show 2.
    EXPECT_EQ(1, first.getFieldPosition());
    EXPECT_EQ("B2", first.getFieldId());
    EXPECT_EQ("Nombre \"corto\"", first.getFieldName());
    EXPECT_EQ("2", first.getValidatorText());
    EXPECT_EQ("Campo Monto largo", first.getMessage());
    EXPECT_EQ((std::map<std::string, std::string>{{"campo", "B2"}}), first.getTags());

    // This finding has level ARCHIVO, yet the result still holds row 12 and position 1; only the
    // CSV blanks such cells. The new file has no fields, so position 1 resolves to the placeholder
    // id.
    const ValResult& second = list.getResults()[2];
    EXPECT_EQ("otro.txt", second.getFileName());
    EXPECT_EQ(12u, second.getRow());
    EXPECT_EQ(1, second.getFieldPosition());
    EXPECT_EQ("[id desconocido]", second.getFieldId());
    EXPECT_EQ("2", second.getValidatorText());
    EXPECT_TRUE(second.getTags().empty());
}

TEST_F(ValResultHandlerTest, NewHandlerHasNoPositionAndNoCsv) {
    ValResultHandler handler;
    ValResultList list("FileValidator", 100);
    EXPECT_EQ("", handler.getCurrentFile());
    // Works without a file, a row or an open CSV: the finding is simply stored with the empty
    // position.
    handler.addResult(&list, ERROR, FILA, REGLA, "antes");
    const ValResult& result = list.getResults().at(0);
    const uint32_t noRow = ValResult::NO_ROW;  // all bits set
    EXPECT_EQ(noRow, result.getRow());
    EXPECT_EQ(-1, result.getFieldPosition());
    EXPECT_EQ("", result.getFileName());
    EXPECT_FALSE(handler.getWriter().isGood());
}

TEST_F(ValResultHandlerTest, ErrorLimitThrowsExactlyAtTheLimitOncePerFile) {
    struct Case {
        int32_t limit;
        std::vector<int> throwingErrors;  // 1-based, among seven ERRORs
    };
    // With limit 3, e3 throws and e4 to e7 do not, although the count stays above the limit. Limit
    // 0 never throws, and 8 is not reached by seven errors.
    const Case cases[] = {{0, {}}, {1, {1}}, {3, {3}}, {7, {7}}, {8, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        ValResultHandler handler(c.limit);
        ValResultList list("RowValidator", 100);
        handler.setCurrentFile("a.txt", FieldInfoList());
        std::vector<int> thrown;
        for (int i = 1; i <= 7; ++i) {
            // Findings that never count toward the limit, between the errors.
            handler.addResult(&list, ERROR_NO_BLOQUEANTE, FILA, REGLA, "nb");
            handler.addResult(&list, ADVERTENCIA, CAMPO, REGLA, "adv");
            // Has severity ERROR but belongs to the file set, so it does not move the file's count
            // toward the limit.
            handler.addResult(&list, ERROR, CONJUNTO_DE_ARCHIVOS, REFERENCIA, "conjunto");
            // The try block sits inside the loop, so the run goes on after a throw and a second
            // one would be noticed.
            try {
                handler.addResult(&list, ERROR, FILA, REGLA, "e" + std::to_string(i));
            } catch (const TooManyErrorsException& e) {
                thrown.push_back(i);
                EXPECT_EQ("e" + std::to_string(i), std::string(e.what()));
                EXPECT_EQ("a.txt", e.getFileName());
            }
        }
        EXPECT_EQ(c.throwingErrors, thrown);
        EXPECT_EQ(!c.throwingErrors.empty(), handler.isErrorLimitReached("a.txt"));
        // Seven row errors and seven file-set errors, including the one that threw.
        EXPECT_EQ(7u * 2, list.countResults(ERROR));
    }
}

TEST_F(ValResultHandlerTest, LimitErrorIsRecordedInFullBeforeTheRawMessageIsThrown) {
    ValResultHandler handler(2);
    ValResultList list("RowValidator", 100);
    FileSetInfo files;
    files.addFile("F1", twoFields());
    handler.setFileSetInfo(files);
    handler.openOutput(csv_.string());

    handler.setCurrentFile("a.txt", twoFields());
    handler.setCurrentRow(5);
    handler.addResult(&list, ERROR, FILA, REGLA, "uno");
    // Switching files must not reset or mix the counts: a.txt stays at 1 while b.txt gets its own
    // first error.
    handler.setCurrentFile("b.txt", twoFields());
    handler.addResult(&list, ERROR, FILA, REGLA, "otro archivo");
    EXPECT_FALSE(handler.isErrorLimitReached("b.txt"));

    handler.setCurrentFile("a.txt", twoFields());
    try {
        // Second error of a.txt, so the limit 2 is reached. The exception carries the raw
        // template, while the list and the CSV get the expanded "Monto malo".
        handler.addResult(&list, ERROR, FILA, REGLA, "#NOMBRE_CAMPO(A1) malo");
        FAIL() << "no exception at the limit";
    } catch (const TooManyErrorsException& e) {
        EXPECT_EQ("#NOMBRE_CAMPO(A1) malo", std::string(e.what()));
        EXPECT_EQ("a.txt", e.getFileName());
    }
    EXPECT_TRUE(handler.isErrorLimitReached("a.txt"));
    EXPECT_FALSE(handler.isErrorLimitReached("b.txt"));
    // Asking about a file that was never current answers false.
    EXPECT_FALSE(handler.isErrorLimitReached("never.txt"));
    EXPECT_EQ("Monto malo", list.getResults().back().getMessage());

    // b.txt reaches its own limit independently.
    handler.setCurrentFile("b.txt", twoFields());
    EXPECT_THROW(handler.addResult(&list, ERROR, FILA, REGLA, "b2"), TooManyErrorsException);
    handler.closeOutput();

    const std::string csv = readAll(csv_);
    // Row 5 was set once, before the file changed to b.txt and back, and still applies. Finding
    // this line and the one for b2 shows that the errors at the limit were written before the
    // throw.
    EXPECT_NE(std::string::npos,
              csv.find("\"ERROR\",\"FILA\",\"REGLA\",\"a.txt\",\"5\",\"\",\"\",\"\",\"Monto malo\"\r\n"));
    EXPECT_NE(std::string::npos, csv.find("\"b2\"\r\n"));
}

TEST_F(ValResultHandlerTest, ReopeningTheSamePathKeepsTheFile) {
    ValResultHandler handler(0);
    ValResultList list("FileValidator", 100);
    handler.setCurrentFile("x.txt", FieldInfoList());
    handler.openOutput(csv_.string());
    handler.addResult(&list, ERROR, ARCHIVO, ARCHIVO_NO_EXISTE, "uno");

    // The same path spelled with backslashes has to be recognised as the file already open.
    std::string sameWithBackslashes = csv_.string();
    for (char& c : sameWithBackslashes) {
        if (c == '/') c = '\\';
    }
    testing::internal::CaptureStdout();
    // Must leave the open file alone: "uno", written before, and "dos", written after, are both
    // expected in it.
    handler.openOutput(sameWithBackslashes);
    EXPECT_EQ("NO " + sameWithBackslashes + "\n", testing::internal::GetCapturedStdout());
    handler.addResult(&list, ERROR, ARCHIVO, ARCHIVO_NO_EXISTE, "dos");
    handler.closeOutput();

    const std::string csv = readAll(csv_);
    EXPECT_EQ(0u, csv.find(kHeader));
    EXPECT_NE(std::string::npos, csv.find("\"uno\"\r\n"));
    EXPECT_NE(std::string::npos, csv.find("\"dos\"\r\n"));

    // A different path is a fresh report.
    const fs::path other = dir_ / "otro.csv";
    testing::internal::CaptureStdout();
    handler.openOutput(other.string());
    EXPECT_EQ("Por abrir " + other.string() + "\n", testing::internal::GetCapturedStdout());
    handler.closeOutput();
    // No finding was added, so opening and closing alone leave a file with just the header.
    EXPECT_EQ(kHeader, readAll(other));
}

TEST_F(ValResultHandlerTest, CsvThatCannotBeOpenedIsReportedAndTheRunGoesOn) {
    // A regular file where the folder should be.
    std::ofstream(dir_ / "data").put('x');
    ValResultHandler handler(0);
    ValResultList list("FileValidator", 100);
    testing::internal::CaptureStdout();
    // "data" is a regular file here, so no folder of that name can be created and the open fails.
    handler.openOutput(csv_.string());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("No se pudo abrir el archivo de errores " + csv_.string()))
        << out;
    EXPECT_FALSE(handler.getWriter().isGood());
    EXPECT_TRUE(handler.getWriter().hasFailed());

    // The failed CSV does not matter to the list and the counts, which still take the finding.
    handler.addResult(&list, ERROR, ARCHIVO, ARCHIVO_NO_EXISTE, "uno");
    handler.closeOutput();
    EXPECT_EQ(1u, list.countResults(ERROR));
    EXPECT_EQ(1u, handler.getSeverityCounts().at(ERROR));
    EXPECT_TRUE(fs::is_regular_file(dir_ / "data"));
}

// A disk that fills up, whether it shows on a write during the run (many
// findings) or only when the buffered lines are written at the close (a
// few): said once with the system's reason, and every finding still kept.
TEST_F(ValResultHandlerTest, CsvOnAFullDiskIsReportedOnceAndTheRunGoesOn) {
    // /dev/full is a Linux device that can be opened but fails writes with ENOSPC. The reason
    // comes from strerror at run time, so the expected text follows the system's wording.
    const std::string expected = std::string("No fue posible escribir el archivo de errores ") +
                                 "/dev/full: " + std::strerror(ENOSPC) + "\n";
    for (uint32_t findings : {3u, 5000u}) {
        SCOPED_TRACE(findings);
        ValResultHandler handler(0);
        ValResultList list("FileValidator", 100);
        handler.setCurrentFile("x.txt", FieldInfoList());
        testing::internal::CaptureStdout();
        handler.openOutput("/dev/full");
        for (uint32_t i = 0; i < findings; ++i) {
            handler.addResult(&list, ERROR, ARCHIVO, ARCHIVO_NO_EXISTE, "hallazgo");
        }
        handler.closeOutput();
        const std::string out = testing::internal::GetCapturedStdout();
        // The second search starts one character after the first hit, so it finds only a
        // repetition. If there is no hit, at + 1 wraps to 0 and the search merely covers the whole
        // text again.
        const size_t at = out.find(expected);
        EXPECT_NE(std::string::npos, at) << out;
        EXPECT_EQ(std::string::npos, out.find(expected, at + 1)) << "said more than once";
        EXPECT_TRUE(handler.getWriter().hasFailed());
        // Compares the count, not the stored results, because the list is capped at 100 and 5000
        // findings exceed that.
        EXPECT_EQ(findings, list.countResults(ERROR));
        EXPECT_EQ(findings, handler.getSeverityCounts().at(ERROR));
    }

    // A report written in full has not failed.
    ValResultHandler handler(0);
    ValResultList list("FileValidator", 100);
    testing::internal::CaptureStdout();
    handler.openOutput(csv_.string());
    handler.addResult(&list, ERROR, ARCHIVO, ARCHIVO_NO_EXISTE, "uno");
    handler.closeOutput();
    EXPECT_EQ(std::string::npos, testing::internal::GetCapturedStdout().find("No fue posible"));
    EXPECT_FALSE(handler.getWriter().hasFailed());
}

TEST(StartDirectory, IsTheWorkingDirectoryTheProgramStartedIn) {
    // The working directory belongs to the whole process, so it is put back at the end for the
    // tests that run later. The checks between are EXPECT, not ASSERT, so a failure still reaches
    // that last line.
    const fs::path before = fs::current_path();
    EXPECT_EQ(kCwdAtStart.string(), startDirectory());
    fs::current_path(fs::temp_directory_path());
    EXPECT_EQ(kCwdAtStart.string(), startDirectory());
    fs::current_path(before);
}

}  // namespace
