// The field lists of every data file of the folder, keyed by file code
// (codigo_archivo) in byte-wise order. Built by the file-set validator and
// copied into the validation context, the result handler and the message
// templates.

#ifndef TARNEL_MODEL_FILESETINFO_H
#define TARNEL_MODEL_FILESETINFO_H

#include <map>
#include <string>

#include <boost/serialization/access.hpp>

#include "FieldInfo.h"
#include "FieldInfoList.h"

class FileSetInfo : public std::map<std::string, FieldInfoList> {
public:
    FileSetInfo() = default;
    virtual ~FileSetInfo() = default;

    // Stores a copy of the list under the code, replacing any stored there.
    void addFile(const std::string& fileCode, const FieldInfoList& fields);

    // The field with that id in the first file (by code) that has one;
    // false and `field` untouched when no file has it. Templates use it for
    // field ids that may belong to any file.
    bool findField(const std::string& fieldId, FieldInfo& field) const;

    // Stored state: the archive routine, one order for writing and reading.
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
};

#endif
