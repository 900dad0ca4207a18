/*
 * Turns the severity, level and type of a finding into their text names and constructs findings.
 * The three conversions stand alone and keep no state. A finding is either built complete from the
 * handler's values or built with defaults for the archive reader to overwrite.
 */
#include "ValResult.h"

std::string severityToString(ValResultSeverity severity) {
    switch (severity) {
    case ERROR: return "ERROR";
    case ERROR_NO_BLOQUEANTE: return "ERROR_NO_BLOQUEANTE";
    case OMITIR_VALIDACIONES: return "OMITIR_VALIDACIONES";
    case VALIDACION_PARCIAL: return "VALIDACION_PARCIAL";
    case ADVERTENCIA: return "ADVERTENCIA";
    case INFORMACION: return "INFORMACION";
    }
    // Reached only by a number that matches no enumerator, such as one cast from an integer. As
    // the switch has no default, compilers can warn when a new enumerator lacks a case; the same
    // holds for the two functions below.
    return "[desconocido]";
}

std::string levelToString(ValResultLevel level) {
    switch (level) {
    case CONJUNTO_DE_ARCHIVOS: return "CONJUNTO_DE_ARCHIVOS";
    case ARCHIVO: return "ARCHIVO";
    case FILA: return "FILA";
    case CAMPO: return "CAMPO";
    }
    return "[desconocido]";
}

std::string typeToString(ValResultType type) {
    switch (type) {
    case ARCHIVO_NO_EXISTE: return "ARCHIVO_NO_EXISTE";
    case NUMERO_DE_CAMPOS: return "NUMERO_DE_CAMPOS";
    case TIPO_DE_DATO: return "TIPO_DE_DATO";
    case LONGITUD_CAMPO: return "LONGITUD_CAMPO";
    case ESPACIOS_EN_BLANCO_SUPERFLUOS: return "ESPACIOS_EN_BLANCO_SUPERFLUOS";
    case PORCENTAJE_REQUERIDO: return "PORCENTAJE_REQUERIDO";
    case REGLA: return "REGLA";
    case REFERENCIA: return "REFERENCIA";
    case RESUMEN_XML: return "RESUMEN_XML";
    case ARCHIVO_SALTADO: return "ARCHIVO_SALTADO";
    // Has its own case so that the switch covers the enumeration, but the text marks it as no real
    // check type.
    case VALTYPE_LAST: return "[VALTYPE_LAST, no debe ser usado]";
    }
    return "[desconocido]";
}

// The numbers get defined values so that copying a default result before
// the archive reader fills it reads nothing uninitialised.
ValResult::ValResult()
    : severity(ERROR), level(CONJUNTO_DE_ARCHIVOS), type(ARCHIVO_NO_EXISTE), row(NO_ROW),
      fieldPosition(-1) {}

// Stores the arguments unchecked; the strings and the tag map are copied, so the finding doesn't
// depend on the caller's objects afterwards.
ValResult::ValResult(ValResultSeverity severity, ValResultLevel level, ValResultType type,
                     const std::string& fileName, uint32_t row, int32_t fieldPosition,
                     const std::string& fieldId, const std::string& fieldName,
                     const std::string& validatorText, const std::string& message,
                     const std::map<std::string, std::string>& tags)
    : severity(severity), level(level), type(type), fileName(fileName), row(row),
      fieldPosition(fieldPosition), fieldId(fieldId), fieldName(fieldName),
      validatorText(validatorText), message(message), tags(tags) {}
