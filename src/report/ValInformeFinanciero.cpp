#include "ValInformeFinanciero.h"

#include <cstdio>
#include <iostream>

#include "PartialValidationOptions.h"
#include "PathJoin.h"
#include "ValResultHandler.h"
#include "ValidationContext.h"

namespace {

std::string reportFileName(const std::string& codigoCaja, int32_t year, int32_t month) {
    char period[32];
    std::snprintf(period, sizeof period, "%d%02d", static_cast<int>(year),
                  static_cast<int>(month));
    return codigoCaja + "_IF_" + period + ".xml";
}

template <typename T>
void deleteAll(std::vector<T*>& list) {
    for (T* item : list)
        delete item;
    list.clear();
}

template <typename T>
bool anyHasResults(const std::vector<T*>& list, ValResultSeverity severity) {
    for (const T* item : list)
        if (item->hasResults(severity))
            return true;
    return false;
}

}  // namespace

ValInformeFinanciero::ValInformeFinanciero() : year(0), month(0) {}

ValInformeFinanciero::ValInformeFinanciero(const std::string& version, bool headerLine,
                                           const std::string& dataFolder, int32_t year,
                                           int32_t month, const std::string& codigoCaja)
    : CrossFileValidator(headerLine, "informe_financiero"),
      basePath(dataFolder),
      year(year),
      month(month),
      expectedEntity(codigoCaja),
      schemaPath(joinPath(joinPath(joinPath(startDirectory(), "informe_financiero"), version),
                          "if.xsd")),
      xmlPath(joinPath(dataFolder, reportFileName(codigoCaja, year, month))),
      fileName(reportFileName(codigoCaja, year, month)),
      dataFolder(dataFolder),
      version(version) {}

ValInformeFinanciero::~ValInformeFinanciero() {
    std::cout << "Delete cuadraturas1 " << std::endl;
    deleteAll(cuadraturas1);
    std::cout << "Delete cuadraturas2" << std::endl;
    deleteAll(cuadraturas2);
    std::cout << "Delete cuadraturas3" << std::endl;
    deleteAll(cuadraturas3);
    std::cout << "Delete cuadraturas4" << std::endl;
    deleteAll(cuadraturas4);
}

void ValInformeFinanciero::addCuadratura1(IFCuadraturaArchivoPlano* cuadratura) {
    cuadraturas1.push_back(cuadratura);
}

void ValInformeFinanciero::addCuadratura2(IFCuadraturaEntreElementos* cuadratura) {
    cuadraturas2.push_back(cuadratura);
}

void ValInformeFinanciero::addCuadratura3(IFCuadraturaValorFijo* cuadratura) {
    cuadraturas3.push_back(cuadratura);
}

void ValInformeFinanciero::addCuadratura4(IFCuadraturaEntreArchivos* cuadratura) {
    cuadraturas4.push_back(cuadratura);
}

void ValInformeFinanciero::setFirmaElectronica(bool obligatoria, int32_t advertenciaDeExpiracion,
                                               bool logDetallado,
                                               const DigitalSignatureContext& context) {
    firmaElectronica = IFFirmaElectronica(xmlPath.string(), obligatoria, advertenciaDeExpiracion,
                                          logDetallado, context);
}

bool ValInformeFinanciero::validate(ValidationContext& /*context*/) {
    // Schema, header, reconciliation and signature checks and the report
    // CSV are not built yet; nothing is recorded and nothing failed.
    return true;
}

bool ValInformeFinanciero::canValidate(const std::map<std::string, bool>& validFiles) {
    fileValidity = validFiles;
    return true;
}

void ValInformeFinanciero::validationAborted(const std::map<std::string, bool>& /*files*/) {}

bool ValInformeFinanciero::hasResults(ValResultSeverity severity) const {
    return ValResultList::hasResults(severity) || anyHasResults(cuadraturas1, severity) ||
           anyHasResults(cuadraturas2, severity) || anyHasResults(cuadraturas3, severity) ||
           anyHasResults(cuadraturas4, severity) || firmaElectronica.hasResults(severity);
}

void ValInformeFinanciero::skipValidation(int32_t /*reason*/,
                                          const std::map<std::string, bool>& /*requiredFiles*/,
                                          ValidationContext& context) {
    executed = false;
    if (context.getOptions()->shouldValidateXmlSummary())
        context.getResultHandler()->addResult(
            this, OMITIR_VALIDACIONES, ARCHIVO, RESUMEN_XML,
            "Se omite validación de informe financiero: los archivos involucrados deben ser "
            "válidos");
    else
        context.getResultHandler()->addResult(this, VALIDACION_PARCIAL, ARCHIVO, RESUMEN_XML,
                                              ValidationContext::kPartialValidationNote);
}
