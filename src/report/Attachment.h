// One statistical table of the submission: an XML file of the folder that
// must exist, conform to its schema and carry the submission's entity and
// period. The rules reader builds one per rules entry and the file set keeps
// a copy in its AttachmentsValidator; the statistical-tables tab lists them.

#ifndef TARNEL_REPORT_ATTACHMENT_H
#define TARNEL_REPORT_ATTACHMENT_H

#include <string>

#include <boost/serialization/access.hpp>

#include "ValResultList.h"

class TiXmlDocument;
class ValidationContext;

class Attachment : public ValResultList {
public:
    // The archive reader's form (and the vector's): empty texts.
    Attachment();
    // `nombre` is the file name in the folder, `schemaName` the schema's
    // file name; the other four are what the table's header must carry.
    // Not validated, not present.
    Attachment(const std::string& nombre, const std::string& schemaName,
               const std::string& expectedEntityCode, const std::string& expectedEntityName,
               const std::string& expectedYear, const std::string& expectedMonth);
    ~Attachment() override = default;

    Attachment(const Attachment&) = default;
    Attachment& operator=(const Attachment&) = default;

    // Checks the table `nombre` in `folder`: it must exist, conform to its
    // schema "cuadros_estadisticos/<schemaName>" under the start directory
    // and, when both hold, carry the expected entity and period in its
    // header (all four texts are checked). Findings go to this list with
    // the table's own name as the handler's current file. Throws
    // TooManyErrorsException when they reach that file's error limit.
    bool validate(const std::string& folder, ValidationContext& context);
    // The same with `startFolder` in place of the start directory (schemas
    // and the schema check's temporary copy), for runs that must not share
    // the program's folder.
    bool validate(const std::string& folder, ValidationContext& context,
                  const std::string& startFolder);

    std::string getName() const { return nombre; }
    std::string getSchemaName() const { return schemaName; }
    std::string getExpectedEntityCode() const { return expectedEntityCode; }
    std::string getExpectedEntityName() const { return expectedEntityName; }
    std::string getExpectedYear() const { return expectedYear; }
    std::string getExpectedMonth() const { return expectedMonth; }
    // The file was found in the folder by the last check.
    bool isPresent() const { return present; }

private:
    // One header check: the one element that `path` selects in `document`
    // carries `attribute` equal to `expected`, as text or as integers.
    bool validateContent(TiXmlDocument& document, ValidationContext& context,
                         const std::string& path, const std::string& attribute,
                         const std::string& expected, bool numeric);

    // Stored state keeps `nombre`, `schemaName` and `present`, in that
    // order, then (from class version 1) the results; not the four
    // expected texts.
    std::string nombre;
    std::string schemaName;
    std::string expectedEntityCode;
    std::string expectedEntityName;
    std::string expectedYear;
    std::string expectedMonth;
    bool present;

    // Stored state: the archive routine, one order for writing and reading.
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
};

#endif
