// The reference check between data files. For every origin row that the
// origin's condition selects, the tuple of its values in the origin fields
// is looked up among the tuples of the destination alternatives: kind
// "IGUALDAD" requires it in some destination (referential integrity), kind
// "NULO" in none (mutual exclusion). The file set runs it after the
// pre-cross-file pass when the origin and every destination are valid.

#ifndef TARNEL_VALIDATORS_VALREFERENCE_H
#define TARNEL_VALIDATORS_VALREFERENCE_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <boost/serialization/access.hpp>

#include "CrossFileValidator.h"
#include "HelpProvider.h"
#include "ReferenceFileInfo.h"

class TagProcessor;
class ValidationContext;

class ValReference : public CrossFileValidator, public HelpProvider {
public:
    // For the archive reader.
    ValReference();
    // `nonBlocking` 1 reports violations as ERROR_NO_BLOQUEANTE, 0 as ERROR.
    // "#NUM_REGISTROS" in `helpText` becomes the number of failing rows.
    // `year` and `month` are the period's, for the conditions.
    ValReference(bool headerLine, const ReferenceFileInfo& origin, const std::string& referenceKind,
                 int32_t nonBlocking, const std::string& helpText, TagProcessor* tagProcessor,
                 int32_t year, int32_t month);
    ~ValReference() override = default;

    ValReference(const ValReference&) = delete;
    ValReference& operator=(const ValReference&) = delete;

    // Appends a copy; destinations are alternatives, tried all together.
    void addDestination(const ReferenceFileInfo& destination);

    // Reads every destination once, then the origin. False when a row
    // violates the reference or a file of it is missing (the later files
    // are then not read). The error-limit exception passes through.
    bool validate(ValidationContext& context) override;
    // True when the origin and every destination are in the map as valid.
    bool canValidate(const std::map<std::string, bool>& validFiles) override;
    void validationAborted(const std::map<std::string, bool>& files) override;
    // Records why the check did not run: reason 0 the files have format
    // errors or are missing, 1 the error limit was reached. Leaves the
    // check marked as not performed.
    void skipValidation(int32_t reason, const std::map<std::string, bool>& requiredFiles,
                        ValidationContext& context) override;
    virtual bool hasErrors() const { return hasResults(ERROR); }

    std::string getHelpText() const override;

    const ReferenceFileInfo& getOrigin() const { return origin; }
    const std::vector<ReferenceFileInfo>& getDestinations() const { return destinations; }
    const std::string& getKind() const { return referenceKind; }
    bool isNonBlocking() const { return nonBlocking != 0; }
    int32_t getYear() const { return year; }
    int32_t getMonth() const { return month; }
    const std::map<std::string, std::string>& getTagValues() const { return tagValues; }
    // Selected origin rows that satisfied the reference.
    uint32_t getCorrectRows() const { return correctRows; }
    // Origin rows that the condition selected.
    uint32_t getTotalRows() const { return totalRows; }
    // Origin rows read.
    uint32_t getReadRows() const { return readRows; }
    // The check ran with references selected; views show the counts then.
    bool wasChecked() const { return performed; }

private:
    friend class DestFileDataGatherer;
    friend class OrigFileDataVerifier;

    void reportMissingFile(const std::string& path, ValidationContext& context);
    // " campo [names] de archivo file" per destination, joined by `joiner`.
    std::string destinationList(const std::string& joiner) const;

    // Stored state keeps these in this order; `reserved` is always empty.
    std::string reserved;
    ReferenceFileInfo origin;
    std::string referenceKind;
    std::vector<ReferenceFileInfo> destinations;
    int32_t nonBlocking = 0;
    int32_t year = 0;
    int32_t month = 0;
    std::map<std::string, std::string> tagValues;
    bool performed = false;
    uint32_t correctRows = 0;
    uint32_t totalRows = 0;
    uint32_t readRows = 0;
    bool partialNoted = false;

    // Stored state: the archive routine, one order for writing and reading.
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
};

#endif
