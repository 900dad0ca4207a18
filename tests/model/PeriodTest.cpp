/*
 * Checks two value classes with tables of cases and a few single examples. A Period takes its mode
 * from the lengths of its two dates at construction and throws when no mode fits, so the failing
 * cases build the object inside a try block and read the message. PartialValidationOptions turns
 * six flags into ten answers, and its table holds the expected answers in the same order as the
 * array of results. Table cases build their own object, so one case cannot influence the next.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "PartialValidationOptions.h"
#include "Period.h"

namespace {

TEST(Period, ModeComesFromTheLengthsOfTheDates) {
    struct Case { const char* ini; const char* end; int mode; };  // mode -1: fails
    // Mode 0 needs eight characters in both dates, mode 1 an empty start and a six-character end.
    // "201001" with "201003" fails because mode 1 leaves no room for a start, even one of the same
    // length as the end.
    const Case cases[] = {
        {"20100101", "20100131", 0},
        {"", "201003", 1},
        {"abcdefgh", "12345678", 0},  // only lengths count here
        {"", "20100131", -1},
        {"", "20103", -1},
        {"", "", -1},
        {"201001", "201003", -1},
        {"20100101", "201001", -1},
        {"2010010", "20100131", -1},
        {"20100101", "201001311", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ini) + "|" + c.end);
        if (c.mode >= 0) {
            const Period p("P1", c.ini, c.end);
            EXPECT_EQ(c.mode, p.getPeriodMode());
            EXPECT_EQ("P1", p.getId());
            EXPECT_EQ(c.ini, p.getIniDate());
            EXPECT_EQ(c.end, p.getEndDate());
            EXPECT_EQ("", p.getOriginalPeriod());
        } else {
            try {
                Period p("P1", c.ini, c.end);
                // Reached only if the constructor did not throw. The failure is non-fatal, so the
                // loop goes on to the remaining cases.
                ADD_FAILURE() << "no error";
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(std::string("Unrecognized period mode with dates ") + c.ini + " and " +
                              c.end,
                          e.what());
            }
        }
    }
}

TEST(Period, EmptyStartGivesTwoBlanksInTheMessage) {
    try {
        Period p("P1", "", "20100131");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ("Unrecognized period mode with dates  and 20100131", e.what());
    }
}

TEST(Period, PlaceholderAndOriginalPeriod) {
    const Period placeholder;
    EXPECT_EQ("", placeholder.getId());
    EXPECT_EQ("", placeholder.getIniDate());
    EXPECT_EQ("", placeholder.getEndDate());
    EXPECT_EQ("", placeholder.getOriginalPeriod());

    Period adjusted("77", "", "201412");
    adjusted.setOriginalPeriod("201503");
    // The copy must carry the value set after construction, and setting it must leave the end date
    // 201412 and the mode derived from it as they were.
    const Period copy = adjusted;
    EXPECT_EQ("201503", copy.getOriginalPeriod());
    EXPECT_EQ("201412", copy.getEndDate());
    EXPECT_EQ(1, copy.getPeriodMode());
}

TEST(PartialValidationOptions, Answers) {
    // Flags: partial, format, rules, requiredPercentages, references, xmlSummary.
    // Answers: isPartial, shouldValidate{Format, Rules, RequiredPercentages,
    // References, XmlSummary}, {format, rules, requiredPercentages,
    // references}Selected.
    struct Case { bool in[6]; bool out[10]; };
    // The two rows without partial expect the same answers whatever the other flags say. With
    // partial set, each flag turns on its own check, except that xmlSummary also brings format:
    // the third row expects shouldValidateFormat to be 1 while formatSelected stays 0.
    const Case cases[] = {
        {{false, false, false, false, false, false}, {0, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {{false, true, true, true, true, true}, {0, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {{true, false, false, false, false, true}, {1, 1, 0, 0, 0, 1, 0, 0, 0, 0}},
        {{true, true, false, false, false, false}, {1, 1, 0, 0, 0, 0, 1, 0, 0, 0}},
        {{true, false, true, false, false, false}, {1, 0, 1, 0, 0, 0, 0, 1, 0, 0}},
        {{true, false, false, true, false, false}, {1, 0, 0, 1, 0, 0, 0, 0, 1, 0}},
        {{true, false, false, false, true, false}, {1, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {{true, false, false, false, false, false}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        SCOPED_TRACE(i);
        const bool* f = cases[i].in;
        const PartialValidationOptions o(f[0], f[1], f[2], f[3], f[4], f[5]);
        const bool got[10] = {o.isPartial(),
                              o.shouldValidateFormat(),
                              o.shouldValidateRules(),
                              o.shouldValidateRequiredPercentages(),
                              o.shouldValidateReferences(),
                              o.shouldValidateXmlSummary(),
                              o.formatSelected(),
                              o.rulesSelected(),
                              o.requiredPercentagesSelected(),
                              o.referencesSelected()};
        for (int k = 0; k < 10; ++k)
            EXPECT_EQ(cases[i].out[k], got[k]) << "answer " << k;
    }

    const PartialValidationOptions full;
    EXPECT_FALSE(full.isPartial());
    EXPECT_TRUE(full.shouldValidateFormat() && full.shouldValidateRules() &&
                full.shouldValidateRequiredPercentages() && full.shouldValidateReferences() &&
                full.shouldValidateXmlSummary());
}

}  // namespace
