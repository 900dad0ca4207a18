/*
 * Gives the row rules their own result list, with limit 100, and a copy of the field list.
 */
#include "CrossFieldValidator.h"

CrossFieldValidator::CrossFieldValidator() : ValResultList("CrossFieldValidator", 100) {}

void CrossFieldValidator::setFieldInfoList(const FieldInfoList& list) {
    fieldInfoList = list;
}

bool CrossFieldValidator::hasResults(ValResultSeverity severity) const {
    return ValResultList::hasResults(severity);
}
