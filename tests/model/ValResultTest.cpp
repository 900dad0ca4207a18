/*
 * Pins the text that severity, level and type give for each number, and checks that a result keeps
 * its eleven constructor arguments through copying and assignment. A change in the order of an
 * enum shows up here as a wrong text.
 */
#include <gtest/gtest.h>

#include "ValResult.h"

namespace {

TEST(ValResultEnums, TextsAreFixedAndUnnamedValuesAreUnknown) {
    // One number is cast to the three enums, so a row holds three independent answers: 4 is
    // ADVERTENCIA as a severity, past the last level, and a blanks check as a type.
    struct Case { int value; const char* severity; const char* level; const char* type; };
    const Case cases[] = {
        {-1, "[desconocido]", "[desconocido]", "[desconocido]"},
        {0, "ERROR", "CONJUNTO_DE_ARCHIVOS", "ARCHIVO_NO_EXISTE"},
        {1, "ERROR_NO_BLOQUEANTE", "ARCHIVO", "NUMERO_DE_CAMPOS"},
        {2, "OMITIR_VALIDACIONES", "FILA", "TIPO_DE_DATO"},
        {3, "VALIDACION_PARCIAL", "CAMPO", "LONGITUD_CAMPO"},
        {4, "ADVERTENCIA", "[desconocido]", "ESPACIOS_EN_BLANCO_SUPERFLUOS"},
        {5, "INFORMACION", "[desconocido]", "PORCENTAJE_REQUERIDO"},
        {6, "[desconocido]", "[desconocido]", "REGLA"},
        {7, "[desconocido]", "[desconocido]", "REFERENCIA"},
        {8, "[desconocido]", "[desconocido]", "RESUMEN_XML"},
        {9, "[desconocido]", "[desconocido]", "ARCHIVO_SALTADO"},
        {10, "[desconocido]", "[desconocido]", "[desconocido]"},
        {11, "[desconocido]", "[desconocido]", "[VALTYPE_LAST, no debe ser usado]"},
        {12, "[desconocido]", "[desconocido]", "[desconocido]"},
    };
    for (const Case& c : cases) {
        // The same three assertions serve 14 rows, so a failure needs the number to tell which row
        // it was.
        SCOPED_TRACE(c.value);
        EXPECT_EQ(c.severity, severityToString(static_cast<ValResultSeverity>(c.value)));
        EXPECT_EQ(c.level, levelToString(static_cast<ValResultLevel>(c.value)));
        EXPECT_EQ(c.type, typeToString(static_cast<ValResultType>(c.value)));
    }
}

TEST(ValResult, KeepsAllElevenValuesThroughCopies) {
    const std::map<std::string, std::string> tags = {{"VALOR", "x"}, {"CAMPO", "rut"}};
    const ValResult original(ADVERTENCIA, CAMPO, LONGITUD_CAMPO, "a01.txt", 17, 4, "7",
                             "Monto", "Largo", "Largo excedido", tags);
    // Starting from a default object makes the assignment responsible for the eleven values read
    // below.
    ValResult assigned;
    assigned = original;
    // The list copies its elements, so the assigned object is also copied once more before it is
    // read.
    for (const ValResult& r : {ValResult(original), assigned}) {
        EXPECT_EQ(ADVERTENCIA, r.getSeverity());
        EXPECT_EQ(CAMPO, r.getLevel());
        EXPECT_EQ(LONGITUD_CAMPO, r.getType());
        EXPECT_EQ("a01.txt", r.getFileName());
        EXPECT_EQ(17u, r.getRow());
        EXPECT_EQ(4, r.getFieldPosition());
        EXPECT_EQ("7", r.getFieldId());
        EXPECT_EQ("Monto", r.getFieldName());
        EXPECT_EQ("Largo", r.getValidatorText());
        EXPECT_EQ("Largo excedido", r.getMessage());
        EXPECT_EQ(tags, r.getTags());
    }
}

}  // namespace
