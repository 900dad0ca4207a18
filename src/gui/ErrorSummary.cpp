/*
 * Turns the results of a group of checks into display rows and a total. formatGroups() and
 * rulesGroup() collect a file's checks, and each group's lists and perField are what the
 * constructor takes. The constructor does all the counting; the accessors only return what it
 * stored. Rows point to their checks, which must outlive them.
 */
#include "ErrorSummary.h"

#include "FileValidator.h"
#include "ResultMarkup.h"
#include "RowValidator.h"
#include "ValDataType.h"
#include "ValLength.h"
#include "ValRule.h"
#include "ValUnique.h"
#include "ValWhitespace.h"
#include "ValResultHandler.h"

ErrorSummary::ErrorSummary(const ValResultListVector& lists, bool perField) {
    // A single partial-validation result in the group ends the work here, with no rows and a total
    // of 0.
    if (lists.countResults(VALIDACION_PARCIAL) != 0) {
        userSkipped = true;
        return;
    }
    uint32_t skipped = 0;
    for (const ValResultList* list : lists) {
        if (list->hasResults(OMITIR_VALIDACIONES)) {
            ++skipped;
            continue;
        }
        const uint32_t found = list->countAllResults();
        if (found == 0) continue;
        Row row;
        // Findings can be counted without being stored, so the list is tested before front() is
        // used.
        row.field = perField && !list->getResults().empty()
                        ? list->getResults().front().getFieldName()
                        : "-";
        row.name = list->getDisplayName();
        row.occurrences = std::to_string(found);
        const int32_t first = list->getFirstResultRow();
        row.firstLine = first == -1 ? "-" : std::to_string(first);
        row.list = list;
        summaryRows.push_back(row);
    }
    const uint32_t all = lists.countAllResults();
    // Takes off one notice for each skipped check: 12 results with 2 skipped checks give 10. The
    // comparison keeps the unsigned subtraction from wrapping.
    totalCount = all > skipped ? all - skipped : 0;
}

std::string ErrorSummary::totalColour() const {
    return totalCount == 0 ? ResultMarkup::kGood : ResultMarkup::kBad;
}

bool ErrorSummary::incomplete(const ValResultListVector& lists, const ValResultHandler& handler,
                              const std::string& fileName) {
    return lists.countResults(VALIDACION_PARCIAL) == 0 &&
           (lists.countResults(OMITIR_VALIDACIONES) != 0 ||
            handler.isErrorLimitReached(fileName));
}

namespace {

// A template because the getters return vectors of different check types, whose pointers convert
// one by one to the list's element type.
template <class Check>
void append(ValResultListVector& lists, const std::vector<Check*>& checks) {
    lists.insert(lists.end(), checks.begin(), checks.end());
}

}  // namespace

std::vector<ErrorSummary::Group> ErrorSummary::formatGroups(const FileValidator& file) {
    std::vector<Group> groups(4);
    groups[0].title = "Error de estructura de fila";
    groups[0].perField = false;
    // A file without a row validator still gets this group, with no lists in it.
    if (file.getRowValidator() != nullptr) groups[0].lists.push_back(file.getRowValidator());
    groups[1].title = "Error de espacios en blanco";
    append(groups[1].lists, file.getWhitespaceValidators());
    groups[2].title = "Error de longitud de campos";
    append(groups[2].lists, file.getLengthValidators());
    groups[3].title = "Error de tipo de datos";
    append(groups[3].lists, file.getDataTypeValidators());
    for (size_t i = 1; i < groups.size(); ++i) groups[i].perField = true;
    return groups;
}

ErrorSummary::Group ErrorSummary::rulesGroup(const FileValidator& file) {
    Group group{"Error de regla", ValResultListVector(), true};
    append(group.lists, file.getRuleValidators());
    append(group.lists, file.getUniqueValidators());
    return group;
}
