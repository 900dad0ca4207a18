#include "IFCuadraturaEntreArchivos.h"

#include "PartialValidationOptions.h"
#include "ValResultHandler.h"
#include "ValidationContext.h"

IFCuadraturaEntreArchivos::IFCuadraturaEntreArchivos()
    : satisfied(false), partialReported(false) {}

IFCuadraturaEntreArchivos::IFCuadraturaEntreArchivos(bool headerLine, const std::string& regla,
                                                     const std::string& descripcion,
                                                     const std::vector<OpArchivoPlano>& operations)
    : CrossFileValidator(headerLine, "cuadratura_entre_archivos"),
      regla(regla),
      descripcion(descripcion),
      operations(operations),
      satisfied(false),
      partialReported(false) {}

bool IFCuadraturaEntreArchivos::validate(ValidationContext& /*context*/) {
    // Evaluating the rule over the totals is not built yet; nothing is
    // recorded and nothing failed.
    return true;
}

bool IFCuadraturaEntreArchivos::canValidate(const std::map<std::string, bool>& validFiles) {
    for (const OpArchivoPlano& operation : operations) {
        auto file = validFiles.find(operation.getIdArchivo());
        if (file == validFiles.end() || !file->second)
            return false;
    }
    return true;
}

void IFCuadraturaEntreArchivos::validationAborted(const std::map<std::string, bool>& /*files*/) {}

void IFCuadraturaEntreArchivos::skipValidation(int32_t /*reason*/,
                                               const std::map<std::string, bool>& /*requiredFiles*/,
                                               ValidationContext& context) {
    executed = false;
    if (context.getOptions()->shouldValidateXmlSummary())
        context.getResultHandler()->addResult(this, OMITIR_VALIDACIONES, CONJUNTO_DE_ARCHIVOS,
                                              RESUMEN_XML, "Omitiendo validacion");
    else
        context.getResultHandler()->addResult(this, VALIDACION_PARCIAL, CONJUNTO_DE_ARCHIVOS,
                                              RESUMEN_XML, ValidationContext::kPartialValidationNote);
}
