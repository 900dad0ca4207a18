// What the summary frame of one group of checks shows (the format page's
// four groups, the rules page's one): a row per check that found
// something, with its field, name, number of findings and first line, and
// the group's total. Free of the toolkit; the frame itself is built by
// SubTabResults::buildErrorSummaryFrame.

#ifndef TARNEL_GUI_ERRORSUMMARY_H
#define TARNEL_GUI_ERRORSUMMARY_H

#include <cstdint>
#include <string>
#include <vector>

#include "ValResultListVector.h"

class FileValidator;
class ValResultHandler;

class ErrorSummary {
public:
    struct Row {
        std::string field;        // "-" without a stored result or when not per field
        std::string name;         // the check's display name
        std::string occurrences;  // every finding, stored or not
        std::string firstLine;    // "-" when no finding has a line
        const ValResultList* list;
    };

    // `perField`: the group's checks belong to single fields, so the field
    // of a check's first stored finding names its row.
    ErrorSummary(const ValResultListVector& lists, bool perField);
    virtual ~ErrorSummary() = default;

    // The user left this kind of check out: the frame only says so.
    bool skippedByUser() const { return userSkipped; }
    // Checks that were skipped get no row, and their skip notices stay out
    // of the total.
    const std::vector<Row>& rows() const { return summaryRows; }
    uint32_t total() const { return totalCount; }
    // kGood at 0, else kBad.
    std::string totalColour() const;

    // A titled group of checks, as the format and rules pages show them.
    struct Group {
        std::string title;
        ValResultListVector lists;
        bool perField;
    };
    // The format page's groups, in order: row structure (not per field),
    // whitespace, field length, data type.
    static std::vector<Group> formatGroups(const FileValidator& file);
    // The rules page's group: the rules, then the uniqueness checks.
    static Group rulesGroup(const FileValidator& file);

    // The rules page warns that its results are incomplete: nothing was
    // left out by the user, and some check was skipped or the file `fileName`
    // stopped at its error limit, so later rows were never checked.
    static bool incomplete(const ValResultListVector& lists, const ValResultHandler& handler,
                           const std::string& fileName);

private:
    bool userSkipped = false;
    std::vector<Row> summaryRows;
    uint32_t totalCount = 0;
};

#endif
