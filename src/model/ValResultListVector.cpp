/*
 * Sums and joins the answers of several result lists on each call, keeping nothing of its own, so
 * results added to a member later show up in the next call. Each pointer is used without a test
 * and must not be null.
 */
#include "ValResultListVector.h"

uint32_t ValResultListVector::countAllResults() const {
    uint32_t total = 0;
    for (const ValResultList* list : *this)
        total += list->countAllResults();
    return total;
}

uint32_t ValResultListVector::countResults(ValResultSeverity severity) const {
    uint32_t total = 0;
    for (const ValResultList* list : *this)
        total += list->countResults(severity);
    return total;
}

int32_t ValResultListVector::getFirstResultRow() const {
    // `found` is needed because `lowest` starts at 0, and no unsigned row could ever be below
    // that.
    bool found = false;
    uint32_t lowest = 0;
    for (const ValResultList* list : *this) {
        const std::vector<ValResult>& results = list->getResults();
        if (results.empty())
            continue;
        uint32_t row = results.front().getRow();
        if (!found || row < lowest) {
            lowest = row;
            found = true;
        }
    }
    return static_cast<int32_t>(lowest);
}

// Can return fewer results than countAllResults reports, since members keep only part of what they
// count.
std::vector<ValResult> ValResultListVector::getAllResults() const {
    std::vector<ValResult> all;
    for (const ValResultList* list : *this) {
        const std::vector<ValResult>& results = list->getResults();
        all.insert(all.end(), results.begin(), results.end());
    }
    return all;
}
