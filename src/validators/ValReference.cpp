#include "ValReference.h"

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <set>

#include "DataFileStore.h"
#include "FieldTuple.h"
#include "FileIterator.h"
#include "FormulaEval.h"
#include "FormulaParser.h"
#include "HeldFilePass.h"
#include "PartialValidationOptions.h"
#include "Util.h"
#include "ValResultHandler.h"
#include "ValidationContext.h"

namespace {

const int32_t kIntegerType = 1;
const int32_t kTextType = 2;

bool referencesSelected(const ValidationContext& context) {
    const PartialValidationOptions* options = context.getOptions();
    return options == nullptr || options->shouldValidateReferences();
}

// `text` made safe to put into a message: data values must reach the user
// as written, never be expanded as tags when the handler records the
// finding.
std::string literal(ValResultHandler* handler, const std::string& text) {
    std::string out = "#TEXTO";
    handler->setTagValue(out, "#TEXTO", text, kTextType);
    return out;
}

// The destination set holds each tuple in one string: every value's bytes,
// a zero byte written as 0x00 0x01, then 0x00 0x00 to end the value. Keys
// order exactly as the tuples do and are equal only when the tuples are.
void appendKeyValue(std::string& key, const std::string& value) {
    if (value.find('\0') == std::string::npos) {
        key += value;
    } else {
        for (char c : value) {
            key += c;
            if (c == '\0') key += '\1';
        }
    }
    key += '\0';
    key += '\0';
}

// The destination tuples as one set: each distinct key once, found through
// an open-addressing table of their hashes (at most half full), so that an
// origin row is looked up at the cost of one hash and, mostly, one
// comparison. Several threads may look up at once.
class TupleSet {
public:
    void insert(const std::string& key) {
        if (find(key, hashOf(key)) == nullptr) add(std::string(key));
    }

    // Moves every key of `other` into this set.
    void take(TupleSet& other) {
        for (std::string& key : other.keys) {
            if (find(key, hashOf(key)) == nullptr) add(std::move(key));
        }
        other = TupleSet();
    }

    bool contains(const std::string& key) const { return find(key, hashOf(key)) != nullptr; }

private:
    static size_t hashOf(const std::string& key) { return std::hash<std::string>()(key); }

    // The slot that holds `key`, or null.
    const uint32_t* find(const std::string& key, size_t hash) const {
        if (slots.empty()) return nullptr;
        const size_t mask = slots.size() - 1;
        for (size_t slot = hash & mask; slots[slot] != 0; slot = (slot + 1) & mask) {
            if (keys[slots[slot] - 1] == key) return &slots[slot];
        }
        return nullptr;
    }

    void add(std::string&& key) {
        keys.push_back(std::move(key));
        if (2 * keys.size() > slots.size()) {
            slots.assign(std::max<size_t>(16, slots.size() * 2), 0);
            for (size_t i = 0; i < keys.size(); ++i) place(i);
        } else {
            place(keys.size() - 1);
        }
    }

    void place(size_t index) {
        const size_t mask = slots.size() - 1;
        size_t slot = hashOf(keys[index]) & mask;
        while (slots[slot] != 0) slot = (slot + 1) & mask;
        slots[slot] = static_cast<uint32_t>(index + 1);
    }

    std::vector<std::string> keys;
    // Key index + 1 for each key, 0 for a free slot.
    std::vector<uint32_t> slots;
};

struct SelectionGuard {
    explicit SelectionGuard(ValidationContext& context) : context(context) {}
    ~SelectionGuard() { context.setSelectedFields(nullptr); }
    ValidationContext& context;
};

}  // namespace

// Tells the constructors that make a pass for another thread.
struct ForThread {};

// What both passes share: one side's condition, parsed once, evaluated on
// each row, and the row's tuple in the side's fields. Rows are handled
// without allocating once the buffers have grown.
class ReferenceSidePass : public FileIterator {
protected:
    ReferenceSidePass(ValReference& reference, const ReferenceFileInfo& side)
        : reference(reference), side(side) {
        uint32_t error = 0;
        tree.reset(parseFormula(side.getCondition().c_str(), &error));
        parseFailed = error != 0 || !tree;
        condition = tree.get();
        buildEvalCtx(evalCtx, side.getFieldInfoList(), positions, kinds, reference.getYear(),
                     reference.getMonth(), "");
    }

