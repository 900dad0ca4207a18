/*
 * Decides whether a rule over the totals of several flat files holds. The rule is parsed before
 * the operations run, so an unreadable rule costs no pass over the files. Each operation then
 * yields one total, and the totals are offered to the formula evaluator as a single row, with
 * operation ids as column names. canValidate tells whether the files behind the operations all
 * passed, and skipValidation records that the check was left out.
 */
#include "IFCuadraturaEntreArchivos.h"

#include <iostream>

#include "FormulaEval.h"
#include "FormulaParser.h"
#include "FormulaValue.h"
#include "PartialValidationOptions.h"
#include "PathJoin.h"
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

bool IFCuadraturaEntreArchivos::validate(ValidationContext& context) {
    // Returning true keeps a check the user left out from counting as a failure; executed and
    // satisfied stay as they were.
    if (!context.getOptions()->shouldValidateXmlSummary()) {
        context.notePartialValidationOnce(this, CONJUNTO_DE_ARCHIVOS, RESUMEN_XML,
                                          partialReported);
        return true;
    }
    executed = true;
    // Cleared before the early returns, so a success from a previous run cannot survive a rule
    // that fails to parse or evaluate.
    satisfied = false;
    ValResultHandler* handler = context.getResultHandler();
    uint32_t syntaxError = 0;
    FormulaTree rule(parseFormula(regla.c_str(), &syntaxError));
    if (syntaxError != 0 || !rule) {
        handler->addResult(this, ERROR, CONJUNTO_DE_ARCHIVOS, RESUMEN_XML,
                           "No se pudo parsear regla");
        return false;
    }

    // The rule reads each total as the integer value of a one-row "file"
    // whose columns are the operation ids.
    FieldPositionMap positions;
    // Totals travel as text, so each column is also marked as an integer for the evaluator.
    FieldKindMap kinds;
    std::vector<std::string> totals;
    for (OpArchivoPlano& operation : operations) {
        // Integer columns in canonical form, as the other whole-file checks
        // read them; the sum is the same.
        operation.iterate(joinPath(operation.getDirectory(), operation.getFileName()),
                          operation.getSeparator(), headerLine, true,
                          operation.getFieldInfoList(), context, this);
        const mpz_class total = operation.getTotal();
        const std::string text = total.get_str();
        // The position offered is the index the next push_back will fill. emplace does not
        // overwrite, so a repeated id keeps its column and the later total replaces the earlier
        // one: ids t1, t2, t1 with totals 10, 20, 30 leave t1 at 0, t2 at 1 and the row {30, 20}.
        auto bound = positions.emplace(operation.getId(), static_cast<int32_t>(totals.size()));
        if (bound.second)
            totals.push_back(text);
        else
            totals[static_cast<size_t>(bound.first->second)] = text;
        kinds[operation.getId()] = VALUE_INTEGER;
        // Unlike the local maps and the row, this copy of the total outlives the call.
        variables[operation.getId()] = total;
        std::cout << "id=" << operation.getId() << " resultado=" << text << "\n";
    }

    // The context holds only pointers to the local containers, so these must stay alive until the
    // evaluation is done.
    EvalCtx variablesCtx;
    variablesCtx.positions = &positions;
    variablesCtx.valueKinds = &kinds;
    variablesCtx.rowValues = &totals;
    int32_t evalError = 0;
    std::string message;
    // Success needs both a result of 1 and no error; an evaluation error is reported separately
    // below, not as a broken rule.
    satisfied = evalBoolExpression(rule.get(), variablesCtx, evalError, message) == 1 &&
                evalError == 0;
    if (evalError != 0) {
        handler->addResult(this, ERROR, CONJUNTO_DE_ARCHIVOS, RESUMEN_XML,
                           "No se pudo interpretar regla");
        return false;
    }
    if (!satisfied)
        handler->addResult(this, ERROR, CONJUNTO_DE_ARCHIVOS, RESUMEN_XML,
                           "No se cumple regla " + regla + "\n");
    return satisfied;
}

// Looks files up by idArchivo, not by operation id. A file absent from the map counts as not
// passed, and with no operations the answer is true.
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
    // Withdraws the mark of an earlier run. The severity then tells the two causes apart:
    // OMITIR_VALIDACIONES when the summary check was wanted but could not run, VALIDACION_PARCIAL
    // when the options exclude it.
    executed = false;
    if (context.getOptions()->shouldValidateXmlSummary())
        context.getResultHandler()->addResult(this, OMITIR_VALIDACIONES, CONJUNTO_DE_ARCHIVOS,
                                              RESUMEN_XML, "Omitiendo validacion");
    else
        context.getResultHandler()->addResult(this, VALIDACION_PARCIAL, CONJUNTO_DE_ARCHIVOS,
                                              RESUMEN_XML, ValidationContext::kPartialValidationNote);
}
