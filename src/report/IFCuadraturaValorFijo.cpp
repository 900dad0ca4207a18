#include "IFCuadraturaValorFijo.h"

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
      reportPath(reportPath) {}
