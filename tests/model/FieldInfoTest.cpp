/*
 * Pins how fields are stored and looked up. A list keeps one field per id and searches positions
 * in byte order of the ids; a file set searches its lists in order of file code. The searches
 * return a bool and leave the output argument alone on failure, while the list's at() throws. Sets
 * hold their own copies.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "FileSetInfo.h"

namespace {

TEST(FieldInfo, DefaultIsNoField) {
    const FieldInfo none;
    EXPECT_EQ("", none.getId());
    EXPECT_EQ("invalido", none.getName());
    // Position 0 is a real column, so absence is marked by the top of the uint32_t range.
    EXPECT_EQ(0xFFFFFFFFu, none.getPosition());
    EXPECT_EQ(-1, none.getType());
}

TEST(FieldInfoList, AddingAnIdAgainReplacesTheWholeField) {
    FieldInfoList list;
    list.add(FieldInfo("3", "Rut", 0, 2));
    list.add(FieldInfo("4", "Monto", 1, 1));
    // Reuses id 3: the size stays 2, and nothing of "Rut", 0, 2 may survive.
    list.add(FieldInfo("3", "Fecha", 5, 4));
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ("Fecha", list.at("3").getName());
    EXPECT_EQ(5u, list.at("3").getPosition());
    EXPECT_EQ(4, list.at("3").getType());
    EXPECT_THROW(list.at("9"), std::out_of_range);
}

TEST(FieldInfoList, FindIdByPosition) {
    FieldInfoList list;
    list.add(FieldInfo("b", "", 2, 2));
    list.add(FieldInfo("9", "", 1, 1));
    list.add(FieldInfo("B", "", 2, 2));
    list.add(FieldInfo("10", "", 1, 1));
    struct Case { uint32_t position; bool found; const char* id; };
    const Case cases[] = {
        {1, true, "10"},  // "10" sorts before "9" byte-wise
        {2, true, "B"},   // upper case before lower case
        {0, false, "untouched"},
        {3, false, "untouched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        // Preset so that a failed search that writes to id is noticed.
        std::string id = "untouched";
        EXPECT_EQ(c.found, list.findIdByPosition(c.position, id));
        EXPECT_EQ(c.id, id);
    }
}

TEST(FileSetInfo, FindFieldLooksInFilesByCodeOrder) {
    FieldInfoList b01, a02;
    b01.add(FieldInfo("7", "Monto B01", 3, 3));
    b01.add(FieldInfo("8", "Solo B01", 4, 2));
    a02.add(FieldInfo("7", "Monto A02", 6, 1));
    FileSetInfo set;
    set.addFile("B01", b01);
    // Added last but searched first, since A02 sorts before B01; "8" is still found in the second
    // list.
    set.addFile("A02", a02);

    FieldInfo found;
    ASSERT_TRUE(set.findField("7", found));
    EXPECT_EQ("Monto A02", found.getName());
    EXPECT_EQ(6u, found.getPosition());
    EXPECT_EQ(1, found.getType());
    ASSERT_TRUE(set.findField("8", found));
    EXPECT_EQ("Solo B01", found.getName());

    FieldInfo untouched("x", "kept", 1, 2);
    EXPECT_FALSE(set.findField("99", untouched));
    EXPECT_EQ("x", untouched.getId());
    EXPECT_EQ("kept", untouched.getName());
}

TEST(FileSetInfo, HoldsCopiesAndAddFileReplaces) {
    FieldInfoList list;
    list.add(FieldInfo("1", "Uno", 0, 1));
    FileSetInfo set;
    set.addFile("A01", list);
    list.add(FieldInfo("2", "Dos", 1, 1));  // the set keeps its own copy
    EXPECT_EQ(1u, set.at("A01").size());

    FileSetInfo copy = set;
    copy.at("A01").add(FieldInfo("3", "Tres", 2, 1));
    EXPECT_EQ(1u, set.at("A01").size());

    // The list now holds two fields; the same code replaces the entry, so the set still has one
    // file.
    set.addFile("A01", list);
    EXPECT_EQ(2u, set.at("A01").size());
    EXPECT_EQ(1u, set.size());
}

}  // namespace
