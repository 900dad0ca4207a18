/*
 * Holds what the whole-file checks share: the header flag, the pass, the field list and a result
 * list limited to 100 for a new check.
 */
#include "CrossRowValidator.h"

// The archive reader supplies the limit.
CrossRowValidator::CrossRowValidator()
    : ValResultList("CrossRowValidator", 0),
      headerLine(false),
      executed(false),
      pass(kPreCrossFilePass) {}

CrossRowValidator::CrossRowValidator(bool headerLine, int32_t pass)
    : ValResultList("CrossRowValidator", 100),
      headerLine(headerLine),
      executed(false),
      pass(pass) {}

void CrossRowValidator::setFieldInfoList(const FieldInfoList& list) {
    fieldInfoList = list;
}

bool CrossRowValidator::hasResults(ValResultSeverity severity) const {
    // The qualified name reaches the list's version; unqualified, the method would call itself.
    return ValResultList::hasResults(severity);
}
