// The three codes that classify every finding: how serious it is, what it
// concerns and which kind of check produced it. Their numbers and texts are
// written to the errors CSV and to the stored validation state, so they
// never change.

#ifndef TARNEL_MODEL_VALRESULTENUMS_H
#define TARNEL_MODEL_VALRESULTENUMS_H

#include <cstdint>
#include <string>

// Key of every per-severity map. Only ERROR counts toward a file's error
// limit.
enum ValResultSeverity : int32_t {
    ERROR = 0,
    ERROR_NO_BLOQUEANTE = 1,
    OMITIR_VALIDACIONES = 2,  // a check skipped because its preconditions failed
    VALIDACION_PARCIAL = 3,   // a check the user left out of a partial run
    ADVERTENCIA = 4,
    INFORMACION = 5
};

enum ValResultLevel : int32_t {
    CONJUNTO_DE_ARCHIVOS = 0,
    ARCHIVO = 1,
    FILA = 2,
    CAMPO = 3
};

// Value 10 has no name.
enum ValResultType : int32_t {
    ARCHIVO_NO_EXISTE = 0,
    NUMERO_DE_CAMPOS = 1,
    TIPO_DE_DATO = 2,
    LONGITUD_CAMPO = 3,
    ESPACIOS_EN_BLANCO_SUPERFLUOS = 4,
    PORCENTAJE_REQUERIDO = 5,
    REGLA = 6,
    REFERENCIA = 7,
    RESUMEN_XML = 8,
    ARCHIVO_SALTADO = 9,
    VALTYPE_LAST = 11  // end marker; never given to a result
};

// The names above; any value without a name gives "[desconocido]"
// (for the type, 10 included).
std::string severityToString(ValResultSeverity severity);
std::string levelToString(ValResultLevel level);
std::string typeToString(ValResultType type);

#endif
