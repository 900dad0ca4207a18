// What the required-percentages page shows of a file's checks: which
// message stands in for the table, the checks in column order, and the
// texts of one check's row. Free of the toolkit; SubTabRequiredPercentages
// lays them out.

#ifndef TARNEL_GUI_PERCENTAGEROW_H
#define TARNEL_GUI_PERCENTAGEROW_H

#include <cstdint>
#include <string>
#include <vector>

class ValRequiredPercentage;

class PercentageRow {
public:
    explicit PercentageRow(const ValRequiredPercentage& check);
    virtual ~PercentageRow() = default;

    std::string field;     // the field's name
    std::string position;  // its column, as the check holds it
    bool executed;         // false: `skipped` spans both percentage columns
    std::string skipped;   // "Validación omitida: " and the reason
    std::string required;  // "80.00"
    std::string found;     // coloured markup of the found percentage

    // The checks sorted by column, lowest first.
    static std::vector<ValRequiredPercentage*> sortedByPosition(
        std::vector<ValRequiredPercentage*> checks);
    // The markup that replaces the table (no checks, skipped for format
    // errors, left out by the user), judged on the first of the sorted
    // checks; empty when the table is shown.
    static std::string pageMessage(const std::vector<ValRequiredPercentage*>& sorted);

    // Fixed notation with two decimals and "." as decimal point, whatever
    // the locale.
    static std::string fixed2(double value);
    // The found percentage as shown: a field missing on some line never
    // reads 100 ("99.99" in place of a rounded "100.00").
    static std::string foundText(double found, int32_t presentLines, int32_t totalLines);
    // Compared unrounded; a found value that is not a number fails.
    static bool reached(double found, int32_t required);
    // 0 " demasiados errores", 1 " hay errores de formato", else
    // " error desconocido", after "Validación omitida: ".
    static std::string skipText(int32_t reason);
};

#endif
