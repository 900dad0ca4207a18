/*
 * Builds a period and fixes its mode from the two date lengths.
 */
#include "Period.h"

#include <stdexcept>

Period::Period() : periodMode(-1) {}

Period::Period(const std::string& id, const std::string& iniDate, const std::string& endDate)
    : periodMode(-1), id(id), iniDate(iniDate), endDate(endDate) {
    // Lengths alone count: "20240101" with "20240131" gives 0, "" with "202401" gives 1.
    if (iniDate.size() == 8 && endDate.size() == 8)
        periodMode = 0;
    else if (iniDate.empty() && endDate.size() == 6)
        periodMode = 1;
    else
        throw std::runtime_error("Unrecognized period mode with dates " + iniDate + " and " +
                                 endDate);
}
