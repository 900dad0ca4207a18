// What the references page shows of one reference check: its origin, its
// destination alternatives (one table row each), the rows checked out of
// those read and the correct ones out of those checked. Free of the
// toolkit; SubTabReferences lays it out.

#ifndef TARNEL_GUI_REFERENCEROW_H
#define TARNEL_GUI_REFERENCEROW_H

#include <string>
#include <vector>

class ValReference;

class ReferenceRow {
public:
    struct Side {
        std::string fileCode;
        std::string fields;  // the display text of the side's fields
    };

    explicit ReferenceRow(const ValReference& reference);
    virtual ~ReferenceRow() = default;

    Side origin;
    std::vector<Side> destinations;
    std::string checked;  // "130/140", or "-" when the check did not run
    std::string correct;  // markup: "120/130" coloured, or a red "-"

    // The markup that replaces the table (no references from the file, or
    // references left out by the user, judged on the first); empty when
    // the table is shown.
    static std::string pageMessage(const std::vector<ValReference*>& references);
};

#endif