    // A pass for another thread over the same side: it evaluates the
    // condition that `main` parsed (parsing prints for some texts), and must
    // not outlive `main`.
    ReferenceSidePass(const ReferenceSidePass& main, ForThread)
        : reference(main.reference), side(main.side), parseFailed(main.parseFailed),
          condition(main.condition) {
        buildEvalCtx(evalCtx, side.getFieldInfoList(), positions, kinds, reference.getYear(),
                     reference.getMonth(), "");
    }

    // The condition on this row: 1 selected, 0 not, -1 when it could not be
    // told (the finding is recorded).
    int evaluate(const std::vector<std::string>& values, ValidationContext& context) {
        ValResultHandler* handler = context.getResultHandler();
        if (parseFailed) {
            std::string condition = Util::trim(side.getCondition());
            if (condition.empty()) condition = "[vacío]";
            handler->addResult(&reference, ERROR, CAMPO, REFERENCIA,
                               "Sintaxis incorrecta en la fórmula " + condition);
            return -1;
        }
        evalCtx.rowValues = &values;
        int32_t error = 0;
        evalMessage.clear();
        const int32_t selected = evalBoolExpression(condition, evalCtx, error, evalMessage);
        evalCtx.rowValues = nullptr;
        if (error != 0) {
            std::string message = "Error en la interpretación de la fórmula \"" +
                                  side.getCondition() + "\": ";
            if (!evalMessage.empty()) message += literal(handler, evalMessage);
            handler->addResult(&reference, ERROR, CAMPO, REFERENCIA, message);
            return -1;
        }
        return selected != 0 ? 1 : 0;
    }

    // Fills `key` with the set's form of the row's tuple in the side's
    // columns; a column the row lacks is reported with
    // `missingMessage(position)` and contributes no value.
    template <typename MissingMessage>
    void buildKey(const std::vector<std::string>& values, ValidationContext& context,
                  MissingMessage missingMessage) {
        key.clear();
        for (uint32_t position : side.getPositions()) {
            if (position >= values.size()) {
                context.getResultHandler()->addResult(&reference, ERROR, CAMPO, REFERENCIA,
                                                      missingMessage(position));
                continue;
            }
            appendKeyValue(key, values[position]);
        }
    }

    // The row's tuple itself, for the messages.
    const FieldTuple& buildTuple(const std::vector<std::string>& values) {
        tuple.clear();
        for (uint32_t position : side.getPositions()) {
            if (position < values.size()) tuple.push_back(values[position]);
        }
        return tuple;
    }

    ValReference& reference;
    const ReferenceFileInfo& side;
    FormulaTree tree;
    bool parseFailed = false;
    // This pass's tree, or that of the pass it was made for.
    const FormulaNode* condition = nullptr;
    FieldPositionMap positions;
    FieldKindMap kinds;
    EvalCtx evalCtx;
    std::string evalMessage;
    std::string key;
    FieldTuple tuple;
};

// The pass over one destination file: gathers the tuples of the rows that
// its condition selects into the reference's set.
class DestFileDataGatherer : public ReferenceSidePass {
public:
    DestFileDataGatherer(ValReference& reference, const ReferenceFileInfo& side,
                         TupleSet& tuples)
        : ReferenceSidePass(reference, side), tuples(tuples) {}
    // One for another thread, into a set of its own.
    DestFileDataGatherer(const DestFileDataGatherer& main, TupleSet& tuples)
        : ReferenceSidePass(main, ForThread()), tuples(tuples) {}

    // A line gathers only into the set, where a key given twice is held
    // once: nothing to count.
    struct Counts {};
    Counts getCounts() const { return Counts(); }
    void setCounts(const Counts&) {}

    void processLine(uint32_t /*lineNumber*/, const std::vector<std::string>& values,
                     ValidationContext& context, ValResultList* /*owner*/) override {
        if (evaluate(values, context) != 1) return;
        buildKey(values, context, [](uint32_t) {
            return std::string("No se encuentra campo destino en referencia");
        });
        tuples.insert(key);
    }

private:
    TupleSet& tuples;
};

