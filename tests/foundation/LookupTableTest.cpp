/*
 * Tests the lookup helpers. LikeMatch matches wildcard patterns case-sensitively: "*" matches any
 * run, "?" one character, "#" one digit, and brackets a set with ranges and "!". BinSearch finds
 * keys or patterns in IdxRec tables between 1-based bounds, BinSearchNum finds by number, and
 * UpperLess and CompareBytes give the byte order that sorting and searching share.
 */
#include "foundation/LookupTable.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace tf;

namespace {

// Entry 0 empty, entries 1..n in the order given, each entry's Order its own index.
std::vector<IdxRec> table(std::vector<std::string> keys, std::vector<int> nums = {}) {
    // Entry 0 is left default so that the keys sit at the 1-based positions the searches take as
    // bounds.
    std::vector<IdxRec> t(1);
    for (size_t i = 0; i < keys.size(); ++i)
        t.push_back({static_cast<int16_t>(nums.empty() ? 0 : nums[i]), static_cast<int16_t>(i + 1), keys[i]});
    return t;
}

} // namespace

TEST(LookupTable, WildcardPatterns) {
    struct Case {
        const char *text, *pattern;
        bool match;
    } cases[] = {
        {"310", "31*", true},    {"31", "31*", true},     {"310", "3?0", true},  {"310", "3#0", true},
        {"3a0", "3#0", false},   {"B5200", "[AB]*", true}, {"C5200", "[AB]*", false}, {"C", "[!AB]", true},
        {"b", "[a-c]", true},    {"d", "[a-c]", false},   {"abc", "*c", true},   {"abc", "*b", false},
        {"", "*", true},         {"", "", true},          {"a", "", false},      {"ab[", "ab[", false},
        {"a[b", "a[[]b", true},  {"x", "[", false},       {"Ecru", "ecru", false}, {"aaa", "a*a*a", true},
        {"]", "[]]", true},
    };
    // An unclosed "[" makes the pattern match nothing, even the identical text "ab[". "[[]"
    // matches a literal "[", and a "]" right after "[" belongs to the set, so "[]]" matches "]".
    for (const Case& c : cases) EXPECT_EQ(LikeMatch(c.text, c.pattern), c.match) << c.text << " like " << c.pattern;
    // IsValidPattern rejects the same unclosed bracket.
    EXPECT_FALSE(IsValidPattern("ab[cd"));
    EXPECT_TRUE(IsValidPattern("ab[cd]*"));
}

TEST(LookupTable, WildcardMatchingStaysFastOnHostilePatterns) {
    // Fifty stars before a "b" that never occurs give a matcher that retries each split of the
    // text at each star a huge number of tries; the expected answer is no match.
    std::string text(5000, 'a');
    std::string pat;
    for (int i = 0; i < 50; ++i) pat += "*a";
    pat += "b";
    EXPECT_FALSE(LikeMatch(text, pat));
}

TEST(LookupTable, NumericSearchOfTheLanguageTable) {
    auto t = table({"", "", "", ""}, {1, 3, 5, 7});
    // The result is the 1-based index of the number, or 0 when it is absent. With bounds 1 and 0
    // the range is empty and the result is 0.
    EXPECT_EQ(BinSearchNum(t, 5, 1, 4), 3);
    EXPECT_EQ(BinSearchNum(t, 4, 1, 4), 0);
    EXPECT_EQ(BinSearchNum(t, 1, 1, 4), 1);
    EXPECT_EQ(BinSearchNum(t, 7, 1, 4), 4);
    EXPECT_EQ(BinSearchNum(t, 9, 1, 0), 0);
}

TEST(LookupTable, ReferenceSearch) {
    auto refs = table({"B5200", "blanc", "Ecru"});
    EXPECT_EQ(BinSearch(1, refs, "Ecru", 1, 3), 3);
    EXPECT_EQ(BinSearch(1, refs, "B5200", 1, 3), 1);
    // Mode 1 compares exact spelling, so "BLANC" misses "blanc".
    EXPECT_EQ(BinSearch(1, refs, "BLANC", 1, 3), 0); // only the exact spelling is found
    EXPECT_EQ(BinSearch(1, refs, "310", 1, 3), 0);

    // References that differ only in case are both found.
    auto twins = table({"a", "B5200", "b5200", "B5200x", "c"});
    // Sorted by upper-cased name, B5200 and b5200 are neighbours, and the search must tell them
    // apart to land on each.
    EXPECT_EQ(BinSearch(1, twins, "B5200", 1, 5), 2);
    EXPECT_EQ(BinSearch(1, twins, "b5200", 1, 5), 3);

    auto like = table({"30", "31", "310", "32"});
    EXPECT_EQ(BinSearch(1, like, "31*", 1, 4, true), 2);
    // With the pattern flag any matching entry may be returned: "3#" also matches 30 at index 1,
    // yet 2 comes back.
    EXPECT_EQ(BinSearch(1, like, "3#", 1, 4, true), 2);
    EXPECT_EQ(BinSearch(1, like, "[", 1, 4, true), 0); // a malformed pattern finds nothing
}

TEST(LookupTable, PathSearchOfAnEmptyIndexProbesEntryZeroOnce) {
    auto empty = table({});
    // An empty index searched between 0 and 0 looks only at entry 0 and reports no match.
    EXPECT_EQ(BinSearch(2, empty, "/X/A.MPX", 0, 0), 0);
    auto paths = table({"/M/A-B.MPX", "/M/A-C.MPX", "/M/B-A.MPX"});
    EXPECT_EQ(BinSearch(2, paths, "/M/A-C.MPX", 1, 3), 2);
    EXPECT_EQ(BinSearch(2, paths, "/M/a-c.MPX", 1, 3), 0);
}

TEST(LookupTable, OneComparatorSortsAndSearches) {
    std::vector<std::string> keys = {"ecru", "B5200", "310", "\xE9t\xE9", "blanc", "Ecru", "0310"};
    // Upper-cased bytes compare unsigned, so "\xE9t\xE9" sorts after the letters. The stable sort
    // keeps "ecru" before "Ecru" because they tie.
    std::stable_sort(keys.begin(), keys.end(), UpperLess);
    EXPECT_EQ(keys, (std::vector<std::string>{"0310", "310", "B5200", "blanc", "ecru", "Ecru", "\xE9t\xE9"}));
    auto t = table(keys);
    // Each key is found at its own position, which holds only because sorting and searching use
    // the same order.
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(BinSearch(1, t, keys[i], 1, int(keys.size())), int(i + 1));
}

TEST(LookupTable, BytesCompareUnsigned) {
    struct Case {
        const char *a, *b;
        int result;
    } cases[] = {{"A", "B", -1}, {"\xE9", "z", 1}, {"AB", "A", 1}, {"", "", 0}, {"a\xFF", "a\x01", 1}, {"", "x", -1}};
    // The result is -1, 0 or 1; bytes compare unsigned, so 0xE9 is above 'z', and a prefix is
    // smaller than the longer text.
    for (const Case& c : cases) EXPECT_EQ(CompareBytes(c.a, c.b), c.result) << c.a << " " << c.b;
}
