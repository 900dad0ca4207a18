// One field of a data file as the rules document describes it: id, display
// name, 0-based column and data-type code (INTEGER 1, STRING 2, DOUBLE 3,
// DATE 4, TIMESTAMP 5, TIME 6). A plain record copied by value into every
// list, check and template processor that needs it.

#ifndef TARNEL_MODEL_FIELDINFO_H
#define TARNEL_MODEL_FIELDINFO_H

#include <cstdint>
#include <string>

#include <boost/serialization/access.hpp>

class FieldInfo {
public:
    // No field: empty id, name "invalido", position and type -1 (the
    // position as all bits set). Also what the archive reader starts from.
    FieldInfo();
    FieldInfo(const std::string& id, const std::string& name, uint32_t position, int32_t type);
    virtual ~FieldInfo() = default;

    FieldInfo(const FieldInfo&) = default;
    FieldInfo& operator=(const FieldInfo&) = default;

    const std::string& getId() const { return id; }
    const std::string& getName() const { return name; }
    uint32_t getPosition() const { return position; }
    int32_t getType() const { return type; }

private:
    // Stored state keeps these in this order.
    std::string id;
    std::string name;
    uint32_t position;
    int32_t type;

    // Stored state: the archive routine, one order for writing and reading.
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
};

#endif
