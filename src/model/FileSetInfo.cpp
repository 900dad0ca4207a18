/*
 * Keeps one field list per file code; when files A and B both have the id, the search returns A's
 * field.
 */
#include "FileSetInfo.h"

void FileSetInfo::addFile(const std::string& fileCode, const FieldInfoList& fields) {
    (*this)[fileCode] = fields;
}

bool FileSetInfo::findField(const std::string& fieldId, FieldInfo& field) const {
    for (const auto& file : *this) {
        auto it = file.second.find(fieldId);
        if (it != file.second.end()) {
            field = it->second;
            return true;
        }
    }
    return false;
}
