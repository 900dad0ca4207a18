// The fields of one data file, keyed by field id in byte-wise order. The
// rules reader fills one per file; the row splitter, the result handler,
// the rule language and the cross-row checks look fields up in it. Lookups
// that must succeed use at(), which throws std::out_of_range.

#ifndef TARNEL_MODEL_FIELDINFOLIST_H
#define TARNEL_MODEL_FIELDINFOLIST_H

#include <cstdint>
#include <map>
#include <string>

#include <boost/serialization/access.hpp>

#include "FieldInfo.h"

class FieldInfoList : public std::map<std::string, FieldInfo> {
public:
    FieldInfoList() = default;
    virtual ~FieldInfoList() = default;

    // Stores a copy under the field's id, replacing any field stored there.
    void add(const FieldInfo& field);

    // The id of the first field in id order at `position`; false and `id`
    // untouched when no field is there.
    bool findIdByPosition(uint32_t position, std::string& id) const;

    // Stored state: the archive routine, one order for writing and reading.
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
};

#endif
