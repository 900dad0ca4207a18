// Reconciliation 1 of the financial report: one report element must equal
// an exact total over a flat data file (an OpArchivoPlano). The rules reader
// builds one per element of the rules document; the financial-report
// validator owns and runs them, pass 1, after the file passes.

#ifndef TARNEL_REPORT_IFCUADRATURAARCHIVOPLANO_H
#define TARNEL_REPORT_IFCUADRATURAARCHIVOPLANO_H

#include <cstdint>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>
#include <boost/serialization/access.hpp>
#include <gmpxx.h>

#include "CrossRowValidator.h"
#include "FieldInfoList.h"
#include "InformeFinanciero.h"
#include "OpArchivoPlano.h"

class ValInformeFinanciero;

class IFCuadraturaArchivoPlano : public CrossRowValidator {
public:
    // The archive reader's form.
    IFCuadraturaArchivoPlano();
    // `elementId` is the report element relative to the zone ("./X");
    // `idArchivo`, `fields`, `fileName` and `separator` describe the flat
    // file inside `dataFolder`; `condicion`, `operacion`, `descripcion` and
    // `operandos` make its aggregate, evaluated with `year` and `month`.
    // The report at `reportPath` is read now.
    IFCuadraturaArchivoPlano(const std::string& zoneId, const std::string& elementId,
                             const std::string& idArchivo, const std::string& dataFolder,
                             const FieldInfoList& fields, const std::string& condicion,
                             const std::string& operacion, const std::string& descripcion,
                             const std::vector<std::string>& operandos, bool headerLine,
                             const std::string& fileName, const std::string& separator,
                             const std::string& reportPath, uint32_t year, uint32_t month);
    ~IFCuadraturaArchivoPlano() override = default;

    IFCuadraturaArchivoPlano(const IFCuadraturaArchivoPlano&) = delete;
    IFCuadraturaArchivoPlano& operator=(const IFCuadraturaArchivoPlano&) = delete;

    // The report validator links itself before each run, so that formula
    // findings of the file's lines appear under it. Not owned, not stored.
    void setInformeFinanciero(ValInformeFinanciero* report) { owner = report; }
    ValInformeFinanciero* getInformeFinanciero() const { return owner; }

    // Reads the report element (left as it was when missing), sums the
    // flat file at `filePath` and records "No coinciden valores de
    // cuadratura del informe financiero" on this check when the two
    // differ. Formula findings of the lines go to the report validator
    // when linked. Throws std::invalid_argument when the report element
    // holds no integer.
    bool validate(const std::string& filePath, const std::string& separator,
                  ValidationContext& context) override;
    // The flat file did not pass its own validation, so the total is not
    // computed: records OMITIR_VALIDACIONES "Deben corregirse los errores de
    // formato.".
    void skipValidation(int32_t reason, ValidationContext& context) override;
    void reportFormatErrors(ValidationContext& context) {
        skipValidation(kSkipFormatErrors, context);
    }
    // The user's partial options are asked by the report validator itself.
    void reportSkipped(ValidationContext& context) override;

    std::string getZoneId() const { return zoneId; }
    std::string getId() const { return operation.getId(); }
    std::string getFileId() const { return operation.getIdArchivo(); }
    std::string getDescription() const { return operation.getDescripcion(); }
    std::string getFileName() const { return fileName; }
    std::string getSeparator() const { return separator; }
    std::string getXmlFilePath() const { return reportPath.string(); }
    const OpArchivoPlano& getOperation() const { return operation; }
    mpz_class getInformeValue() const { return informeValue; }
    mpz_class getFileValue() const { return fileValue; }

private:
    // Stored state keeps these in this order.
    std::string zoneId;
    OpArchivoPlano operation;
    std::string fileName;
    std::string separator;
    boost::filesystem::path reportPath;
    mpz_class informeValue;
    mpz_class fileValue;

    ValInformeFinanciero* owner;
    // Read when built, never stored.
    InformeFinanciero informe;

    // Stored state: the archive routine, one order for writing and reading.
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
};

#endif
