/*
 * Measures how often each checked column of a data file holds a value and turns the shares into
 * findings. The first check to run makes the counting pass, on several threads over a held copy
 * where possible and through iterate() otherwise, then has the registered checks decide from those
 * counts. Later checks of the file find the shared state marked done and compare the percentage
 * already stored in them. All checks must therefore be registered before the first validate(), as
 * one that joins after the pass stays undecided. When the options deselect percentages, no file is
 * read and the run notes a partial validation instead.
 */
#include "ValRequiredPercentage.h"

#include <iostream>
#include <locale>
#include <memory>
#include <sstream>
#include <vector>

#include "DataFileStore.h"
#include "FileIterator.h"
#include "HeldFilePass.h"
#include "PartialValidationOptions.h"
#include "ValResultHandler.h"
#include "ValidationContext.h"
#include "ValidationStatus.h"

namespace {

// A context without options selects the percentages, so a full run needs no options object.
bool percentagesSelected(const ValidationContext& context) {
    const PartialValidationOptions* options = context.getOptions();
    return options == nullptr || options->shouldValidateRequiredPercentages();
}

// The status is optional; without one the text is dropped and the pass goes on.
void post(ValidationContext& context, const std::string& text) {
    if (ValidationStatus* status = context.getStatus()) status->post(text, -1);
}

// The counting pass over one file: per column the rows with a non-empty
// value and the first row in which it is empty. Columns are vector
// indexes; a column exists for every field of the file and for any further
// column a row brings.
class ValReqPerFileIterator : public FileIterator {
public:
    // Sizing from the field list gives a column that no row reaches a count of 0, so it is decided
    // as empty rather than refused by hasColumn().
    explicit ValReqPerFileIterator(uint32_t fieldCount)
        : presentCounts(fieldCount, 0), firstEmptyLines(fieldCount, 0) {}

    void processLine(uint32_t lineNumber, const std::vector<std::string>& values,
                     ValidationContext& /*context*/, ValResultList* /*owner*/) override {
        count(lineNumber, values);
    }

    // `Values` holds strings or views.
    template <typename Values>
    void count(uint32_t lineNumber, const Values& values) {
        // A row wider than any before it lengthens both vectors together, since they share one
        // index. Rows already read count as lacking the new column: if the second of two rows
        // brings it with a value, the column stands at 1 of 2.
        if (values.size() > presentCounts.size()) {
            presentCounts.resize(values.size(), 0);
            firstEmptyLines.resize(values.size(), 0);
        }
        for (size_t column = 0; column < values.size(); ++column) {
            if (!values[column].empty()) {
                ++presentCounts[column];
            } else if (firstEmptyLines[column] == 0) {
                firstEmptyLines[column] = static_cast<int32_t>(lineNumber);
            }
        }
        // Rises once per row whatever its width, so a row too short to reach a column still lowers
        // that column's share.
        ++lineCount;
    }

    bool hasColumn(uint32_t column) const { return column < presentCounts.size(); }

    // Adds the counts of lines that come after this iterator's.
    void add(const ValReqPerFileIterator& later) {
        // The other counter may have met wider rows, so this one grows first to keep the indexing
        // below in range.
        if (later.presentCounts.size() > presentCounts.size()) {
            presentCounts.resize(later.presentCounts.size(), 0);
            firstEmptyLines.resize(later.presentCounts.size(), 0);
        }
        for (size_t column = 0; column < later.presentCounts.size(); ++column) {
            presentCounts[column] += later.presentCounts[column];
            // An own line number wins because it comes earlier in the file: 7 merged with 120
            // stays 7, while 0 merged with 120 becomes 120.
            if (firstEmptyLines[column] == 0) {
                firstEmptyLines[column] = later.firstEmptyLines[column];
            }
        }
        lineCount += later.lineCount;
    }

