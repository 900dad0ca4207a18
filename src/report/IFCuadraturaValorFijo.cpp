#include "IFCuadraturaValorFijo.h"

#include "ValResultHandler.h"
#include "ValidationContext.h"

IFCuadraturaValorFijo::IFCuadraturaValorFijo() : elementValue(0), fixedValue(0) {}

IFCuadraturaValorFijo::IFCuadraturaValorFijo(const std::string& zoneId,
                                             const std::string& elementId,
                                             const std::string& valor,
                                             const std::string& reportPath)
    : ValResultList("IFCuadraturaValorFijo", 100),
      elementValue(0),
      fixedValue(0),
      zoneId(zoneId),
      elementId(elementId),
      valor(valor),
      reportPath(reportPath),
      informe(reportPath) {}

bool IFCuadraturaValorFijo::validate(ValidationContext& context) {
    informe.getInteger(InformeFinanciero::elementPath(zoneId, elementId), elementValue);
    fixedValue = mpz_class(valor, 0);
    if (elementValue == fixedValue) return true;
    context.getResultHandler()->addResult(this, ERROR, ARCHIVO, RESUMEN_XML,
                                          InformeFinanciero::kMismatchMessage);
    return false;
}
