// One side of a reference between data files: the origin, or one of the
// destination alternatives. It names the file, the side's fields and the
// condition that selects its rows, and works out once the columns and the
// texts that the reference's findings quote.

#ifndef TARNEL_VALIDATORS_REFERENCEFILEINFO_H
#define TARNEL_VALIDATORS_REFERENCEFILEINFO_H

#include <cstdint>
#include <string>
#include <vector>

#include <boost/serialization/access.hpp>

#include "FieldInfoList.h"
#include "FieldTuple.h"

class ReferenceFileInfo {
public:
    // For the archive reader, which fills every member.
    ReferenceFileInfo();
    // `fieldIds` in the order of the side's fields; each must be in
    // `fieldInfoList` (std::out_of_range otherwise). `condition` is a
    // formula of the rule language; destinations pass "VERDADERO".
    ReferenceFileInfo(const std::string& folder, const std::string& fileCode,
                      const FieldTuple& fieldIds, const std::string& condition,
                      const std::string& fileName, const std::string& separator,
                      const FieldInfoList& fieldInfoList);
    virtual ~ReferenceFileInfo() = default;

    ReferenceFileInfo(const ReferenceFileInfo&) = default;
    ReferenceFileInfo& operator=(const ReferenceFileInfo&) = default;

    const std::string& getFolder() const { return folder; }
    const std::string& getFileCode() const { return fileCode; }
    const FieldTuple& getFields() const { return fieldIds; }
    const std::string& getCondition() const { return condition; }
    const std::string& getFileName() const { return fileName; }
    const std::string& getSeparator() const { return separator; }
    const FieldInfoList& getFieldInfoList() const { return fieldInfoList; }
    const std::vector<uint32_t>& getPositions() const { return positions; }
    // The columns counted from 1, separated by ", ".
    const std::string& getPositionsText() const { return positionsText; }
    // The fields' names, separated by ", ".
    const std::string& getFieldNamesText() const { return fieldNamesText; }
    const std::string& getFieldsText() const { return fieldNamesText; }
    // The column of the first field, -1 for a side without fields.
    int32_t getFirstPosition() const;
    // The folder joined with the file name.
    std::string getPath() const;

private:
    // Stored state keeps these in this order.
    std::string folder;
    std::string fileCode;
    FieldTuple fieldIds;
    std::string condition;
    std::string fileName;
    std::string separator;
    FieldInfoList fieldInfoList;
    std::vector<uint32_t> positions;
    std::string positionsText;
    std::string fieldNamesText;

    // Stored state: the archive routine, one order for writing and reading.
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
};

#endif
