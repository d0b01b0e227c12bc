/*
 * Checks MkRefIdx, which builds a reference index from a list's rows. It also checks LocateRef,
 * which looks up a typed reference in such an index and returns the 0-based row or -1.
 * LocatePatterns gives the spellings tried: as typed, capitalised, upper case and lower case, each
 * also with '*' appended. An index built from a list stays tied to that list after LdPal rebuilds
 * the global RefIdx for another one.
 */
#include "library/RefIndex.h"

#include "tests/library/LibraryFixture.h"

using namespace tf;

namespace {

// Each row is the reference, a tab and a description, with item data 0, the layout GetRef reads.
MemRowList rowsOf(std::initializer_list<const char*> refs) {
    MemRowList l;
    for (const char* r : refs) l.AddItem(std::string(r) + "\tthread " + r, 0);
    return l;
}

struct RefIndex : test::ListFixture {};

} // namespace

TEST_F(RefIndex, TheIndexOfAListIsTheOneItsLoadBuilt) {
    palette("U00", {{"b5200", "", 1}, {"310", "", 2}, {"B5200", "", 3}, {"Ecru", "", 4}, {"030", "", 5}});
    for (int16_t order : {0, 2, 3}) {
        optSortRefs = order;
        LdPal(list, GetPalPath("U00"), "", "", true, false);
        // Marks after the description do not change the references.
        list.SetList(0, list.List(0) + "\t\xBB 2");
        auto idx = MkRefIdx(list);
        ASSERT_EQ(idx.size(), RefIdx.size());
        // Both indexes are 1-based, so the comparison starts at slot 1.
        for (size_t k = 1; k < idx.size(); ++k) {
            EXPECT_EQ(idx[k].Key, RefIdx[k].Key) << order << " " << k;
            EXPECT_EQ(idx[k].Num, RefIdx[k].Num) << order << " " << k;
            EXPECT_EQ(idx[k].Order, RefIdx[k].Order);
        }
    }
}

TEST_F(RefIndex, LocateTriesTheEightSpellings) {
    MemRowList refs = rowsOf({"30", "31", "310", "32"});
    auto idx = MkRefIdx(refs);
    struct Case {
        const char* typed;
        int row;
    } cases[] = {
        {"31", 1},
        {"3", 1},
        {"310", 2},
        {"32", 3},
        {"4", -1},
        {"", -1},
        // Wildcards act as such; a malformed pattern finds nothing and does not fail.
        {"3?", 1},
        {"[", -1},
        {"[3", -1},
        {"3[", -1},
        {"*", 1},
    };
    // '3', '3?' and '*' each match several references, and all of them return row 1.
    for (const Case& c : cases) EXPECT_EQ(LocateRef(idx, c.typed), c.row) << c.typed;

    MemRowList names = rowsOf({"Blanc", "ECRU", "B5200", "white"});
    idx = MkRefIdx(names);
    EXPECT_EQ(LocateRef(idx, "blanc"), 0); // capitalised words
    EXPECT_EQ(LocateRef(idx, "ecru"), 1);  // upper case
    EXPECT_EQ(LocateRef(idx, "b52"), 2);   // upper case and "*"
    EXPECT_EQ(LocateRef(idx, "WHI"), 3);   // lower case and "*"
    EXPECT_EQ(LocateRef(idx, "black"), -1);
    EXPECT_EQ(LocateRef(MkRefIdx(MemRowList{}), "3"), -1);
}

TEST_F(RefIndex, NumbersSkipTheCapitalisedTries) {
    // A number has no capitalised form, so the two capitalised tries drop out and six remain.
    EXPECT_EQ(LocatePatterns("31"), (std::vector<std::string>{"31", "31*", "31", "31*", "31", "31*"}));
    EXPECT_EQ(LocatePatterns("dk red"), (std::vector<std::string>{"dk red", "Dk Red", "dk red*", "Dk Red*", "DK RED",
                                                                  "DK RED*", "dk red", "dk red*"}));
    EXPECT_TRUE(LocatePatterns("").empty());
}

TEST_F(RefIndex, LocateUsesItsOwnListAfterAnotherPaletteWasLoaded) {
    palette("U00", {{"310", "Black", 0}, {"321", "Red", 255}, {"3865", "Winter white", 0xF0F0F0}});
    palette("U01", {{"100", "x", 0}, {"200", "y", 0}, {"321", "z", 0}, {"400", "w", 0}, {"500", "v", 0}});
    LdPal(list, GetPalPath("U00"), "", "", true, false);
    MemRowList editor;
    LdPal(editor, GetPalPath("U01"), "", "", true, false); // RefIdx now describes the editor's list
    // All three lookups use the index of list, so '500', present only in the editor's palette, is
    // not found.
    EXPECT_EQ(LocateRef(MkRefIdx(list), "321"), 1);
    EXPECT_EQ(LocateRef(MkRefIdx(list), "38"), 2);
    EXPECT_EQ(LocateRef(MkRefIdx(list), "500"), -1);
}
