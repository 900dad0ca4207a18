// Reconciliation 2 of the financial report: one report element (the total)
// must equal the signed sum of other elements of the same report. The rules
// reader builds one per rules entry; the financial-report validator owns
// them. Operando is one term of that sum.

#ifndef TARNEL_REPORT_IFCUADRATURAENTREELEMENTOS_H
#define TARNEL_REPORT_IFCUADRATURAENTREELEMENTOS_H

#include <cstdint>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>
#include <boost/serialization/access.hpp>
#include <gmpxx.h>

#include "InformeFinanciero.h"
#include "ValResultList.h"

class ValInformeFinanciero;
class ValidationContext;

// A report element id and the sign it enters the sum with.
class Operando {
public:
    Operando() : sign(1) {}
    // `sign` is -1 for a subtracted element, 1 otherwise.
    Operando(const std::string& elementId, int32_t sign) : elementId(elementId), sign(sign) {}
    virtual ~Operando() = default;

    Operando(const Operando&) = default;
    Operando& operator=(const Operando&) = default;

    std::string getElementId() const { return elementId; }
    int32_t getSign() const { return sign; }

private:
    // Stored state keeps these in this order.
    std::string elementId;
    int32_t sign;

    // Stored state: the archive routine, one order for writing and reading.
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
};

class IFCuadraturaEntreElementos : public ValResultList {
public:
    // The archive reader's form.
    IFCuadraturaEntreElementos();
    // `operador` is kept as the rules give it; it takes no part in the sum.
    // The report at `reportPath` is read now.
    IFCuadraturaEntreElementos(const std::string& zoneId, const std::string& totalElementId,
                               const std::string& operador, const std::vector<Operando>& operandos,
                               const std::string& reportPath);
    ~IFCuadraturaEntreElementos() override = default;

    IFCuadraturaEntreElementos(const IFCuadraturaEntreElementos&) = delete;
    IFCuadraturaEntreElementos& operator=(const IFCuadraturaEntreElementos&) = delete;

    // Linked by the report validator before each run; not owned, not stored.
    void setInformeFinanciero(ValInformeFinanciero* report) { owner = report; }
    ValInformeFinanciero* getInformeFinanciero() const { return owner; }

    // Reads the total element (left as it was when missing) and sums the
    // operands with their signs (a missing one adds nothing); records "No
    // coinciden valores de cuadratura del informe financiero" on this check
    // when the two differ. `path` is not used: the check reads the report
    // it was built on. Throws std::invalid_argument when an element read
    // holds no integer.
    bool validate(const std::string& path, ValidationContext& context);

    std::string getZoneId() const { return zoneId; }
    std::string getTotalElementId() const { return totalElementId; }
    std::string getOperador() const { return operador; }
    const std::vector<Operando>& getOperandos() const { return operandos; }
    std::string getXmlFilePath() const { return reportPath.string(); }
    mpz_class getTotalValue() const { return totalValue; }
    mpz_class getOperandSum() const { return operandSum; }
    // The sum as the views show it: +A, -B, +C gives "A - B + C " (a first
    // negative term is written "-A").
    std::string getOperandsText() const;

private:
    // Stored state keeps these in this order.
    std::string zoneId;
    std::string totalElementId;
    std::string operador;
    std::vector<Operando> operandos;
    boost::filesystem::path reportPath;
    mpz_class totalValue;
    mpz_class operandSum;

    ValInformeFinanciero* owner;
    // Read when built, never stored.
    InformeFinanciero informe;

    // Stored state: the archive routine, one order for writing and reading.
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
};

#endif
