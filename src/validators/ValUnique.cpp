/*
 * Finds rows whose key columns hold equal values and reports one finding per repeated key, in
 * order of its first line. validate() takes one of two routes: a held file with several chunks,
 * when several threads are available, goes through findRepeated(), which hashes the rows in
 * parallel and compares only those of equal hash; otherwise iterate() reads the file and
 * processLine() fills a KeyIndex. Both routes build keys with encodeKey() from keyPositions, which
 * validate() sets first, and both end in reportRepeated().
 */
#include "ValUnique.h"

#include <algorithm>
#include <functional>
#include <iostream>
#include <set>
#include <string_view>
#include <utility>

#include "DataFileStore.h"
#include "HeldFilePass.h"
#include "Multikey.h"
#include "ParallelTasks.h"
#include "PartialValidationOptions.h"
#include "ValResultHandler.h"
#include "ValidationContext.h"
#include "ValidationStatus.h"

namespace {

const int32_t kTextType = 2;
// The longest list of line numbers a message spells out; lines beyond it are given as a count.
const size_t kListedLines = 50;
// 1 MiB. A key longer than this gets a block of its own size.
const size_t kArenaBlock = 1 << 20;

bool rulesSelected(const ValidationContext& context) {
    const PartialValidationOptions* options = context.getOptions();
    return options == nullptr || options->shouldValidateRules();
}

void appendVarint(std::string& out, size_t value) {
    // Seven bits go into each byte, lowest first, and the high bit marks that more follow: 300
    // becomes 0xAC 0x02, while a length under 128 takes a single byte.
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

// Reads what appendVarint() wrote and leaves p on the byte after it, where the value begins. 0xAC
// 0x02 gives 0x2C + (2 << 7) = 44 + 256 = 300.
size_t readVarint(const char*& p) {
    size_t value = 0;
    int shift = 0;
    unsigned char c;
    do {
        c = static_cast<unsigned char>(*p++);
        value |= static_cast<size_t>(c & 0x7F) << shift;
        shift += 7;
    } while (c & 0x80);
    return value;
}

// Clears the context's column selection however the pass ends, since the
// set it points to lives on the stack of validate().
struct SelectionGuard {
    explicit SelectionGuard(ValidationContext& context) : context(context) {}
    ~SelectionGuard() { context.setSelectedFields(nullptr); }
    ValidationContext& context;
};

}  // namespace

// Keys are encoded into one byte string (every value but the last preceded
// by its length), stored once in large blocks and found through an
// open-addressing table of 32-bit slots: a million distinct keys cost a few
// tens of bytes each beyond their own bytes. Entries are appended in order
// of first appearance, which is the order of the findings.
struct ValUnique::KeyIndex {
    struct Entry {
        // Points into one of the blocks. When the vector of blocks grows it moves the owning
        // pointers and not the arrays, so this address holds for the life of the index.
        const char* data;
        uint32_t length;
        // Compared before the bytes, to pass over most unequal keys cheaply.
        uint32_t hash;
        int32_t firstLine;
        uint32_t lineCount;
    };

    std::vector<Entry> entries;
    std::vector<uint32_t> slots;  // entry index + 1, 0 for a free slot
    // (entry, line) for every line of a key after its first, in file order.
    std::vector<std::pair<uint32_t, int32_t>> repeats;
    std::vector<std::unique_ptr<char[]>> blocks;
    size_t blockUsed = 0;
    size_t blockSize = 0;

    // The number of slots must be a power of two, because add() and grow() use size - 1 as a bit
    // mask. Doubling keeps it so.
    KeyIndex() : slots(1024, 0) {}

