/*
 * Adds up totals, per-severity counts, the first row and the stored results over a group of result
 * lists, first with nothing to add, then with an empty, a full and an open list. The group holds
 * pointers to lists on the test's stack, so the lists are declared first and outlive it.
 */
#include <gtest/gtest.h>

#include "ValResultListVector.h"

namespace {

ValResult resultAt(ValResultSeverity severity, uint32_t row) {
    return ValResult(severity, FILA, REFERENCIA, "f.txt", row, 0, "1", "A", "", "m", {});
}

TEST(ValResultListVector, EmptyGroupGivesZeros) {
    const ValResultListVector none;
    EXPECT_EQ(0u, none.countAllResults());
    EXPECT_EQ(0u, none.countResults(ERROR));
    EXPECT_EQ(0, none.getFirstResultRow());
    EXPECT_TRUE(none.getAllResults().empty());

    const ValResultList empty("RowValidator", 100);
    ValResultListVector onlyEmpty;
    onlyEmpty.push_back(&empty);
    EXPECT_EQ(0, onlyEmpty.getFirstResultRow());
}

TEST(ValResultListVector, TotalsAndFirstRowOverMembers) {
    ValResultList empty("RowValidator", 100);
    ValResultList capped("FieldValidator", 2);
    // A limit of 0 stores both results added here, where a limit of 2 drops the third.
    ValResultList open("CrossRowValidator", 0);
    capped.addResult(resultAt(ERROR, 9));
    capped.addResult(resultAt(ERROR, 4));
    capped.addResult(resultAt(ERROR, 2));  // counted, not stored
    open.addResult(resultAt(ADVERTENCIA, 5));
    open.addResult(resultAt(ERROR, 1));

    ValResultListVector group;
    group.push_back(&empty);
    group.push_back(&capped);
    group.push_back(&open);

    // Totals include what a limit kept out: 0 + 3 + 2 = 5, of which ERROR is 3 + 1.
    EXPECT_EQ(5u, group.countAllResults());
    EXPECT_EQ(4u, group.countResults(ERROR));
    EXPECT_EQ(1u, group.countResults(ADVERTENCIA));
    EXPECT_EQ(0u, group.countResults(INFORMACION));
    // Only each member's first stored result takes part: 9 and 5.
    EXPECT_EQ(5, group.getFirstResultRow());

    const std::vector<ValResult> all = group.getAllResults();
    std::vector<uint32_t> rows;
    for (const ValResult& r : all)
        rows.push_back(r.getRow());
    // Member order, then adding order, without sorting.
    EXPECT_EQ((std::vector<uint32_t>{9, 4, 5, 1}), rows);
}

}  // namespace
