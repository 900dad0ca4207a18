#include "IFCuadraturaEntreElementos.h"

#include "ValResultHandler.h"
#include "ValidationContext.h"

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
      owner(nullptr),
      informe(reportPath) {}

bool IFCuadraturaEntreElementos::validate(const std::string& /*path*/,
                                          ValidationContext& context) {
    informe.getInteger(InformeFinanciero::elementPath(zoneId, totalElementId), totalValue);
    mpz_class sum = 0;
    for (const Operando& operand : operandos) {
        mpz_class value;
        if (informe.getInteger(InformeFinanciero::elementPath(zoneId, operand.getElementId()),
                               value))
            sum += operand.getSign() * value;
    }
    operandSum = sum;
    if (totalValue == operandSum) return true;
    context.getResultHandler()->addResult(this, ERROR, ARCHIVO, RESUMEN_XML,
                                          InformeFinanciero::kMismatchMessage);
    return false;
}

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