// The pass over the origin file: counts the rows read, selected and
// correct, and reports every selected row that breaks the reference.
class OrigFileDataVerifier : public ReferenceSidePass {
public:
    OrigFileDataVerifier(ValReference& reference, const TupleSet& tuples)
        : ReferenceSidePass(reference, reference.origin), tuples(tuples) {
        if (reference.referenceKind == "IGUALDAD") {
            kind = kEquality;
            violationStart = "Fallo de Integridad referencial: \"";
            violationEnd = "\" no fue encontrado en" + reference.destinationList(", ni en");
        } else if (reference.referenceKind == "NULO") {
            kind = kExclusion;
            violationStart = "Fallo de Mutua exclusión: \"";
            violationEnd = "\" fue encontrado en" + reference.destinationList(", o en");
        }
    }
    // One for another thread, with counts of its own.
    OrigFileDataVerifier(const OrigFileDataVerifier& main, ForThread)
        : ReferenceSidePass(main, ForThread()),
          tuples(main.tuples),
          kind(main.kind),
          violationStart(main.violationStart),
          violationEnd(main.violationEnd) {}

    struct Counts {
        int32_t readRows;
        int32_t selectedRows;
        int32_t correctRows;
    };
    Counts getCounts() const { return {readRows, selectedRows, correctRows}; }
    void setCounts(const Counts& counts) {
        readRows = counts.readRows;
        selectedRows = counts.selectedRows;
        correctRows = counts.correctRows;
    }
    void add(const Counts& counts) {
        readRows += counts.readRows;
        selectedRows += counts.selectedRows;
        correctRows += counts.correctRows;
    }

    void processLine(uint32_t /*lineNumber*/, const std::vector<std::string>& values,
                     ValidationContext& context, ValResultList* /*owner*/) override {
        ++readRows;
        buildKey(values, context, [](uint32_t position) {
            return "Posición de campo origen " + std::to_string(position) +
                   " está fuera de rango";
        });
        const int selected = evaluate(values, context);
        if (selected != 1) return;
        if (kind == kOtherKind) return;
        const bool equality = kind == kEquality;
        ++selectedRows;
        const bool found = tuples.contains(key);
        if (found == equality) {
            ++correctRows;
            return;
        }
        result = false;
        ValResultHandler* handler = context.getResultHandler();
        handler->setCurrentField(reference.origin.getFirstPosition());
        handler->addResult(&reference, static_cast<ValResultSeverity>(reference.nonBlocking),
                           CAMPO, REFERENCIA,
                           violationStart + literal(handler, buildTuple(values).toString()) +
                               violationEnd,
                           reference.tagValues);
    }

    int32_t readRows = 0;
    int32_t selectedRows = 0;
    int32_t correctRows = 0;
    bool result = true;

private:
    // The kind text, told once per pass; any other text selects nothing.
    enum Kind { kOtherKind, kEquality, kExclusion };

    const TupleSet& tuples;
    Kind kind = kOtherKind;
    std::string violationStart;
    std::string violationEnd;
};

namespace {

// iterate() of `pass` over `held`, the run's copy of its file, on several
// threads: each chunk goes to a pass of its own, newWorker(chunk), whose
// findings go to a screening handler; the lines that gave findings are handed again to
// `pass` itself, in order, through the run's handler, and take(chunk,
// worker) collects what the worker gathered from the other lines. False,
// with nothing done, when `held` is null or a single chunk.
template <class Pass>
bool iterateHeld(const DataFile* held, Pass& pass, const std::string& separator,
                 bool headerLine, const FieldInfoList& fields, ValidationContext& context,
                 ValResultList* owner,
                 const std::function<std::unique_ptr<Pass>(size_t)>& newWorker,
                 const std::function<void(size_t, Pass&)>& take) {
    const DataFileStore* store = context.getDataFiles();
    if (held == nullptr || held->getChunks().size() < 2 || store->getThreads() < 2) return false;
    HeldFilePass lines(*held, separator, headerLine, true, fields, context);
    struct Chunk {
        std::unique_ptr<Pass> worker;
        std::vector<DataFile::Line> again;
        // A line failed on the worker: the run's pass takes the chunk on
        // from there and meets the failure in its place.
        bool stopped = false;
    };
    std::vector<Chunk> chunks(held->getChunks().size());
    HeldFilePass::forChunks(
        chunks.size(), store->getThreads(),
        [&](size_t i) {
            HeldFilePass::Screening screening(context);
            Chunk& chunk = chunks[i];
            chunk.worker = newWorker(i);
            DataFileLines walk(*held, held->getChunks()[i], headerLine);
            DataFile::Line line;
            std::vector<std::string> values;
            while (HeldFilePass::nextLine(walk, line)) {
                if (HeldFilePass::isBlank(line)) continue;
                lines.split(line, values);
                const uint32_t results = screening.getResults();
                const typename Pass::Counts counts = chunk.worker->getCounts();
                try {
                    chunk.worker->processLine(line.number, values, screening.getContext(), owner);
                } catch (...) {
                    chunk.worker->setCounts(counts);
                    chunk.again.push_back(line);
                    chunk.stopped = true;
                    return;
                }
                if (screening.getResults() != results) {
                    chunk.worker->setCounts(counts);
                    chunk.again.push_back(line);
                }
            }
        },
        [&](size_t i) {
            Chunk& chunk = chunks[i];
            for (const DataFile::Line& line : chunk.again) {
                pass.processLine(line.number, lines.enter(line), context, owner);
            }
            if (chunk.stopped) {
                DataFileLines walk(*held, held->getChunks()[i], headerLine);
                DataFile::Line line;
                while (HeldFilePass::nextLine(walk, line)) {
                    if (line.number <= chunk.again.back().number || HeldFilePass::isBlank(line))
                        continue;
                    pass.processLine(line.number, lines.enter(line), context, owner);
                }
            }
            take(i, *chunk.worker);
            chunk = Chunk();
        });
    lines.finish();
    return true;
}

}  // namespace

