// Reconciliation 3 of the financial report: one report element must equal
// a fixed number of the rules document. The rules reader builds one per
// rules entry; the financial-report validator owns them.

#ifndef TARNEL_REPORT_IFCUADRATURAVALORFIJO_H
#define TARNEL_REPORT_IFCUADRATURAVALORFIJO_H

#include <string>

#include <boost/filesystem/path.hpp>
#include <boost/serialization/access.hpp>
#include <gmpxx.h>

#include "ValResultList.h"

class IFCuadraturaValorFijo : public ValResultList {
public:
    // The archive reader's form.
    IFCuadraturaValorFijo();
    // `valor` is kept as written; it is converted when the check runs.
    IFCuadraturaValorFijo(const std::string& zoneId, const std::string& elementId,
                          const std::string& valor, const std::string& reportPath);
    ~IFCuadraturaValorFijo() override = default;

    IFCuadraturaValorFijo(const IFCuadraturaValorFijo&) = delete;
    IFCuadraturaValorFijo& operator=(const IFCuadraturaValorFijo&) = delete;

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

    // Stored state: the archive routine, one order for writing and reading.
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
};

#endif