    void add(const std::string& key, int32_t line) {
        const uint64_t fullHash = std::hash<std::string_view>()(std::string_view(key));
        // Folds the upper half into the lower one, so that the stored 32 bits depend on the whole
        // hash.
        const uint32_t hash = static_cast<uint32_t>(fullHash ^ (fullHash >> 32));
        const size_t mask = slots.size() - 1;
        size_t slot = fullHash & mask;
        // Linear probing: a taken slot with another key sends the search to the next one. It ends
        // because the table is kept at most half full, so there is a free slot to reach.
        while (slots[slot] != 0) {
            Entry& entry = entries[slots[slot] - 1];
            if (entry.hash == hash && entry.length == key.size() &&
                std::equal(key.begin(), key.end(), entry.data)) {
                ++entry.lineCount;
                repeats.emplace_back(slots[slot] - 1, line);
                return;
            }
            slot = (slot + 1) & mask;
        }
        // After the push, the number of entries is the new index plus one, which is the form the
        // slots hold: the first key is stored as 1 and 0 still means free.
        entries.push_back({store(key), static_cast<uint32_t>(key.size()), hash, line, 1});
        slots[slot] = static_cast<uint32_t>(entries.size());
        // With 1024 slots, the 513th distinct key doubles the table to 2048.
        if (entries.size() * 2 > slots.size()) grow();
    }

    const char* store(const std::string& key) {
        // The tail of a block too short for the key is left unused. The test for no blocks matters
        // when the very first key is empty: 0 < 0 is false, and blocks.back() below needs a block
        // to exist.
        if (blockSize - blockUsed < key.size() || blocks.empty()) {
            blockSize = std::max(kArenaBlock, key.size());
            blocks.emplace_back(new char[blockSize]);
            blockUsed = 0;
        }
        char* at = blocks.back().get() + blockUsed;
        std::copy(key.begin(), key.end(), at);
        blockUsed += key.size();
        return at;
    }

    void grow() {
        std::vector<uint32_t> bigger(slots.size() * 2, 0);
        const size_t mask = bigger.size() - 1;
        // Only the slots are rebuilt. Entries keep their indexes, so the pairs in repeats stay
        // valid, and since the keys are known to differ no bytes are compared. The hash is taken
        // again from the stored bytes because an entry keeps only its folded form.
        for (size_t i = 0; i < entries.size(); ++i) {
            const Entry& entry = entries[i];
            const size_t fullHash =
                std::hash<std::string_view>()(std::string_view(entry.data, entry.length));
            size_t slot = fullHash & mask;
            while (bigger[slot] != 0) slot = (slot + 1) & mask;
            bigger[slot] = static_cast<uint32_t>(i + 1);
        }
        slots.swap(bigger);
    }

