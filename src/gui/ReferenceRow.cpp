/*
 * Flattens one reference check into display texts: both sides are copied for every check, while
 * the counts depend on whether it ran. The total of checked rows serves twice, as the numerator
 * over the rows read and as the denominator under the correct ones.
 */
#include "ReferenceRow.h"

#include "ResultMarkup.h"
#include "ValReference.h"

ReferenceRow::ReferenceRow(const ValReference& reference) {
    origin.fileCode = reference.getOrigin().getFileCode();
    origin.fields = reference.getOrigin().getFieldsText();
    for (const ReferenceFileInfo& destination : reference.getDestinations())
        destinations.push_back({destination.getFileCode(), destination.getFieldsText()});
    if (reference.wasChecked()) {
        const std::string total = std::to_string(reference.getTotalRows());
        checked = total + "/" + std::to_string(reference.getReadRows());
        // Green needs every checked row to be correct: 120 of 130 is red, and 0 of 0 is green
        // because the counts are equal.
        correct = ResultMarkup::outcome(std::to_string(reference.getCorrectRows()) + "/" + total,
                                        reference.getCorrectRows() == reference.getTotalRows());
    } else {
        checked = "-";
        correct = ResultMarkup::coloured("-", ResultMarkup::kBad);
    }
}

std::string ReferenceRow::pageMessage(const std::vector<ValReference*>& references) {
    if (references.empty()) return ResultMarkup::kNoReferences;
    if (references.front()->countResults(VALIDACION_PARCIAL) != 0)
        return ResultMarkup::kSkippedByUser;
    return "";
}
