/*
 * Checks one financial-report XML file in stages. The constructor only derives paths from the
 * entity code, the period and the schema version. The file set then hands in which files are valid
 * through `canValidate`, and `validate` runs the schema, the header, the four lists of
 * reconciliations and the signature. The validity map has to arrive first, because the
 * reconciliations that depend on other files look themselves up in it. Results stay with the
 * object that produced them, so `hasResults` asks the report, each list and the signature check in
 * turn.
 */
#include "ValInformeFinanciero.h"

#include <cstdio>
#include <iostream>

#include "InformeFinanciero.h"
#include "PartialValidationOptions.h"
#include "PathJoin.h"
#include "ValResultHandler.h"
#include "ValidationContext.h"
#include "ValidationOutput.h"
#include "ValidationUtil.h"

namespace {

// The three attributes `checkHeader` compares with the values given to the constructor; the paths
// also appear in the message when a value cannot be read.
const char* const kEntityPath = "/INFORME/ZONA_0/ENTIDAD/@COD_ENTIDAD";
const char* const kYearPath = "/INFORME/ZONA_0/PERIODO/@ANNO";
const char* const kMonthPath = "/INFORME/ZONA_0/PERIODO/@MES";

// Shared by the constructor and by the `validate` overload with its own start folder, so both
// expect the same layout: start folder "/srv/app" and version "3" lead to informe_financiero, then
// 3, then if.xsd below "/srv/app".
std::string schemaUnder(const std::string& startFolder, const std::string& version) {
    return joinPath(joinPath(joinPath(startFolder, "informe_financiero"), version), "if.xsd");
}

// The month is padded to two digits and the year is not: code "77", year 2024 and month 3 give
// "77_IF_202403.xml". The file on disk must carry exactly this name to be found.
std::string reportFileName(const std::string& codigoCaja, int32_t year, int32_t month) {
    char period[32];
    std::snprintf(period, sizeof period, "%d%02d", static_cast<int>(year),
                  static_cast<int>(month));
    return codigoCaja + "_IF_" + period + ".xml";
}

// Clearing after the deletes leaves no dangling pointers in the list.
template <typename T>
void deleteAll(std::vector<T*>& list) {
    for (T* item : list)
        delete item;
    list.clear();
}

// Stops at the first item that holds a result of the severity; an empty list gives false.
template <typename T>
bool anyHasResults(const std::vector<T*>& list, ValResultSeverity severity) {
    for (const T* item : list)
        if (item->hasResults(severity))
            return true;
    return false;
}

}  // namespace

ValInformeFinanciero::ValInformeFinanciero() : year(0), month(0) {}

// Inside the initialisers `dataFolder`, `year` and `month` mean the parameters, not the members.
// That matters for `xmlPath`, which is initialised before the member `dataFolder` because members
// follow their order of declaration.
ValInformeFinanciero::ValInformeFinanciero(const std::string& version, bool headerLine,
                                           const std::string& dataFolder, int32_t year,
                                           int32_t month, const std::string& codigoCaja)
    : CrossFileValidator(headerLine, "informe_financiero"),
      basePath(dataFolder),
      year(year),
      month(month),
      expectedEntity(codigoCaja),
      schemaPath(schemaUnder(startDirectory(), version)),
      xmlPath(joinPath(dataFolder, reportFileName(codigoCaja, year, month))),
      fileName(reportFileName(codigoCaja, year, month)),
      dataFolder(dataFolder),
      version(version) {}

ValInformeFinanciero::~ValInformeFinanciero() {
    std::cout << "Delete cuadraturas1 " << std::endl;
    deleteAll(cuadraturas1);
    std::cout << "Delete cuadraturas2" << std::endl;
    deleteAll(cuadraturas2);
    std::cout << "Delete cuadraturas3" << std::endl;
    deleteAll(cuadraturas3);
    std::cout << "Delete cuadraturas4" << std::endl;
    deleteAll(cuadraturas4);
}

// The destructor deletes what is added here, so the pointer must come from `new` and must be added
// only once; the same holds for the other three lists.
void ValInformeFinanciero::addCuadratura1(IFCuadraturaArchivoPlano* cuadratura) {
    cuadraturas1.push_back(cuadratura);
}

void ValInformeFinanciero::addCuadratura2(IFCuadraturaEntreElementos* cuadratura) {
    cuadraturas2.push_back(cuadratura);
}

void ValInformeFinanciero::addCuadratura3(IFCuadraturaValorFijo* cuadratura) {
    cuadraturas3.push_back(cuadratura);
}

void ValInformeFinanciero::addCuadratura4(IFCuadraturaEntreArchivos* cuadratura) {
    cuadraturas4.push_back(cuadratura);
}

// The signature check receives the report path worked out by the constructor, so it looks at the
// same file as the schema and header checks.
void ValInformeFinanciero::setFirmaElectronica(bool obligatoria, int32_t advertenciaDeExpiracion,
                                               bool logDetallado,
                                               const DigitalSignatureContext& context) {
    firmaElectronica = IFFirmaElectronica(xmlPath.string(), obligatoria, advertenciaDeExpiracion,
                                          logDetallado, context);
}

bool ValInformeFinanciero::validate(ValidationContext& context) {
    return runChecks(context, schemaPath.string(), startDirectory());
}

// Builds the schema path again from `version` instead of using `schemaPath`, which is tied to the
// start directory at construction.
bool ValInformeFinanciero::validate(ValidationContext& context, const std::string& startFolder) {
    return runChecks(context, schemaUnder(startFolder, version), startFolder);
}

