// One exact total over one flat data file of the submission: for every line
// whose condition formula holds, the integer values of some of its fields
// are added up. The financial report's reconciliations compare such totals
// with the report (one per flat-file reconciliation) or bind several of them
// as the variables of a rule (the reconciliation between files). Copied by
// value into those reconciliations and kept with the validated tree.

#ifndef TARNEL_REPORT_OPARCHIVOPLANO_H
#define TARNEL_REPORT_OPARCHIVOPLANO_H

#include <cstdint>
#include <string>
#include <vector>

#include <gmpxx.h>

#include <boost/serialization/access.hpp>

#include "FieldInfoList.h"
#include "FileIterator.h"
#include "FormulaEval.h"
#include "FormulaParser.h"

class OpArchivoPlano : public FileIterator {
public:
    // The archive reader's form: empty texts, no condition, total 0.
    OpArchivoPlano();
    // Parses `condicion` now (a syntax error is kept, see
    // hasConditionError) and builds the evaluation context from the fields,
    // the year and the month. `operacion` is only shown, never computed.
    OpArchivoPlano(const std::string& id, const std::string& idArchivo,
                   const std::string& directory, const std::string& fileName,
                   const FieldInfoList& fields, const std::string& separator,
                   const std::string& condicion, const std::string& operacion,
                   const std::string& descripcion, const std::vector<std::string>& operandos,
                   uint32_t year, uint32_t month);
    ~OpArchivoPlano() override = default;

    // A copy carries the same total and parses its own condition again, so
    // that its evaluation context points at its own field maps.
    OpArchivoPlano(const OpArchivoPlano& other);
    OpArchivoPlano& operator=(const OpArchivoPlano& other);

    // One line of the flat file. When the condition holds, every operand
    // field whose value is an integer text (optional sign) is added to the
    // total; any other value adds nothing, silently. A condition that cannot
    // be evaluated records one ERROR (REGLA) on `owner` through the run's
    // handler, and the line adds nothing.
    void processLine(uint32_t lineNumber, const std::vector<std::string>& values,
                     ValidationContext& context, ValResultList* owner) override;

    std::string getId() const { return id; }
    std::string getIdArchivo() const { return idArchivo; }
    std::string getDirectory() const { return directory; }
    std::string getFileName() const { return fileName; }
    const FieldInfoList& getFieldInfoList() const { return fields; }
    std::string getSeparator() const { return separator; }
    std::string getCondicion() const { return condicion; }
    std::string getOperacion() const { return operacion; }
    std::string getDescripcion() const { return descripcion; }
    std::vector<std::string> getOperandos() const { return operandos; }
    uint32_t getYear() const { return year; }
    uint32_t getMonth() const { return month; }
    mpz_class getTotal() const { return total; }
    // The condition did not parse; such an operation adds nothing.
    bool hasConditionError() const { return conditionError; }

private:
    void prepare();

    // Stored state keeps these in this order.
    std::string id;
    std::string idArchivo;
    std::string directory;
    std::string fileName;
    FieldInfoList fields;
    std::string separator;
    std::string condicion;
    std::string operacion;
    std::string descripcion;
    std::vector<std::string> operandos;
    uint32_t year;
    uint32_t month;
    mpz_class total;

    // Rebuilt from the members above, never stored.
    FormulaTree condition;
    bool conditionError;
    FieldPositionMap positions;
    FieldKindMap valueKinds;
    EvalCtx evalCtx;

    // Stored state: the archive routine (reading parses the formula again).
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
};

#endif