    static void decode(const Entry& entry, size_t valueCount, Multikey& key) {
        key.assign(valueCount, std::string());
        const char* p = entry.data;
        const char* end = entry.data + entry.length;
        // Each value but the last is read by its length; the last has none and runs to the end of
        // the entry. For two values, the bytes 2, a, b, c decode to "ab" and "c". valueCount must
        // be the number of columns the key was encoded with.
        for (size_t i = 0; i + 1 < valueCount; ++i) {
            const size_t length = readVarint(p);
            key[i].assign(p, length);
            p += length;
        }
        if (valueCount > 0) key[valueCount - 1].assign(p, static_cast<size_t>(end - p));
    }
};

ValUnique::ValUnique() : repetitionCount(0), partialNoted(false) {
    typeName = "ValUnique";
    displayName = "Unicidad";
    title = "Validación de unicidad de registros";
}

ValUnique::ValUnique(bool headerLine, const std::vector<std::string>& keyFieldIds,
                     const std::string& fieldId, const std::string& helpText,
                     const std::string& rowHelpText, TagProcessor* tagProcessor)
    : CrossRowValidator(headerLine, kPreCrossFilePass),
      HelpProvider(helpText, rowHelpText, tagProcessor),
      keyFieldIds(keyFieldIds),
      fieldId(fieldId),
      repetitionCount(0),
      partialNoted(false) {
    typeName = "ValUnique";
    displayName = "Unicidad";
    title = "Validación de unicidad de registros";
}

ValUnique::~ValUnique() = default;

int32_t ValUnique::fieldPosition() const {
    auto it = fieldInfoList.find(fieldId);
    // -1 says that the field is not in the list.
    return it == fieldInfoList.end() ? -1 : static_cast<int32_t>(it->second.getPosition());
}

bool ValUnique::validate(const std::string& filePath, const std::string& separator,
                         ValidationContext& context) {
    if (!rulesSelected(context)) {
        context.notePartialValidationOnce(this, CAMPO, REGLA, partialNoted);
        return true;
    }
    executed = true;
    std::cout << "[ValUnique] for file " << filePath << "\n";
    if (keyFieldIds.empty()) return false;

    keyPositions.clear();
    std::set<uint32_t> selected;
    for (const std::string& id : keyFieldIds) {
        const uint32_t position = fieldInfoList.at(id).getPosition();
        // keyPositions follows keyFieldIds index by index, repeats included, which keyText()
        // relies on to name the values. The set holds each column once.
        keyPositions.push_back(position);
        selected.insert(position);
    }

    // The index lives for this pass only: nothing reads it afterwards, and
    // dropping it keeps the memory of large files from adding up.
    struct IndexGuard {
        // The guard belongs to the whole function, so the index lasts through the reporting loop
        // and is also released when an exception leaves that loop.
        std::unique_ptr<KeyIndex>& index;
        ~IndexGuard() { index.reset(); }
    } indexGuard{keyLines};
    {
        // The enclosing block ends before the reporting loop, so the selection is already cleared
        // when the findings are made.
        SelectionGuard selectionGuard(context);
        context.setSelectedFields(&selected);
        if (const DataFile* held = heldFile(filePath, context)) {
            const DataFileStore* store = context.getDataFiles();
            // Splitting the work needs both several chunks and several threads; any other file
            // takes the row by row route below.
            if (held->getChunks().size() > 1 && store->getThreads() > 1) {
                HeldFilePass pass(*held, separator, headerLine, true, fieldInfoList, context);
                const std::vector<Repeated> repeated = findRepeated(pass, store->getThreads(),
                                                                    context);
                pass.finish();
                // The pass is over as iterate ends it; now the findings.
                context.setSelectedFields(nullptr);
                return reportRepeatedKeys(pass, repeated, context);
            }
        }
        keyLines.reset(new KeyIndex());
        iterate(filePath, separator, headerLine, true, fieldInfoList, context, this);
    }

    // Entries are already in order of first line; the extra lines of each
    // key are brought together keeping their file order.
    KeyIndex& index = *keyLines;
    // The comparison sees only the entry index, so a plain sort could swap two lines of the same
    // key.
    std::stable_sort(index.repeats.begin(), index.repeats.end(),
                     [](const std::pair<uint32_t, int32_t>& a,
                        const std::pair<uint32_t, int32_t>& b) { return a.first < b.first; });
    bool passed = true;
    Multikey key;
    std::vector<int32_t> lines;
    // Entries and sorted repeats are both in entry order, so one forward walk matches them and
    // next never goes back.
    size_t next = 0;
    for (uint32_t i = 0; i < index.entries.size(); ++i) {
        const KeyIndex::Entry& entry = index.entries[i];
        if (entry.lineCount < 2) continue;
        lines.clear();
        lines.push_back(entry.firstLine);
        while (next < index.repeats.size() && index.repeats[next].first < i) ++next;
        while (next < index.repeats.size() && index.repeats[next].first == i) {
            lines.push_back(index.repeats[next++].second);
        }
        // The key is rebuilt from its bytes only here, for keys that are reported.
        KeyIndex::decode(entry, keyFieldIds.size(), key);
        passed = false;
        // Counted before the finding, so that a key reported as the one that
        // reached the error limit is in the count as well.
        repetitionCount += static_cast<uint32_t>(lines.size());
        reportRepeated(key, lines, context);
    }
    return passed;
}

void ValUnique::processLine(uint32_t lineNumber, const std::vector<std::string>& values,
                            ValidationContext& context, ValResultList* /*owner*/) {
    if (isProgressLine(lineNumber)) postProgress(lineNumber, context);
    encodeKey(values, keyBuffer);
    // keyLines is set only while validate() makes its row by row pass, so this method depends on
    // being called from within it.
    keyLines->add(keyBuffer, static_cast<int32_t>(lineNumber));
}

bool ValUnique::isProgressLine(uint32_t lineNumber) {
    return lineNumber == 1 || lineNumber % 1000 == 0;
}

void ValUnique::postProgress(uint32_t lineNumber, ValidationContext& context) const {
    if (ValidationStatus* status = context.getStatus()) {
        status->post("Verificando unicidad de campo " +
                         std::to_string(static_cast<uint32_t>(fieldPosition())) +
                         ": procesando línea " + std::to_string(lineNumber),
                     -1);
    }
}

template <typename Values>
void ValUnique::encodeKey(const Values& values, std::string& out) const {
    // A row shorter than a key column (possible only when the declared
    // field count disagrees with the field list) reads that value as empty.
    out.clear();
    const size_t count = keyPositions.size();
    // The lengths keep different rows apart: "ab", "c" encodes as 2, a, b, c and "a", "bc" as 1,
    // a, b, c, where plain joining would make them equal.
    for (size_t i = 0; i < count; ++i) {
        const uint32_t position = keyPositions[i];
        const bool present = position < values.size();
        const size_t length = present ? values[position].size() : 0;
        // The last value needs no length, so the key of a single column is just the bytes of its
        // value.
        if (i + 1 < count) appendVarint(out, length);
        if (present) out.append(values[position]);
    }
}

namespace {

// One row of a held file in the hashed pass: its key's hash and where it
// stands in the file. Sixteen bytes a row.
struct KeyRecord {
    uint64_t hash;
    uint32_t offset;
    uint32_t line;
};

// Six bits give 64 parts, numbered 0 to 63.
const unsigned kPartBits = 6;
const size_t kParts = size_t(1) << kPartBits;

}  // namespace

std::vector<ValUnique::Repeated> ValUnique::findRepeated(HeldFilePass& pass, unsigned threads,
                                                         ValidationContext& context) const {
    const DataFile& file = pass.getFile();
    const std::vector<DataFile::Chunk>& chunks = file.getChunks();

    // Every row's hash, in parts by the hash's top bits; each part holds its
    // rows in file order, chunk after chunk.
    struct ChunkRows {
        std::vector<KeyRecord> parts[kParts];
        std::vector<uint32_t> progressLines;
    };
    std::vector<std::unique_ptr<ChunkRows>> chunkRows(chunks.size());
    std::vector<std::vector<std::vector<KeyRecord>>> parts(kParts);
    // The first function handles one chunk and writes only its own chunkRows[i]. The second moves
    // that result into the parts and posts the progress, which is what keeps both in file order.
    HeldFilePass::forChunks(
        chunks.size(), threads,
        [&](size_t i) {
            std::unique_ptr<ChunkRows> rows(new ChunkRows());
            DataFileLines lines(file, chunks[i], pass.hasHeaderLine());
            DataFile::Line line;
            std::vector<std::string_view> values;
            std::vector<std::string> scratch;
            std::string key;
            std::vector<KeyRecord> all;
            while (HeldFilePass::nextLine(lines, line)) {
                // A blank line has no key, so two of them do not count as a repetition.
                if (HeldFilePass::isBlank(line)) continue;
                // Only remembered here; the text is posted later, when the chunk's turn comes.
                if (isProgressLine(line.number)) rows->progressLines.push_back(line.number);
                pass.split(line, values, scratch);
                encodeKey(values, key);
                all.push_back({std::hash<std::string_view>()(std::string_view(key)),
                               static_cast<uint32_t>(line.text - file.data()), line.number});
            }
            // Parts of the exact size: what they hold is most of the pass's
            // memory.
            size_t sizes[kParts] = {};
            // The shift by 58 leaves the top six bits, a valid index into the parts. This first
            // walk counts and the second one distributes.
            for (const KeyRecord& record : all) ++sizes[record.hash >> (64 - kPartBits)];
            for (size_t p = 0; p < kParts; ++p) rows->parts[p].reserve(sizes[p]);
            for (const KeyRecord& record : all) {
                rows->parts[record.hash >> (64 - kPartBits)].push_back(record);
            }
            chunkRows[i] = std::move(rows);
        },
        [&](size_t i) {
            for (uint32_t line : chunkRows[i]->progressLines) {
                pass.reach(line);
                postProgress(line, context);
            }
            for (size_t p = 0; p < kParts; ++p) {
                // Moving hands over the buffers, so no record is copied and the exact sizes are
                // kept.
                parts[p].push_back(std::move(chunkRows[i]->parts[p]));
            }
            chunkRows[i].reset();
        });

    // Each part on its own: sorted by hash and line, rows of one hash are
    // told apart by their keys, and keys on several lines are kept.
    std::vector<std::vector<Repeated>> found(kParts);
    // Equal keys have equal hashes and so fall into the same part, which lets each part be settled
    // without looking at the others. A task changes only parts[p] and found[p].
    ParallelTasks::run(kParts, threads, [&](size_t p) {
        size_t size = 0;
        for (const std::vector<KeyRecord>& piece : parts[p]) size += piece.size();
        std::vector<KeyRecord> rows;
        rows.reserve(size);
        for (std::vector<KeyRecord>& piece : parts[p]) {
            rows.insert(rows.end(), piece.begin(), piece.end());
            // Swapping with an empty vector gives the memory back at once, where clear() would
            // keep it. The piece and its copy in rows then overlap only briefly.
            std::vector<KeyRecord>().swap(piece);
        }
        // Ordering equal hashes by line makes the row that opens a group below the first line of
        // its key, and keeps the group's lines in file order.
        std::sort(rows.begin(), rows.end(), [](const KeyRecord& a, const KeyRecord& b) {
            return a.hash != b.hash ? a.hash < b.hash : a.line < b.line;
        });
        std::vector<std::string> values;
        std::vector<std::pair<std::string, Repeated>> groups;
        // Rows a to b - 1 share one hash. A run of one row cannot be a repetition, so that row is
        // not read again.
        for (size_t a = 0; a < rows.size();) {
            size_t b = a + 1;
            while (b < rows.size() && rows[b].hash == rows[a].hash) ++b;
            if (b - a > 1) {
                groups.clear();
                for (size_t r = a; r < b; ++r) {
                    // The record carries no key, so the row is located by its offset and its key
                    // is encoded a second time.
                    const DataFile::Line line = file.lineAt(rows[r].line, rows[r].offset);
                    pass.split(line, values);
                    std::string key;
                    encodeKey(values, key);
                    // A linear search is enough, since a second group appears only when different
                    // keys share one hash.
                    auto group = std::find_if(groups.begin(), groups.end(),
                                              [&key](const std::pair<std::string, Repeated>& g) {
                                                  return g.first == key;
                                              });
                    if (group == groups.end()) {
                        groups.push_back({key, Repeated{{}, line}});
                        group = groups.end() - 1;
                    }
                    group->second.lines.push_back(static_cast<int32_t>(rows[r].line));
                }
                for (auto& group : groups) {
                    // A group of one line is a key that merely collided with another one, so it is
                    // dropped.
                    if (group.second.lines.size() > 1) found[p].push_back(std::move(group.second));
                }
            }
            a = b;
        }
    });

    std::vector<Repeated> repeated;
    for (std::vector<Repeated>& part : found) {
        for (Repeated& key : part) repeated.push_back(std::move(key));
    }
    // The keys arrive by part and hash, so file order is restored here. A line belongs to one key
    // only, so no two first lines are equal. The cast undoes the one to int32_t made when the
    // lines were stored.
    std::sort(repeated.begin(), repeated.end(), [](const Repeated& a, const Repeated& b) {
        return static_cast<uint32_t>(a.lines.front()) < static_cast<uint32_t>(b.lines.front());
    });
    return repeated;
}

bool ValUnique::reportRepeatedKeys(const HeldFilePass& pass,
                                   const std::vector<Repeated>& repeated,
                                   ValidationContext& context) {
    Multikey key;
    std::vector<std::string> values;
    for (const Repeated& entry : repeated) {
        // The values come from the key's first row, split again, so nothing has to be decoded on
        // this route.
        pass.split(entry.first, values);
        key.assign(keyPositions.size(), std::string());
        for (size_t i = 0; i < keyPositions.size(); ++i) {
            // A row too short for the column keeps the empty string, in agreement with
            // encodeKey().
            if (keyPositions[i] < values.size()) key[i] = values[keyPositions[i]];
        }
        // Counted before the finding, as in the pass over the stream.
        repetitionCount += static_cast<uint32_t>(entry.lines.size());
        reportRepeated(key, entry.lines, context);
    }
    return repeated.empty();
}

std::string ValUnique::keyText(const Multikey& key) const {
    // A single value is shown bare, without field name or quotes.
    if (key.size() == 1) return key[0];
    std::string text = "(";
    for (size_t i = 0; i < key.size(); ++i) {
        if (i > 0) text += ",";
        // Fields named A and B with values 1 and 2 give (A="1",B="2"). The key must have its
        // values in the order of keyFieldIds.
        text += fieldInfoList.at(keyFieldIds[i]).getName();
        text += "=\"";
        text += key[i];
        text += "\"";
    }
    text += ")";
    return text;
}

std::string ValUnique::formatLines(const std::vector<int32_t>& lines) {
    std::string text;
    const size_t n = lines.size();
    // Exactly 50 lines are still listed in full; with 53 the first 50 are followed by "... (3
    // repeticiones más)".
    if (n <= kListedLines) {
        for (size_t i = 0; i < n; ++i) {
            if (i > 0) text += (i + 1 == n) ? " y " : ", ";
            text += std::to_string(lines[i]);
        }
        return text;
    }
    for (size_t i = 0; i < kListedLines; ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(lines[i]);
    }
    text += "... (" + std::to_string(n - kListedLines) + " repeticiones más)";
    return text;
}

void ValUnique::reportRepeated(const Multikey& key, const std::vector<int32_t>& lines,
                               ValidationContext& context) {
    ValResultHandler* handler = context.getResultHandler();
    std::string message = getRowHelpText();
    handler->setTagValue(message, "#VALOR", keyText(key), kTextType);
    handler->setTagValue(message, "#LINEAS", formatLines(lines), kTextType);
    // addResult() takes neither row nor field, so both are set on the handler beforehand. The
    // finding points to the first line of the key, and the others appear only in its text.
    handler->setCurrentRow(lines.front());
    handler->setCurrentField(fieldPosition());
    handler->addResult(this, ERROR, CAMPO, REGLA, message);
}

void ValUnique::skipValidation(int32_t /*reason*/, ValidationContext& context) {
    if (!rulesSelected(context)) {
        context.notePartialValidation(this, ARCHIVO, REGLA);
        return;
    }
    ValResultHandler* handler = context.getResultHandler();
    // This finding is about the file and not a row, so row 0 replaces whichever row was set last.
    handler->setCurrentRow(0);
    handler->setCurrentField(fieldPosition());
    handler->addResult(this, OMITIR_VALIDACIONES, ARCHIVO, ARCHIVO_SALTADO,
                       "Omitiendo validación de unicidad");
}

void ValUnique::reportSkipped(ValidationContext& context) {
    if (!rulesSelected(context)) context.notePartialValidation(this, CAMPO, REGLA);
}

std::string ValUnique::getHelpText() const {
    std::string text = helpText;
    if (text.find("#NUM_REPETIDOS") != std::string::npos) {
        // The count is read when the text is asked for, so a text taken before a pass does not
        // include that pass's rows.
        replaceVariable(text, "#NUM_REPETIDOS", std::to_string(repetitionCount), kTextType);
    }
    return expandHelpText(text);
}
