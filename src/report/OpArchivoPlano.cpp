#include "OpArchivoPlano.h"

#include "ValResultHandler.h"
#include "ValidationContext.h"

#include "Util.h"

OpArchivoPlano::OpArchivoPlano() : year(0), month(0), total(0), conditionError(false) {}

OpArchivoPlano::OpArchivoPlano(const std::string& id, const std::string& idArchivo,
                               const std::string& directory, const std::string& fileName,
                               const FieldInfoList& fields, const std::string& separator,
                               const std::string& condicion, const std::string& operacion,
                               const std::string& descripcion,
                               const std::vector<std::string>& operandos, uint32_t year,
                               uint32_t month)
    : id(id),
      idArchivo(idArchivo),
      directory(directory),
      fileName(fileName),
      fields(fields),
      separator(separator),
      condicion(condicion),
      operacion(operacion),
      descripcion(descripcion),
      operandos(operandos),
      year(year),
      month(month),
      total(0),
      conditionError(false) {
    prepare();
}

OpArchivoPlano::OpArchivoPlano(const OpArchivoPlano& other)
    : FileIterator(other), year(0), month(0), total(0), conditionError(false) {
    // The members are copied as assignment copies them.
    *this = other;
}

OpArchivoPlano& OpArchivoPlano::operator=(const OpArchivoPlano& other) {
    if (this == &other)
        return *this;
    id = other.id;
    idArchivo = other.idArchivo;
    directory = other.directory;
    fileName = other.fileName;
    fields = other.fields;
    separator = other.separator;
    condicion = other.condicion;
    operacion = other.operacion;
    descripcion = other.descripcion;
    operandos = other.operandos;
    year = other.year;
    month = other.month;
    total = other.total;
    condition.reset();
    conditionError = false;
    positions.clear();
    valueKinds.clear();
    evalCtx = EvalCtx();
    // An object that never parsed (the archive reader's form) has nothing
    // to parse in its copy either.
    if (other.condition || other.conditionError)
        prepare();
    return *this;
}

void OpArchivoPlano::prepare() {
    uint32_t error = 0;
    condition.reset(parseFormula(condicion.c_str(), &error));
    conditionError = error != 0 || !condition;
    buildEvalCtx(evalCtx, fields, positions, valueKinds, static_cast<int32_t>(year),
                 static_cast<int32_t>(month), "");
}

void OpArchivoPlano::processLine(uint32_t /*lineNumber*/, const std::vector<std::string>& values,
                                 ValidationContext& context, ValResultList* owner) {
    if (conditionError)
        return;

    evalCtx.rowValues = &values;
    int32_t error = 0;
    std::string message;
    int32_t holds = evalBoolExpression(condition.get(), evalCtx, error, message);
    if (error != 0) {
        evalCtx.rowValues = nullptr;
        context.getResultHandler()->addResult(
            owner, ERROR, ARCHIVO, REGLA,
            "Error en la interpretación de la fórmula \"" + condicion + "\": " + message);
        return;
    }

    if (holds) {
        for (const std::string& fieldId : operandos) {
            auto field = fields.find(fieldId);
            if (field == fields.end())
                continue;  // the rules reader rejects unknown operand fields
            uint32_t position = field->second.getPosition();
            if (position >= values.size())
                continue;
            const std::string& value = values[position];
            if (!Util::isInteger(value))
                continue;
            // GMP reads no leading "+".
            total += mpz_class(value[0] == '+' ? value.substr(1) : value, 10);
        }
    }
    evalCtx.rowValues = nullptr;
}
