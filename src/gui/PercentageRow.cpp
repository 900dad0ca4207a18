/*
 * Turns one required-percentage check into the finished texts of its table row, and decides
 * whether a message replaces the table. A skipped check leaves the constructor early with only its
 * reason set, so the two percentage texts stay empty. For a check that ran, the displayed text and
 * the colour are worked out separately from the same unrounded value.
 */
#include "PercentageRow.h"

#include <algorithm>
#include <iomanip>
#include <locale>
#include <sstream>

#include "ResultMarkup.h"
#include "ValRequiredPercentage.h"

PercentageRow::PercentageRow(const ValRequiredPercentage& check)
    : field(check.getFieldName()),
      position(std::to_string(check.getPosition())),
      executed(check.wasExecuted()) {
    if (!executed) {
        skipped = skipText(check.getSkipReason());
        return;
    }
    required = fixed2(static_cast<double>(check.getRequiredPercentage()));
    found = ResultMarkup::outcome(
        foundText(check.getFoundPercentage(), check.getPresentLines(), check.getTotalLines()),
        reached(check.getFoundPercentage(), check.getRequiredPercentage()));
}

std::vector<ValRequiredPercentage*> PercentageRow::sortedByPosition(
    std::vector<ValRequiredPercentage*> checks) {
    // Stable, so checks that share a column keep the order they came in.
    std::stable_sort(checks.begin(), checks.end(),
                     [](const ValRequiredPercentage* a, const ValRequiredPercentage* b) {
                         return a->getPosition() < b->getPosition();
                     });
    return checks;
}

std::string PercentageRow::pageMessage(const std::vector<ValRequiredPercentage*>& sorted) {
    if (sorted.empty()) return ResultMarkup::kNoPercentages;
    // Callers sort first: only the lowest column's check is asked, and its skip reason outranks a
    // partial run.
    const ValRequiredPercentage& first = *sorted.front();
    if (first.getSkipReason() == 1) return ResultMarkup::kPercentagesSkippedForFormat;
    if (first.countResults(VALIDACION_PARCIAL) != 0) return ResultMarkup::kSkippedByUser;
    return "";
}

std::string PercentageRow::fixed2(double value) {
    std::ostringstream out;
    // The classic locale keeps "." even when the program's global locale writes a decimal comma.
    out.imbue(std::locale::classic());
    out << std::fixed << std::setprecision(2) << value;
    return out.str();
}

std::string PercentageRow::foundText(double found, int32_t presentLines, int32_t totalLines) {
    const std::string text = fixed2(found);
    // Rounding alone can reach 100: with 29999 of 30000 lines present, 99.9967 prints as "100.00"
    // and is replaced by "99.99".
    if (presentLines < totalLines && text.compare(0, 3, "100") == 0) return "99.99";
    return text;
}

bool PercentageRow::reached(double found, int32_t required) {
    // A found 79.996 against 80 fails here although its text reads "80.00", so such a row is red.
    // Comparisons with NaN are false, which makes them fail too.
    return found >= static_cast<double>(required);
}

std::string PercentageRow::skipText(int32_t reason) {
    const char* why = " error desconocido";
    if (reason == 0) why = " demasiados errores";
    else if (reason == 1) why = " hay errores de formato";
    return std::string("Validación omitida: ") + why;
}
