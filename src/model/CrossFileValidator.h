// Base of the checks over several files (references between files, the
// financial report, its reconciliation between files). The file set owns
// them; after the first pass over the files it asks each whether the files
// it needs are valid and then either runs it or has it record the skip.

#ifndef TARNEL_MODEL_CROSSFILEVALIDATOR_H
#define TARNEL_MODEL_CROSSFILEVALIDATOR_H

#include <map>
#include <string>

#include <boost/serialization/access.hpp>

#include "ValResultList.h"

class ValidationContext;

class CrossFileValidator : public ValResultList {
public:
    // For the archive reader (no header line, empty kind, limit from the
    // archive).
    CrossFileValidator();
    // `kind` names the derived check: "reference", "informe_financiero",
    // "cuadratura_entre_archivos".
    CrossFileValidator(bool headerLine, const std::string& kind);
    ~CrossFileValidator() override = default;

    // The maps go from file code to true when the file is present and valid
    // (required, for skipValidation).
    virtual bool validate(ValidationContext& context) = 0;
    virtual bool canValidate(const std::map<std::string, bool>& validFiles) = 0;
    // The run stopped this check at the error limit.
    virtual void validationAborted(const std::map<std::string, bool>& files) = 0;
    // The check's own list holds a result of that severity.
    virtual bool hasResults(ValResultSeverity severity) const;
    // Called in place of validate when canValidate said no (reason 0).
    virtual void skipValidation(int32_t reason, const std::map<std::string, bool>& requiredFiles,
                                ValidationContext& context) = 0;

    std::string getKind() const { return kind; }
    bool hasHeaderLine() const { return headerLine; }
    // Whether the check really ran (the results window shows it).
    bool wasExecuted() const { return executed; }

protected:
    // Stored state keeps these in this order. The derived check sets
    // `executed` when it runs.
    std::string kind;
    bool headerLine;
    bool executed;

    // Stored state: the archive routine, one order for writing and reading.
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
};

#endif
