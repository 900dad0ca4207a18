#include "IFCuadraturaEntreElementos.h"

IFCuadraturaEntreElementos::IFCuadraturaEntreElementos()
    : totalValue(0), operandSum(0), owner(nullptr) {}

IFCuadraturaEntreElementos::IFCuadraturaEntreElementos(const std::string& zoneId,
                                                       const std::string& totalElementId,
                                                       const std::string& operador,
                                                       const std::vector<Operando>& operandos,
                                                       const std::string& reportPath)
    : ValResultList("IFCuadraturaEntreElementos", 100),
      zoneId(zoneId),
      totalElementId(totalElementId),
      operador(operador),
      operandos(operandos),
      reportPath(reportPath),
      totalValue(0),
      operandSum(0),
      owner(nullptr) {}

std::string IFCuadraturaEntreElementos::getOperandsText() const {
    std::string text;
    for (size_t i = 0; i < operandos.size(); ++i) {
        bool negative = operandos[i].getSign() < 0;
        if (i == 0)
            text += negative ? "-" : "";
        else
            text += negative ? "- " : "+ ";
        text += operandos[i].getElementId() + " ";
    }
    return text;
}