ValReference::ValReference() {
    typeName = "ValReference";
    displayName = "Referencia";
    title = "Validación de integridad referencial";
}

ValReference::ValReference(bool headerLine, const ReferenceFileInfo& origin,
                           const std::string& referenceKind, int32_t nonBlocking,
                           const std::string& helpText, TagProcessor* tagProcessor, int32_t year,
                           int32_t month)
    : CrossFileValidator(headerLine, "reference"),
      HelpProvider(helpText, "", tagProcessor),
      origin(origin),
      referenceKind(referenceKind),
      nonBlocking(nonBlocking),
      year(year),
      month(month) {
    typeName = "ValReference";
    displayName = "Referencia";
    title = referenceKind == "NULO" ? "Validación de mutua exclusión"
                                    : "Validación de integridad referencial";
}

void ValReference::addDestination(const ReferenceFileInfo& destination) {
    destinations.push_back(destination);
}

std::string ValReference::destinationList(const std::string& joiner) const {
    std::string text;
    for (size_t i = 0; i < destinations.size(); ++i) {
        if (i > 0) text += joiner;
        text += " campo [" + destinations[i].getFieldNamesText() + "] de archivo " +
                destinations[i].getFileName();
    }
    return text;
}

void ValReference::reportMissingFile(const std::string& path, ValidationContext& context) {
    context.getResultHandler()->addResult(
        this, ERROR, ARCHIVO, REFERENCIA,
        "Verificación de referencias: no existe el archivo " + path + " en la carpeta indicada",
        tagValues);
}