// A failed schema or header check returns at once, since the later checks read values that only
// make sense in a well-formed report for the right entity and period. From there on a failure only
// lowers `result`, so one run reports the problems of all remaining checks.
bool ValInformeFinanciero::runChecks(ValidationContext& context, const std::string& schema,
                                     const std::string& startFolder) {
    // A report the user left out counts as passed: `executed` is not set and no file is opened.
    if (!context.getOptions()->shouldValidateXmlSummary()) {
        context.notePartialValidation(this, ARCHIVO, RESUMEN_XML);
        return true;
    }
    executed = true;
    if (!ValidationUtil::validateAgainstSchema(schema, xmlPath.string(), this,
                                               "informe financiero", context, startFolder))
        return false;
    if (!checkHeader(context))
        return false;

    bool result = true;
    for (IFCuadraturaArchivoPlano* cuadratura : cuadraturas1) {
        // The reconciliation needs the report it is compared with before `validate` or
        // `reportFormatErrors` is called on it.
        cuadratura->setInformeFinanciero(this);
        // A file the run does not know is not valid either.
        const auto valid = fileValidity.find(cuadratura->getFileId());
        // If `canValidate` was not called, the map is empty, every flat-file reconciliation takes
        // the other branch and the result is false.
        if (valid != fileValidity.end() && valid->second) {
            if (!cuadratura->validate(joinPath(dataFolder.string(), cuadratura->getFileName()),
                                      cuadratura->getSeparator(), context))
                result = false;
        } else {
            cuadratura->reportFormatErrors(context);
            result = false;
        }
    }
    for (IFCuadraturaEntreElementos* cuadratura : cuadraturas2) {
        cuadratura->setInformeFinanciero(this);
        if (!cuadratura->validate(cuadratura->getXmlFilePath(), context))
            result = false;
    }
    for (IFCuadraturaValorFijo* cuadratura : cuadraturas3)
        if (!cuadratura->validate(context))
            result = false;
    for (IFCuadraturaEntreArchivos* cuadratura : cuadraturas4) {
        // This kind decides for itself from the whole validity map, as it may involve several
        // files. One that cannot run is recorded as skipped and still makes the report fail.
        if (cuadratura->canValidate(fileValidity)) {
            if (!cuadratura->validate(context))
                result = false;
        } else {
            cuadratura->skipValidation(0, std::map<std::string, bool>(), context);
            result = false;
        }
    }
    if (!firmaElectronica.validate(context))
        result = false;

    // Written last, so that the object passed in already holds the results of the checks above. It
    // is also written when some of them failed.
    ValidationOutput().writeInformeFinancieroCsv(*this, startFolder);
    return result;
}

// Reads the report again from disk, after the schema check has accepted it. There is no early
// return, so a wrong entity does not hide a wrong year or month.
bool ValInformeFinanciero::checkHeader(ValidationContext& context) {
    const InformeFinanciero informe(xmlPath.string());
    const struct {
        const char* path;
        const char* label;
        // Values are compared as text and numbers are not padded: for March the expected month is
        // "3", so a report that says "03" does not match.
        std::string expected;
    } items[] = {
        {kEntityPath, "Código de entidad en xml", expectedEntity},
        {kYearPath, "Año del periodo ", std::to_string(year)},
        {kMonthPath, "Mes del periodo ", std::to_string(month)},
    };
    bool passed = true;
    for (const auto& item : items) {
        std::string found;
        // The texts carry values of the report: recorded as written.
        if (!informe.getString(item.path, found)) {
            ValidationUtil::addLiteralError(this, context, RESUMEN_XML,
                                            std::string("No se pudo obtener valor ") + item.path);
            passed = false;
        } else if (found != item.expected) {
            ValidationUtil::addLiteralError(this, context, RESUMEN_XML,
                                            std::string(item.label) + " (" + found +
                                                ") no corresponde al valor esperado " +
                                                item.expected + "\n");
            passed = false;
        }
    }
    return passed;
}

// Refuses nothing, even when files are invalid: `runChecks` decides for each reconciliation
// whether it can run.
bool ValInformeFinanciero::canValidate(const std::map<std::string, bool>& validFiles) {
    fileValidity = validFiles;
    return true;
}

void ValInformeFinanciero::validationAborted(const std::map<std::string, bool>& /*files*/) {}

// The qualified call asks for the report's own results; without the qualifier this override would
// call itself without end.
bool ValInformeFinanciero::hasResults(ValResultSeverity severity) const {
    return ValResultList::hasResults(severity) || anyHasResults(cuadraturas1, severity) ||
           anyHasResults(cuadraturas2, severity) || anyHasResults(cuadraturas3, severity) ||
           anyHasResults(cuadraturas4, severity) || firmaElectronica.hasResults(severity);
}

// The note depends on the options, not on `reason`: if the report was selected, it says the files
// involved must be valid; if it was left out, it is the partial-validation note. Clearing
// `executed` marks the report as not run.
void ValInformeFinanciero::skipValidation(int32_t /*reason*/,
                                          const std::map<std::string, bool>& /*requiredFiles*/,
                                          ValidationContext& context) {
    executed = false;
    if (context.getOptions()->shouldValidateXmlSummary())
        context.getResultHandler()->addResult(
            this, OMITIR_VALIDACIONES, ARCHIVO, RESUMEN_XML,
            "Se omite validación de informe financiero: los archivos involucrados deben ser "
            "válidos");
    else
        context.getResultHandler()->addResult(this, VALIDACION_PARCIAL, ARCHIVO, RESUMEN_XML,
                                              ValidationContext::kPartialValidationNote);
}
