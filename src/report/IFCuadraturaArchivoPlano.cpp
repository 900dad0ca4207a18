/*
 * Compares one integer of the financial report with a total computed from a flat file. The
 * constructor prepares both sides, the report reader and the operation; validate then fetches the
 * element, has the operation go through the file, and compares the two as GMP integers, so large
 * sums neither overflow nor round. Both values stay in members after the run.
 */
#include "IFCuadraturaArchivoPlano.h"

#include <iostream>

#include "ValInformeFinanciero.h"
#include "ValResultHandler.h"
#include "ValidationContext.h"

IFCuadraturaArchivoPlano::IFCuadraturaArchivoPlano()
    : informeValue(0), fileValue(0), owner(nullptr) {}

IFCuadraturaArchivoPlano::IFCuadraturaArchivoPlano(
    const std::string& zoneId, const std::string& elementId, const std::string& idArchivo,
    const std::string& dataFolder, const FieldInfoList& fields, const std::string& condicion,
    const std::string& operacion, const std::string& descripcion,
    const std::vector<std::string>& operandos, bool headerLine, const std::string& fileName,
    const std::string& separator, const std::string& reportPath, uint32_t year, uint32_t month)
    : CrossRowValidator(headerLine, kPostCrossFilePass),
      zoneId(zoneId),
      operation(elementId, idArchivo, dataFolder, fileName, fields, separator, condicion,
                operacion, descripcion, operandos, year, month),
      fileName(fileName),
      separator(separator),
      reportPath(reportPath),
      informeValue(0),
      fileValue(0),
      owner(nullptr),
      informe(reportPath) {
    // An inherited member, so it cannot stand in the initializer list; validate passes it to the
    // operation.
    fieldInfoList = fields;
}

bool IFCuadraturaArchivoPlano::validate(const std::string& filePath, const std::string& separator,
                                        ValidationContext& context) {
    std::cout << "Cuadratura " << filePath << "\n";
    executed = true;
    // A missing element leaves the earlier value, 0 on a first run, which then agrees only with a
    // total of 0.
    informe.getInteger(InformeFinanciero::zoneElementPath(zoneId, operation.getId()),
                       informeValue);
    ValResultList* target = owner != nullptr ? static_cast<ValResultList*>(owner) : this;
    // Integer columns in canonical form, as the other whole-file checks
    // read them; the sum is the same.
    operation.iterate(filePath, separator, headerLine, true, fieldInfoList, context, target);
    // The total is complete only after iterate has returned.
    fileValue = operation.getTotal();
    if (informeValue == fileValue) return true;
    // Recorded on this check even when a report validator is linked; only the findings from the
    // lines go to target.
    context.getResultHandler()->addResult(this, ERROR, ARCHIVO, RESUMEN_XML,
                                          InformeFinanciero::kMismatchMessage);
    return false;
}

void IFCuadraturaArchivoPlano::skipValidation(int32_t /*reason*/, ValidationContext& context) {
    context.getResultHandler()->addResult(this, OMITIR_VALIDACIONES, ARCHIVO, RESUMEN_XML,
                                          "Deben corregirse los errores de formato.");
}

void IFCuadraturaArchivoPlano::reportSkipped(ValidationContext& /*context*/) {}
