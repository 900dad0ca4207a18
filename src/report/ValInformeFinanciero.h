// The check of the submission's financial-report XML: its schema, its header
// (entity and period), four kinds of reconciliation and its electronic
// signature. The rules reader builds exactly one per rules document and
// hands it to the file set, which runs it after the cross-file checks; the
// financial-report tab, the workbook and the report CSV read it afterwards.

#ifndef TARNEL_REPORT_VALINFORMEFINANCIERO_H
#define TARNEL_REPORT_VALINFORMEFINANCIERO_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>
#include <boost/serialization/access.hpp>

#include "CrossFileValidator.h"
#include "DigitalSignatureContext.h"
#include "IFCuadraturaArchivoPlano.h"
#include "IFCuadraturaEntreArchivos.h"
#include "IFCuadraturaEntreElementos.h"
#include "IFCuadraturaValorFijo.h"
#include "IFFirmaElectronica.h"

class ValInformeFinanciero : public CrossFileValidator {
public:
    // The archive reader's form: empty texts and lists.
    ValInformeFinanciero();
    // The report is `codigo_caja` + "_IF_" + year + two-digit month +
    // ".xml" inside `dataFolder`; its schema is "if.xsd" in the folder
    // "informe_financiero"/`version` under the start directory. Nothing is
    // read here. No reconciliation and no signature settings yet.
    ValInformeFinanciero(const std::string& version, bool headerLine,
                         const std::string& dataFolder, int32_t year, int32_t month,
                         const std::string& codigoCaja);
    // Deletes the four lists of reconciliations.
    ~ValInformeFinanciero() override;

    ValInformeFinanciero(const ValInformeFinanciero&) = delete;
    ValInformeFinanciero& operator=(const ValInformeFinanciero&) = delete;

    // Each appends in rules order and takes ownership.
    void addCuadratura1(IFCuadraturaArchivoPlano* cuadratura);
    void addCuadratura2(IFCuadraturaEntreElementos* cuadratura);
    void addCuadratura3(IFCuadraturaValorFijo* cuadratura);
    void addCuadratura4(IFCuadraturaEntreArchivos* cuadratura);
    std::vector<IFCuadraturaArchivoPlano*> getCuadraturas1() const { return cuadraturas1; }
    std::vector<IFCuadraturaEntreElementos*> getCuadraturas2() const { return cuadraturas2; }
    std::vector<IFCuadraturaValorFijo*> getCuadraturas3() const { return cuadraturas3; }
    std::vector<IFCuadraturaEntreArchivos*> getCuadraturas4() const { return cuadraturas4; }

    // Replaces the signature check by one on the report file with these
    // settings and a copy of `context`.
    void setFirmaElectronica(bool obligatoria, int32_t advertenciaDeExpiracion,
                             bool logDetallado, const DigitalSignatureContext& context);
    IFFirmaElectronica& getFirmaElectronica() { return firmaElectronica; }
    const IFFirmaElectronica& getFirmaElectronica() const { return firmaElectronica; }

    // The report's full path (data folder joined with the file name).
    std::string getXmlFilePath() const { return xmlPath.string(); }
    // The report's file name alone.
    std::string getXmlFileName() const { return fileName.string(); }
    std::string getSchemaPath() const { return schemaPath.string(); }
    std::string getDataFolder() const { return dataFolder.string(); }
    std::string getVersion() const { return version; }
    std::string getExpectedEntity() const { return expectedEntity; }
    int32_t getYear() const { return year; }
    int32_t getMonth() const { return month; }
    const std::map<std::string, bool>& getFileValidity() const { return fileValidity; }

    // Unless the user left the report out (then only that note, and true):
    // the schema check, the header check (entity, year, month; all three
    // reported), the four kinds of reconciliation in that order (kinds 1
    // and 4 only over files that passed their own validation; the others
    // are noted as skipped), the signature check and the debug CSV. Stops
    // with false after a failed schema or header check; otherwise true
    // when every check passed. An amount that is no integer throws
    // std::invalid_argument out of it, which leaves the later checks and
    // the CSV undone.
    bool validate(ValidationContext& context) override;
    // The same with `startFolder` in place of the start directory: the
    // schema is read from its "informe_financiero" folder, the schema
    // check's copy and the debug CSV go below it. For tests, which run in
    // parallel.
    bool validate(ValidationContext& context, const std::string& startFolder);
    // Keeps a copy of the map for the flat-file reconciliations; always true.
    bool canValidate(const std::map<std::string, bool>& validFiles) override;
    void validationAborted(const std::map<std::string, bool>& files) override;
    // The report itself, any reconciliation (kinds 1 to 4) or the signature
    // check holds a result of that severity.
    bool hasResults(ValResultSeverity severity) const override;
    bool hasErrors() const { return hasResults(ERROR); }
    bool hasNonBlockingErrors() const { return hasResults(ERROR_NO_BLOQUEANTE); }
    bool hasSkippedValidations() const { return hasResults(OMITIR_VALIDACIONES); }
    bool hasWarnings() const { return hasResults(ADVERTENCIA); }
    // Records why the report was not checked: OMITIR_VALIDACIONES when the
    // user asked for it, the partial-validation note otherwise.
    void skipValidation(int32_t reason, const std::map<std::string, bool>& requiredFiles,
                        ValidationContext& context) override;

private:
    bool runChecks(ValidationContext& context, const std::string& schema,
                   const std::string& startFolder);
    // The entity and period of the report against the rules'.
    bool checkHeader(ValidationContext& context);

    // Stored state keeps these in this order (`version` is not stored).
    std::vector<IFCuadraturaArchivoPlano*> cuadraturas1;
    std::vector<IFCuadraturaEntreElementos*> cuadraturas2;
    std::vector<IFCuadraturaValorFijo*> cuadraturas3;
    std::vector<IFCuadraturaEntreArchivos*> cuadraturas4;
    IFFirmaElectronica firmaElectronica;
    std::string basePath;        // the data folder as given
    int32_t year;
    int32_t month;
    std::string expectedEntity;  // codigo_caja, also the report name's prefix
    std::map<std::string, bool> fileValidity;
    boost::filesystem::path schemaPath;
    boost::filesystem::path xmlPath;
    boost::filesystem::path fileName;
    boost::filesystem::path dataFolder;

    std::string version;

    // Stored state: the archive routine, one order for writing and reading.
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
};

#endif
