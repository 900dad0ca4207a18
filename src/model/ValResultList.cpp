/*
 * Gathers one check's findings in bounded space: the counts and lowest rows cover every result
 * added, while the stored vector stops growing at the limit. Queries on counts and rows therefore
 * do not depend on what was stored.
 */
#include "ValResultList.h"

ValResultList::ValResultList() : displayName("[sin nombre]"), limit(0) {}

ValResultList::ValResultList(const std::string& typeName, int32_t limit)
    : typeName(typeName), displayName("[sin nombre]"), limit(limit) {}

void ValResultList::addResult(const ValResult& result) {
    // Counted before the limit is looked at. With limit 100 and 150 errors the count is 150 and
    // 100 are stored, and the lowest row may belong to one of the 50 that were not.
    ++counts[result.getSeverity()];

    auto first = firstRows.find(result.getSeverity());
    if (first == firstRows.end())
        firstRows.emplace(result.getSeverity(), result.getRow());
    else if (result.getRow() < first->second)
        first->second = result.getRow();

    if (limit == 0 || results.size() < static_cast<uint32_t>(limit))
        results.push_back(result);
}

uint32_t ValResultList::countResults(ValResultSeverity severity) const {
    auto it = counts.find(severity);
    return it == counts.end() ? 0 : it->second;
}

bool ValResultList::hasResults(ValResultSeverity severity) const {
    return countResults(severity) != 0;
}

uint32_t ValResultList::countAllResults() const {
    uint32_t total = 0;
    for (const auto& entry : counts)
        total += entry.second;
    return total;
}

int32_t ValResultList::getFirstResultRow() const {
    if (firstRows.empty())
        return -1;
    // Each entry is already its severity's minimum, so the smallest of them is the overall one. A
    // missing row, being the largest unsigned value, loses to any real row.
    uint32_t lowest = firstRows.begin()->second;
    for (const auto& entry : firstRows)
        if (entry.second < lowest)
            lowest = entry.second;
    // A row without value (all bits set) reads as -1.
    return static_cast<int32_t>(lowest);
}

int32_t ValResultList::getFirstResultRow(ValResultSeverity severity) const {
    auto it = firstRows.find(severity);
    return it == firstRows.end() ? -1 : static_cast<int32_t>(it->second);
}
