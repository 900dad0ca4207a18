// The uniqueness check of one data file: no two rows may carry the same
// values in the key fields (the arguments of a UNICO rule). The file
// validator runs it before the cross-file checks, only when the file has no
// format errors; one pass over the file groups the line numbers by key and
// each repeated key is then reported once, in order of first appearance.

#ifndef TARNEL_VALIDATORS_VALUNIQUE_H
#define TARNEL_VALIDATORS_VALUNIQUE_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/serialization/access.hpp>

#include "CrossRowValidator.h"
#include "DataFile.h"
#include "FileIterator.h"
#include "HelpProvider.h"

class HeldFilePass;
class Multikey;
class TagProcessor;
class ValidationContext;

class ValUnique : public CrossRowValidator, public FileIterator, public HelpProvider {
public:
    // For the archive reader: no key fields, no texts, no processor.
    ValUnique();
    // `keyFieldIds` in the order of the rule's arguments; `fieldId` is the
    // field holding the rule, whose column every finding points to.
    // `rowHelpText` is the message of a repeated key, with "#VALOR" for
    // the key and "#LINEAS" for its lines; "#NUM_REPETIDOS" in `helpText`
    // becomes the number of rows of repeated keys.
    ValUnique(bool headerLine, const std::vector<std::string>& keyFieldIds,
              const std::string& fieldId, const std::string& helpText,
              const std::string& rowHelpText, TagProcessor* tagProcessor);
    ~ValUnique() override;

    ValUnique(const ValUnique&) = delete;
    ValUnique& operator=(const ValUnique&) = delete;

    // Reads the file once and reports every repeated key. False when a key
    // repeats, or when the check has no key fields (nothing is read then).
    // A key field missing from the field list throws std::out_of_range
    // before the file is read. The error-limit exception passes through
    // and leaves the later keys unreported.
    bool validate(const std::string& filePath, const std::string& separator,
                  ValidationContext& context) override;
    void skipValidation(int32_t reason, ValidationContext& context) override;
    void reportSkipped(ValidationContext& context) override;

    std::string getHelpText() const override;

    void processLine(uint32_t lineNumber, const std::vector<std::string>& values,
                     ValidationContext& context, ValResultList* owner) override;

    const std::vector<std::string>& getKeyFieldIds() const { return keyFieldIds; }
    const std::string& getFieldId() const { return fieldId; }
    // Rows that belonged to a repeated key, over every pass of this check.
    uint32_t getRepetitionCount() const { return repetitionCount; }

    // The list of lines as findings show it: "3, 7 y 12", or the first 50
    // followed by "... (N repeticiones más)".
    static std::string formatLines(const std::vector<int32_t>& lines);

private:
    // The rows of one pass grouped by key, compactly: each distinct key is
    // held once with its first line; later lines are kept only for keys
    // that repeat.
    struct KeyIndex;
    // A key on several lines of a held file: its lines in file order and
    // the first of them.
    struct Repeated {
        std::vector<int32_t> lines;
        DataFile::Line first;
    };

    int32_t fieldPosition() const;
    std::string keyText(const Multikey& key) const;
    void reportRepeated(const Multikey& key, const std::vector<int32_t>& lines,
                        ValidationContext& context);
    // The progress text of a row, on line 1 and every 1000th.
    static bool isProgressLine(uint32_t lineNumber);
    void postProgress(uint32_t lineNumber, ValidationContext& context) const;
    // The key of a row, as the index holds it: every key value but the
    // last preceded by its length. `Values` holds strings or views.
    template <typename Values>
    void encodeKey(const Values& values, std::string& out) const;
    // The pass over a held file on several threads: every row's key is
    // hashed, the rows are grouped by hash in parts that are sorted at
    // once, and rows of equal hashes are compared by their keys. The
    // repeated keys in order of their first line; the progress texts of
    // the rows are posted in line order.
    std::vector<Repeated> findRepeated(HeldFilePass& pass, unsigned threads,
                                       ValidationContext& context) const;
    bool reportRepeatedKeys(const HeldFilePass& pass, const std::vector<Repeated>& repeated,
                            ValidationContext& context);

    // Stored state keeps keyFieldIds, fieldId and repetitionCount.
    std::vector<std::string> keyFieldIds;
    std::string fieldId;
    std::unique_ptr<KeyIndex> keyLines;  // only during a pass
    uint32_t repetitionCount;
    bool partialNoted;

    // Per-pass scratch, reused from row to row.
    std::vector<uint32_t> keyPositions;
    std::string keyBuffer;

    // Stored state: the archive routine, one order for writing and reading.
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
};

#endif
