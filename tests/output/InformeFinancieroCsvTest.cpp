// The debug table of the financial report's reconciliations: written only
// with the debug marker, byte for byte, and never a failure of the check.

#include <gtest/gtest.h>

#include <string>

#include "FieldInfoList.h"
#include "FileSetInfo.h"
#include "IFCuadraturaArchivoPlano.h"
#include "IFCuadraturaEntreElementos.h"
#include "PartialValidationOptions.h"
#include "TempDir.h"
#include "Util.h"
#include "ValInformeFinanciero.h"
#include "ValResultHandler.h"
#include "ValidationContext.h"
#include "ValidationOutput.h"

namespace {

// Expected text for a report without reconciliations. Rows of the first section go between its
// column titles and the empty line, and rows of the second follow the last titles, so the empty
// line stays even with no rows.
const char* const kEmptyTable =
    "Cuadraturas entre archivos\r\n"
    "Id; Archivo; Descripcion ; Segun informe ; Segun programa\r\n"
    "\r\n"
    "Cuadraturas entre elementos\r\n"
    "Elemento total; Valor; Elementos sumados; Valor\r\n";

class InformeFinancieroCsvTest : public ::testing::Test {
protected:
    // Uses EXPECT because ASSERT cannot appear in a function that returns a value; after a failed
    // read the test goes on and compares whatever was read.
    std::string csv() const {
        std::string text;
        EXPECT_TRUE(Util::readFile(start.file("data/informe_financiero.csv"), text));
        return text;
    }
    // The marker file is empty: its presence in the start directory is what counts.
    void mark() const { start.write("DEBUG_OSTRUM", ""); }

    TempDir start{"tarnel-inicio"};
    ValInformeFinanciero report{"1", false, "/datos", 2024, 7, "10"};
};

TEST_F(InformeFinancieroCsvTest, OnlyWithTheMarker) {
    // The folder exists before the first write, so the missing table can be put down to the
    // missing marker and not to a missing folder.
    Util::createDirectory(start.file("data"));
    ValidationOutput().writeInformeFinancieroCsv(report, start.path());
    EXPECT_FALSE(Util::fileExists(start.file("data/informe_financiero.csv")));

    // Without the marker an earlier table must be neither emptied nor removed; with it, further
    // down, the same file is replaced as a whole.
    start.write("data/informe_financiero.csv", "anterior");
    ValidationOutput().writeInformeFinancieroCsv(report, start.path());
    EXPECT_EQ(csv(), "anterior");

    mark();
    ValidationOutput().writeInformeFinancieroCsv(report, start.path());
    EXPECT_EQ(csv(), kEmptyTable);
}

TEST_F(InformeFinancieroCsvTest, BothValuesOfEveryReconciliation) {
    TempDir data{"tarnel-datos"};
    // The ZONA_C values do not fit in 64 bits: C1 is -2^64 and C2 is 2^64, so C1 - C2 gives -2^65,
    // the value of TOTAL_C.
    const std::string xml = data.write(
        "informe.xml",
        "<INFORME><ZONA_A><TOTAL_A>-12</TOTAL_A><A1>3</A1></ZONA_A>"
        "<ZONA_C><TOTAL_C>-36893488147419103232</TOTAL_C><C1>-18446744073709551616</C1>"
        "<C2>18446744073709551616</C2></ZONA_C></INFORME>");
    // The lines add up to -12, which matches TOTAL_A but not A1, which is 3.
    data.write("montos.txt", "-7\n-5\n");
    FieldInfoList fields;
    fields.add(FieldInfo("1", "Monto", 0, 1));
    auto flat = [&](const std::string& element, const std::string& description) {
        return new IFCuadraturaArchivoPlano("ZONA_A", element, "MON", data.path(), fields,
                                            "VERDADERO", "SUMA", description, {"1"}, false,
                                            "montos.txt", ";", xml, 2024, 7);
    };
    auto* agrees = flat("./TOTAL_A", "Montos");
    auto* differs = flat("./A1", "Montos; netos");  // the ";" adds a column
    // The pointers stay in use after being handed over: validate fills in the values on the same
    // objects that the report later writes.
    report.addCuadratura1(agrees);
    report.addCuadratura1(differs);
    auto* elements = new IFCuadraturaEntreElementos(
        "ZONA_C", "./TOTAL_C", "=", {Operando("./C1", 1), Operando("./C2", -1)}, xml);
    report.addCuadratura2(elements);

    PartialValidationOptions options;
    ValResultHandler handler(0);
    ValidationContext context(&handler, nullptr, FileSetInfo(), &options);
    // Both values come from validation, so it has to run before the table is written.
    for (IFCuadraturaArchivoPlano* cuadratura : {agrees, differs})
        cuadratura->validate(data.file("montos.txt"), ";", context);
    elements->validate(xml, context);

    mark();
    Util::createDirectory(start.file("data"));
    ValidationOutput().writeInformeFinancieroCsv(report, start.path());
    // A failed reconciliation gets a row like a matching one, here 3 against -12, and the
    // description is written without quoting its semicolon.
    EXPECT_EQ(csv(),
              "Cuadraturas entre archivos\r\n"
              "Id; Archivo; Descripcion ; Segun informe ; Segun programa\r\n"
              "./TOTAL_A;MON;Montos;-12;-12\r\n"
              "./A1;MON;Montos; netos;3;-12\r\n"
              "\r\n"
              "Cuadraturas entre elementos\r\n"
              "Elemento total; Valor; Elementos sumados; Valor\r\n"
              "./TOTAL_C;-36893488147419103232;./C1 - ./C2 ;-36893488147419103232\r\n");
}

TEST_F(InformeFinancieroCsvTest, AFileThatCannotBeMadeIsLeftAlone) {
    mark();
    // An ordinary file takes the name of the folder, so the table cannot be created; the call must
    // return without throwing and leave that file's content as it was.
    start.write("data", "no es una carpeta");
    ValidationOutput().writeInformeFinancieroCsv(report, start.path());
    std::string text;
    ASSERT_TRUE(Util::readFile(start.file("data"), text));
    EXPECT_EQ(text, "no es una carpeta");
}

}  // namespace
