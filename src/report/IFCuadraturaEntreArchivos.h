// Reconciliation 4 of the financial report: a rule formula over totals of
// several flat files (each total an OpArchivoPlano bound as a variable by
// its id). The rules reader builds one per rules entry; the financial-report
// validator owns them and runs each only when all its files are valid.

#ifndef TARNEL_REPORT_IFCUADRATURAENTREARCHIVOS_H
#define TARNEL_REPORT_IFCUADRATURAENTREARCHIVOS_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gmpxx.h>

#include <boost/serialization/access.hpp>

#include "CrossFileValidator.h"
#include "OpArchivoPlano.h"

class IFCuadraturaEntreArchivos : public CrossFileValidator {
public:
    // The archive reader's form.
    IFCuadraturaEntreArchivos();
    // `regla` is a formula of the rule language over the operations' ids.
    IFCuadraturaEntreArchivos(bool headerLine, const std::string& regla,
                              const std::string& descripcion,
                              const std::vector<OpArchivoPlano>& operations);
    ~IFCuadraturaEntreArchivos() override = default;

    IFCuadraturaEntreArchivos(const IFCuadraturaEntreArchivos&) = delete;
    IFCuadraturaEntreArchivos& operator=(const IFCuadraturaEntreArchivos&) = delete;

    // Sums every operation over its file, binds each total as an integer
    // variable named by its id (a later id replaces an earlier one) and
    // evaluates the rule on them; records "No se pudo parsear regla", "No
    // se pudo interpretar regla" or "No se cumple regla " + rule + "\n" on
    // this check. When the user left the report out it only notes that,
    // once however often it is called, and passes.
    bool validate(ValidationContext& context) override;
    // True when the file of every operation is valid. A file code missing
    // from the map counts as not valid.
    bool canValidate(const std::map<std::string, bool>& validFiles) override;
    void validationAborted(const std::map<std::string, bool>& files) override;
    // Records why the rule was not evaluated: "Omitiendo validacion" when
    // the user asked for the report, the partial-validation note otherwise.
    void skipValidation(int32_t reason, const std::map<std::string, bool>& requiredFiles,
                        ValidationContext& context) override;

    std::string getRegla() const { return regla; }
    std::string getDescription() const { return descripcion; }
    const std::vector<OpArchivoPlano>& getOperations() const { return operations; }
    bool isSatisfied() const { return satisfied; }
    const std::map<std::string, mpz_class>& getVariables() const { return variables; }

private:
    // Stored state keeps these in this order.
    std::string regla;
    std::string descripcion;
    std::vector<OpArchivoPlano> operations;
    bool satisfied;
    std::map<std::string, mpz_class> variables;
    bool partialReported;

    // Stored state: the archive routine, one order for writing and reading.
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
};

#endif