    // iterate() over the run's copy of the file, counted chunk by chunk on
    // several threads; false when the run holds no copy (or one chunk).
    bool countHeld(const std::string& filePath, const std::string& separator, bool headerLine,
                   const FieldInfoList& fields, ValidationContext& context) {
        const DataFile* held = heldFile(filePath, context);
        const DataFileStore* store = context.getDataFiles();
        // The null test comes first because the chunks and the store are used only once a held
        // copy is known to exist.
        if (held == nullptr || held->getChunks().size() < 2 || store->getThreads() < 2) {
            return false;
        }
        HeldFilePass pass(*held, separator, headerLine, false, fields, context);
        // Read before the chunks start, because add() can lengthen presentCounts while the results
        // are being merged.
        const size_t fieldCount = presentCounts.size();
        // One counter per chunk keeps the workers from writing to shared counts; the totals are
        // touched only in the merge step.
        std::vector<std::unique_ptr<ValReqPerFileIterator>> counts(held->getChunks().size());
        HeldFilePass::forChunks(
            counts.size(), store->getThreads(),
            [&](size_t i) {
                counts[i].reset(new ValReqPerFileIterator(static_cast<uint32_t>(fieldCount)));
                DataFileLines lines(*held, held->getChunks()[i], headerLine);
                DataFile::Line line;
                std::vector<std::string_view> values;
                std::vector<std::string> scratch;
                while (HeldFilePass::nextLine(lines, line)) {
                    // A blank line is no row: it neither enters the line count nor becomes a first
                    // empty line.
                    if (HeldFilePass::isBlank(line)) continue;
                    pass.split(line, values, scratch);
                    counts[i]->count(line.number, values);
                }
            },
            [&](size_t i) {
                // Merging has to follow file order, or the first empty line could come from a
                // later chunk. Each chunk's counter is freed as soon as it has been added.
                add(*counts[i]);
                counts[i].reset();
            });
        pass.finish();
        // True tells the caller that the rows are already counted; iterating as well would count
        // them twice.
        return true;
    }

    std::vector<int32_t> presentCounts;
    std::vector<int32_t> firstEmptyLines;  // 0 until recorded (lines count from 1)
    int32_t lineCount = 0;
};

}  // namespace

