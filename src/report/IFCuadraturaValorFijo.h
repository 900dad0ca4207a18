// Reconciliation 3 of the financial report: one report element must equal
// a fixed number of the rules document. The rules reader builds one per
// rules entry; the financial-report validator owns them.

#ifndef TARNEL_REPORT_IFCUADRATURAVALORFIJO_H
#define TARNEL_REPORT_IFCUADRATURAVALORFIJO_H

#include <string>

#include <boost/filesystem/path.hpp>
#include <boost/serialization/access.hpp>
#include <gmpxx.h>

#include "InformeFinanciero.h"
#include "ValResultList.h"

class ValidationContext;

class IFCuadraturaValorFijo : public ValResultList {
public:
    // The archive reader's form.
    IFCuadraturaValorFijo();
    // `valor` is kept as written; it is converted when the check runs. The
    // report at `reportPath` is read now.
    IFCuadraturaValorFijo(const std::string& zoneId, const std::string& elementId,
                          const std::string& valor, const std::string& reportPath);
    ~IFCuadraturaValorFijo() override = default;

    IFCuadraturaValorFijo(const IFCuadraturaValorFijo&) = delete;
    IFCuadraturaValorFijo& operator=(const IFCuadraturaValorFijo&) = delete;

    // Reads the element (left as it was when missing) and compares it with
    // `valor`, read with base detection as the rules reader checks it
    // ("0x10" is 16, "010" is 8); records "No coinciden valores de
    // cuadratura del informe financiero" on this check when they differ.
    // Throws std::invalid_argument "mpz_set_str" when the element or
    // `valor` holds no integer.
    bool validate(ValidationContext& context);

    std::string getZoneId() const { return zoneId; }
    std::string getElementId() const { return elementId; }
    std::string getValor() const { return valor; }
    std::string getXmlFilePath() const { return reportPath.string(); }
    mpz_class getElementValue() const { return elementValue; }
    mpz_class getFixedValue() const { return fixedValue; }

private:
    // Stored state keeps these in this order.
    mpz_class elementValue;
    mpz_class fixedValue;
    std::string zoneId;
    std::string elementId;
    std::string valor;
    boost::filesystem::path reportPath;

    // Read when built, never stored.
    InformeFinanciero informe;

    // Stored state: the archive routine, one order for writing and reading.
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
};

#endif
