// A group of result lists read together by the result views, with totals
// over the group. It does not own the lists; views build one on the stack
// from validators that outlive it.

#ifndef TARNEL_MODEL_VALRESULTLISTVECTOR_H
#define TARNEL_MODEL_VALRESULTLISTVECTOR_H

#include <cstdint>
#include <vector>

#include "ValResultList.h"

class ValResultListVector : public std::vector<const ValResultList*> {
public:
    virtual ~ValResultListVector() = default;

    uint32_t countAllResults() const;
    uint32_t countResults(ValResultSeverity severity) const;
    // Lowest row (unsigned) among the first stored result of each member
    // that stored any; 0 when none did.
    int32_t getFirstResultRow() const;
    // Copies of every member's stored results, member after member.
    std::vector<ValResult> getAllResults() const;
};

#endif