std::string ValRequiredPercentage::formatPercentage(double value) {
    std::ostringstream out;
    // The classic locale keeps the decimal point and omits digit grouping whatever the global
    // locale is.
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

ValRequiredPercentage::ValRequiredPercentage() {
    typeName = "ValRequiredPercentage";
}

ValRequiredPercentage::ValRequiredPercentage(bool headerLine, int32_t position,
                                             const std::string& fieldId,
                                             const std::string& fieldName,
                                             int32_t requiredPercentage,
                                             RequiredPercentageState* state)
    : CrossRowValidator(headerLine, kPostCrossFilePass),
      position(position),
      fieldName(fieldName),
      requiredPercentage(requiredPercentage),
      fieldId(fieldId),
      state(state) {
    typeName = "ValRequiredPercentage";
    if (state != nullptr) {
        // The map is keyed by column, so the last check registered for a column is the one the
        // pass decides.
        state->checksByPosition[static_cast<uint32_t>(position)] = this;
        state->headerLine = headerLine;
        // A check replaced in the map is counted too, as it still points to the state and releases
        // it in its destructor.
        ++state->holders;
    }
}

ValRequiredPercentage::~ValRequiredPercentage() {
    if (state == nullptr) return;
    // A check destroyed before its file's pass must not be decided later.
    auto it = state->checksByPosition.find(static_cast<uint32_t>(position));
    // The entry may belong to a later check on the same column; comparing pointers keeps a
    // replaced check from removing its successor.
    if (it != state->checksByPosition.end() && it->second == this) {
        state->checksByPosition.erase(it);
    }
    if (--state->holders == 0) delete state;
}

bool ValRequiredPercentage::validate(const std::string& filePath, const std::string& separator,
                                     ValidationContext& context) {
    if (!percentagesSelected(context)) {
        // Deselected percentages count as passed; partialNoted is handed over so that repeated
        // calls leave a single note.
        context.notePartialValidationOnce(this, ARCHIVO, PORCENTAJE_REQUERIDO, partialNoted);
        return true;
    }
    executed = true;
    if (state != nullptr && !state->done) {
        runFilePass(filePath, separator, context);
        // Set only after the pass returns, so an exception leaves it false and the next check to
        // run starts the pass again.
        state->done = true;
    }
    // A check that was not decided still holds 0 here and so passes only when 0 percent is
    // required.
    return foundPercentage >= requiredPercentage;
}

void ValRequiredPercentage::runFilePass(const std::string& filePath,
                                        const std::string& separator,
                                        ValidationContext& context) {
    std::cout << "Required percentage for " << filePath << "\n";
    post(context, "Verificando porcentaje de campos obligatorios en archivo " + filePath);

    ValReqPerFileIterator counter(static_cast<uint32_t>(fieldInfoList.size()));
    // The held copy is tried first; when it declines, nothing has been counted yet and iterate()
    // starts from zero. Both routes fill the same counter.
    if (!counter.countHeld(filePath, separator, state->headerLine, fieldInfoList, context)) {
        counter.iterate(filePath, separator, state->headerLine, false, fieldInfoList, context,
                        this);
    }
    post(context, std::to_string(counter.lineCount) + " lineas procesadas");

    ValResultHandler* handler = context.getResultHandler();
    // The map yields the columns in ascending order, so the findings follow field order whichever
    // check started the pass.
    for (const auto& entry : state->checksByPosition) {
        const uint32_t column = entry.first;
        ValRequiredPercentage* check = entry.second;
        // The column lies beyond both the field list and the widest row, so there are no counts to
        // read. The error is recorded against that check and the remaining ones are still decided.
        if (!counter.hasColumn(column)) {
            const std::string message =
                "Posición de campo es invélida: " + std::to_string(column + 1);
            std::cout << message << "\n";
            handler->addResult(check, ERROR, ARCHIVO, PORCENTAJE_REQUERIDO, message);
            continue;
        }
        check->decide(counter.presentCounts[column], counter.lineCount,
                      counter.firstEmptyLines[column], context);
    }
}

void ValRequiredPercentage::decide(int32_t present, int32_t lines, int32_t firstEmptyLine,
                                   ValidationContext& context) {
    // A file without rows counts as fully present, which also avoids dividing by zero. The 100.0
    // forces floating-point division: 3 of 4 gives 75, and 2 of 3 gives 66.66...
    foundPercentage = lines == 0 ? 100.0 : (100.0 * present) / lines;
    presentLines = present;
    totalLines = lines;
    const uint32_t column = static_cast<uint32_t>(position);
    const std::string found = formatPercentage(foundPercentage);
    const std::string required = std::to_string(requiredPercentage);
    post(context, "Campo " + std::to_string(column) + ": " + found + "% lineas correctas");

    const std::map<std::string, std::string> tags = {{"good_percentage", found},
                                                     {"required_percentage", required}};
    ValResultHandler* handler = context.getResultHandler();
    handler->setCurrentField(position);
    // Ends inside an open parenthesis that each branch closes. Position 2 with 75 found and 80
    // required reads "3 (name) esté presente (se encontró 75% pero se necesita 80%)".
    const std::string subject = std::to_string(column + 1) + " (" + fieldName + ")" +
                                " esté presente (se encontró " + found;
    // Compares the unrounded value, and equality passes. A share of 99.99999 is printed as 100 yet
    // fails a required 100.
    if (foundPercentage >= requiredPercentage) {
        handler->addResult(this, INFORMACION, ARCHIVO, PORCENTAJE_REQUERIDO,
                           "Se cumple porcentaje mínimo de filas en que el campo " + subject +
                               "% y se necesita " + required + "%). ",
                           tags);
    } else {
        handler->addResult(this, ERROR, ARCHIVO, PORCENTAJE_REQUERIDO,
                           "No se cumple porcentaje mínimo de filas en que el campo " + subject +
                               "% pero se necesita " + required + "%). " +
                               "Primera línea afectada: " + std::to_string(firstEmptyLine),
                           tags);
    }
}

// With percentages deselected, the partial validation is noted and the reason is not stored.
void ValRequiredPercentage::skipValidation(int32_t reason, ValidationContext& context) {
    if (!percentagesSelected(context)) {
        context.notePartialValidation(this, ARCHIVO, PORCENTAJE_REQUERIDO);
        return;
    }
    skipReason = reason;
    ValResultHandler* handler = context.getResultHandler();
    // Lines count from 1, so row 0 ties the result to no particular line.
    handler->setCurrentRow(0);
    handler->setCurrentField(position);
    handler->addResult(this, OMITIR_VALIDACIONES, ARCHIVO, ARCHIVO_SALTADO, "Omitiendo validación");
}

// Adds a note only when percentages are deselected; otherwise it records nothing.
void ValRequiredPercentage::reportSkipped(ValidationContext& context) {
    if (!percentagesSelected(context)) {
        context.notePartialValidation(this, ARCHIVO, PORCENTAJE_REQUERIDO);
    }
}
