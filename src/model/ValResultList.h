// The findings of one check. Every validator of the tree derives from it.
// It stores at most `limit` results but counts every one per severity and
// keeps the lowest row per severity, so views can say "showing 100 of N"
// and the stored state stays bounded however many errors a file holds.

#ifndef TARNEL_MODEL_VALRESULTLIST_H
#define TARNEL_MODEL_VALRESULTLIST_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <boost/serialization/access.hpp>

#include "ValResult.h"

class ValResultList {
public:
    // For the archive reader: no type name and no limit until it fills them.
    ValResultList();
    // `limit` 0 stores every result; validators pass 100.
    ValResultList(const std::string& typeName, int32_t limit);
    virtual ~ValResultList() = default;

    // Counts the result, updates its severity's first row and stores a copy
    // while fewer than `limit` are stored.
    void addResult(const ValResult& result);

    // Results of that severity added, stored or not; 0 for one never seen.
    uint32_t countResults(ValResultSeverity severity) const;
    bool hasResults(ValResultSeverity severity) const;
    bool hasErrors() const { return hasResults(ERROR); }
    bool hasNonBlockingErrors() const { return hasResults(ERROR_NO_BLOQUEANTE); }
    bool hasSkippedValidations() const { return hasResults(OMITIR_VALIDACIONES); }
    bool hasPartialValidations() const { return hasResults(VALIDACION_PARCIAL); }
    bool hasWarnings() const { return hasResults(ADVERTENCIA); }
    // Every result added; may exceed getResults().size().
    uint32_t countAllResults() const;

    // Stored results in arrival order.
    const std::vector<ValResult>& getResults() const { return results; }

    // Lowest row over all severities (rows compared unsigned, so a result
    // without a row reads -1 only when no result has one); -1 when empty.
    int32_t getFirstResultRow() const;
    // Lowest row of that severity; -1 when none was added.
    int32_t getFirstResultRow(ValResultSeverity severity) const;

    std::string getTypeName() const { return typeName; }
    std::string getDisplayName() const { return displayName; }
    std::string getTitle() const { return title; }

protected:
    // Derived validators may set these in their constructors. Stored state
    // keeps all members in this order.
    std::string typeName;
    std::string displayName;
    std::string title;

private:
    int32_t limit;  // compared unsigned
    std::vector<ValResult> results;
    std::map<ValResultSeverity, uint32_t> counts;
    std::map<ValResultSeverity, uint32_t> firstRows;

    // Stored state: the archive routine, one order for writing and reading.
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
};

#endif
