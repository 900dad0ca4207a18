/*
 * Checks the container that collects validation results: it stores them up to a cap, but counts
 * them and tracks the lowest row by severity beyond it too. The tests build lists directly, fill
 * them through addResult with results from resultAt, and compare the stored results with the
 * answers of the queries. Counts and first rows therefore cannot be worked out from the stored
 * results alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ValResultList.h"

namespace {

// Only severity, row and message vary; the level is FILA and the field position -1, so no field
// applies.
ValResult resultAt(ValResultSeverity severity, uint32_t row, const std::string& message = "m") {
    return ValResult(severity, FILA, REGLA, "f.txt", row, -1, "[id desconocido]",
                     "[nombre desconocido]", "", message, {});
}

// Derived validators set the names in their own constructors.
class NamedList : public ValResultList {
public:
    // The base constructor runs first and leaves "[sin nombre]" and an empty title, which the body
    // then replaces.
    NamedList() : ValResultList("CrossRowValidator", 100) {
        displayName = "Unico";
        title = "Unicidad";
    }
};

TEST(ValResultList, NewListIsEmptyAndUnnamed) {
    const ValResultList fromRules("FileValidator", 100);
    const ValResultList fromArchive;
    EXPECT_EQ("FileValidator", fromRules.getTypeName());
    EXPECT_EQ("", fromArchive.getTypeName());
    for (const ValResultList* list : {&fromRules, &fromArchive}) {
        EXPECT_EQ("[sin nombre]", list->getDisplayName());
        EXPECT_EQ("", list->getTitle());
        EXPECT_TRUE(list->getResults().empty());
        EXPECT_EQ(0u, list->countAllResults());
        EXPECT_EQ(0u, list->countResults(ERROR));
        EXPECT_FALSE(list->hasResults(ERROR));
        // -1 stands for no row, so callers have to test for it before using the answer as a row
        // number.
        EXPECT_EQ(-1, list->getFirstResultRow());
        EXPECT_EQ(-1, list->getFirstResultRow(ADVERTENCIA));
    }
    const NamedList named;
    EXPECT_EQ("CrossRowValidator", named.getTypeName());
    EXPECT_EQ("Unico", named.getDisplayName());
    EXPECT_EQ("Unicidad", named.getTitle());
}

TEST(ValResultList, StoresUpToTheCapAndCountsEveryResult) {
    ValResultList list("RowValidator", 100);
    for (uint32_t row = 1; row <= 150; ++row)
        list.addResult(resultAt(ERROR, row, "r" + std::to_string(row)));

    ASSERT_EQ(100u, list.getResults().size());
    // The first 100 are kept in order of arrival; rows 101 to 150 are dropped and do not push out
    // older ones.
    for (uint32_t i = 0; i < 100; ++i)
        EXPECT_EQ(i + 1, list.getResults()[i].getRow());
    EXPECT_EQ("r100", list.getResults().back().getMessage());
    EXPECT_EQ(150u, list.countResults(ERROR));
    EXPECT_EQ(150u, list.countAllResults());

    // Beyond the cap other severities are still counted, not stored.
    list.addResult(resultAt(ADVERTENCIA, 200));
    EXPECT_EQ(100u, list.getResults().size());
    EXPECT_EQ(1u, list.countResults(ADVERTENCIA));
    // Row 200 comes from a result that was never stored, so it must be noted on arrival.
    EXPECT_EQ(200, list.getFirstResultRow(ADVERTENCIA));
    EXPECT_EQ(151u, list.countAllResults());
}

TEST(ValResultList, LimitZeroStoresEverything) {
    // A cap of 0 means no cap, not an empty list.
    ValResultList list("FileSetValidator", 0);
    for (uint32_t row = 0; row < 250; ++row)
        list.addResult(resultAt(INFORMACION, row));
    EXPECT_EQ(250u, list.getResults().size());
    EXPECT_EQ(250u, list.countResults(INFORMACION));
}

TEST(ValResultList, CapCountsResultsOfAllSeveritiesTogether) {
    ValResultList list("FieldValidator", 3);
    // The first three arrivals fill the list. The second ERROR comes fifth and is only counted, so
    // countResults gives 2 while one ERROR is stored.
    const ValResultSeverity arrivals[] = {ADVERTENCIA, ERROR, ADVERTENCIA, ERROR_NO_BLOQUEANTE,
                                          ERROR, VALIDACION_PARCIAL};
    for (ValResultSeverity s : arrivals)
        list.addResult(resultAt(s, 1));
    ASSERT_EQ(3u, list.getResults().size());
    EXPECT_EQ(ADVERTENCIA, list.getResults()[0].getSeverity());
    EXPECT_EQ(ERROR, list.getResults()[1].getSeverity());
    EXPECT_EQ(ADVERTENCIA, list.getResults()[2].getSeverity());
    EXPECT_EQ(2u, list.countResults(ERROR));
    EXPECT_EQ(1u, list.countResults(ERROR_NO_BLOQUEANTE));
    EXPECT_EQ(0u, list.countResults(OMITIR_VALIDACIONES));
    EXPECT_EQ(1u, list.countResults(VALIDACION_PARCIAL));
    EXPECT_EQ(2u, list.countResults(ADVERTENCIA));
    EXPECT_EQ(6u, list.countAllResults());
}

TEST(ValResultList, ShorthandsAskTheirOwnSeverity) {
    // Pairs a severity with the member function that asks for it, so the loops below can test
    // every pairing of the table.
    struct Case { ValResultSeverity severity; bool (ValResultList::*ask)() const; };
    const Case cases[] = {
        {ERROR, &ValResultList::hasErrors},
        {ERROR_NO_BLOQUEANTE, &ValResultList::hasNonBlockingErrors},
        {OMITIR_VALIDACIONES, &ValResultList::hasSkippedValidations},
        {VALIDACION_PARCIAL, &ValResultList::hasPartialValidations},
        {ADVERTENCIA, &ValResultList::hasWarnings},
    };
    for (const Case& added : cases) {
        SCOPED_TRACE(severityToString(added.severity));
        ValResultList list("PropertyValidator", 100);
        list.addResult(resultAt(added.severity, 1));
        for (const Case& asked : cases)
            EXPECT_EQ(asked.severity == added.severity, (list.*asked.ask)());
    }
}

TEST(ValResultList, FirstRowIsTheLowestWhateverTheOrderAndTheCap) {
    // Has to start in ascending order: next_permutation returns false once it wraps round to that
    // order, so the loop covers all six arrangements.
    std::vector<uint32_t> rows = {3, 7, 12};
    do {
        // With limit 1 only the first arrival is stored. For the order 12, 7, 3 that is row 12,
        // yet the answer must be 3.
        for (int32_t limit : {100, 1}) {
            SCOPED_TRACE(::testing::Message() << rows[0] << "," << rows[1] << "," << rows[2]
                                              << " limit " << limit);
            ValResultList list("RowValidator", limit);
            for (uint32_t row : rows)
                list.addResult(resultAt(ERROR, row));
            EXPECT_EQ(3, list.getFirstResultRow(ERROR));
            EXPECT_EQ(3, list.getFirstResultRow());
            EXPECT_EQ(-1, list.getFirstResultRow(ADVERTENCIA));
        }
    } while (std::next_permutation(rows.begin(), rows.end()));
}

TEST(ValResultList, ResultWithoutRowNeverLowersAFirstRow) {
    ValResultList list("CrossFileValidator", 100);
    // NO_ROW has all bits set. The result counts as an ERROR but supplies no row, so both queries
    // still answer -1.
    list.addResult(resultAt(ERROR, ValResult::NO_ROW));
    EXPECT_EQ(-1, list.getFirstResultRow(ERROR));
    EXPECT_EQ(-1, list.getFirstResultRow());

    list.addResult(resultAt(ADVERTENCIA, 9));
    // Also tried after a real row: 9 must stay.
    list.addResult(resultAt(ADVERTENCIA, ValResult::NO_ROW));
    EXPECT_EQ(9, list.getFirstResultRow(ADVERTENCIA));
    EXPECT_EQ(9, list.getFirstResultRow());

    // Row 0 (no row applies) is a real value and the lowest of all.
    list.addResult(resultAt(INFORMACION, 0));
    // The overall answer drops to 0, while ERROR, whose single result had no row, keeps -1.
    EXPECT_EQ(0, list.getFirstResultRow());
    EXPECT_EQ(-1, list.getFirstResultRow(ERROR));
}

}  // namespace
