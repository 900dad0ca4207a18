/*
 * Works out, once at construction, the columns of one side of a reference and the two texts its
 * findings quote; getPath alone joins its result anew on each call.
 */
#include "ReferenceFileInfo.h"

#include <boost/filesystem/path.hpp>

ReferenceFileInfo::ReferenceFileInfo() = default;

ReferenceFileInfo::ReferenceFileInfo(const std::string& folder, const std::string& fileCode,
                                     const FieldTuple& fieldIds, const std::string& condition,
                                     const std::string& fileName, const std::string& separator,
                                     const FieldInfoList& fieldInfoList)
    : folder(folder),
      fileCode(fileCode),
      fieldIds(fieldIds),
      condition(condition),
      fileName(fileName),
      separator(separator),
      fieldInfoList(fieldInfoList) {
    for (const std::string& id : fieldIds) {
        const FieldInfo& field = this->fieldInfoList.at(id);
        // A filled positions list marks a field after the first, so the push_back has to follow
        // this test.
        if (!positions.empty()) {
            positionsText += ", ";
            fieldNamesText += ", ";
        }
        positions.push_back(field.getPosition());
        // Columns count from 0 inside and from 1 in the text: 0 and 4 give "1, 5".
        positionsText += std::to_string(field.getPosition() + 1);
        fieldNamesText += field.getName();
    }
}

int32_t ReferenceFileInfo::getFirstPosition() const {
    return positions.empty() ? -1 : static_cast<int32_t>(positions.front());
}

std::string ReferenceFileInfo::getPath() const {
    return (boost::filesystem::path(folder) / fileName).string();
}