bool ValReference::validate(ValidationContext& context) {
    if (!referencesSelected(context)) {
        context.notePartialValidationOnce(this, ARCHIVO, REFERENCIA, partialNoted);
        return true;
    }
    std::cout << "[ValReference] from " << origin.getFileName() << "\n";
    performed = true;
    executed = true;
    ValResultHandler* handler = context.getResultHandler();

    // The union of the alternatives; it lives for this call only.
    TupleSet tuples;
    std::set<uint32_t> destinationColumns;
    for (const ReferenceFileInfo& destination : destinations) {
        destinationColumns.insert(destination.getPositions().begin(),
                                  destination.getPositions().end());
    }
    for (const ReferenceFileInfo& destination : destinations) {
        const std::string path = destination.getPath();
        handler->setCurrentFile(destination.getFileName(), destination.getFieldInfoList());
        handler->setCurrentField(destination.getFirstPosition());
        DestFileDataGatherer gatherer(*this, destination, tuples);
        if (!Util::fileExists(path)) {
            reportMissingFile(path, context);
            return false;
        }
        SelectionGuard guard(context);
        context.setSelectedFields(&destinationColumns);
        // What each chunk gathers, when the run holds the file.
        const DataFile* file = FileIterator::heldFile(path, context);
        std::vector<TupleSet> gathered(file != nullptr ? file->getChunks().size() : 0);
        const bool held = iterateHeld<DestFileDataGatherer>(
            file, gatherer, destination.getSeparator(), headerLine,
            destination.getFieldInfoList(), context, this,
            [&](size_t i) {
                return std::unique_ptr<DestFileDataGatherer>(
                    new DestFileDataGatherer(gatherer, gathered[i]));
            },
            [&](size_t i, DestFileDataGatherer&) { tuples.take(gathered[i]); });
        if (!held) {
            gatherer.iterate(path, destination.getSeparator(), headerLine, true,
                             destination.getFieldInfoList(), context, this);
        }
    }

    const std::string path = origin.getPath();
    handler->setCurrentFile(origin.getFileName(), origin.getFieldInfoList());
    handler->setCurrentField(origin.getFirstPosition());
    correctRows = 0;
    readRows = 0;
    if (!Util::fileExists(path)) {
        reportMissingFile(path, context);
        return false;
    }
    OrigFileDataVerifier verifier(*this, tuples);
    // No selection: every integer column of the origin is normalised.
    context.setSelectedFields(nullptr);
    const bool held = iterateHeld<OrigFileDataVerifier>(
        FileIterator::heldFile(path, context), verifier, origin.getSeparator(), headerLine,
        origin.getFieldInfoList(), context, this,
        [&](size_t) {
            return std::unique_ptr<OrigFileDataVerifier>(
                new OrigFileDataVerifier(verifier, ForThread()));
        },
        [&](size_t, OrigFileDataVerifier& worker) { verifier.add(worker.getCounts()); });
    if (!held) {
        verifier.iterate(path, origin.getSeparator(), headerLine, true, origin.getFieldInfoList(),
                         context, this);
    }
    correctRows = static_cast<uint32_t>(verifier.correctRows);
    totalRows = static_cast<uint32_t>(verifier.selectedRows);
    readRows = static_cast<uint32_t>(verifier.readRows);
    return verifier.result;
}

bool ValReference::canValidate(const std::map<std::string, bool>& validFiles) {
    auto valid = [&validFiles](const std::string& code) {
        auto it = validFiles.find(code);
        return it != validFiles.end() && it->second;
    };
    if (!valid(origin.getFileCode())) return false;
    for (const ReferenceFileInfo& destination : destinations) {
        if (!valid(destination.getFileCode())) return false;
    }
    return true;
}

void ValReference::validationAborted(const std::map<std::string, bool>& /*files*/) {}

void ValReference::skipValidation(int32_t reason,
                                  const std::map<std::string, bool>& /*requiredFiles*/,
                                  ValidationContext& context) {
    // A skipped check was not performed: its help text then asks to correct
    // the files first, and the views show no counts for it.
    performed = false;
    if (!referencesSelected(context)) {
        context.notePartialValidation(this, ARCHIVO, REFERENCIA);
        return;
    }
    ValResultHandler* handler = context.getResultHandler();
    handler->setCurrentRow(0);
    handler->setCurrentFile(origin.getFileName(), origin.getFieldInfoList());
    handler->setCurrentField(origin.getFirstPosition());
    std::string message = "Se omite verificación de referencia desde campo \"" +
                          origin.getFieldNamesText() + "\" de archivo " + origin.getFileName() +
                          " a ";
    for (size_t i = 0; i < destinations.size(); ++i) {
        if (i > 0) message += " o ";
        message += "campo \"" + destinations[i].getFieldNamesText() + "\" de archivo " +
                   destinations[i].getFileName();
    }
    if (reason == 0) {
        message += ": los archivos involucrados contienen errores de formato o bien no existen";
    } else if (reason == 1) {
        message += ": se ha excedido el número máximo de errores";
    } else {
        message += ": error desconocido";
    }
    handler->addResult(this, ERROR_NO_BLOQUEANTE, ARCHIVO, REFERENCIA, message, tagValues);
}

std::string ValReference::getHelpText() const {
    std::string text;
    if (!performed) {
        text = "Se ha omitido la validación. Es necesario corregir primero los errores en "
               "existentes en este y otros archivos relacionados.";
    } else if (correctRows < totalRows) {
        text = helpText;
        replaceVariable(text, "#NUM_REGISTROS", std::to_string(totalRows - correctRows),
                        kIntegerType);
    } else {
        text = "No hay errores de referencia.";
    }
    return expandHelpText(text);
}
