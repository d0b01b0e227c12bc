/*
 * Tests CleanPalTxt, which cleans text typed into the palette editor's boxes. The tests cover
 * capitalising, blanking separators, applying name exception rules and bracketing titles that are
 * already taken. They also cover ParseNmExLine, which turns one line into an NmExRule, and RdNmEx
 * and RdNmExFile, which read the shipped and user exception files. The fixture loads a language
 * file whose only text is the default title, which an empty title cleans to. rulesOf numbers the
 * rules in the order they are accepted, and the number decides each rule's marker.
 */
#include "editors/core/NameRules.h"

#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "foundation/TextUtil.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tf {
namespace {

struct NameRules : ::testing::Test {
    test::TempDir dir;
    void SetUp() override {
        SetFolders(dir / "prg", dir / "dat", dir / "tmp");
        MkFolders();
        ResetOptions();
        dir.write("prg/Languages/English.lng", "710F\r\nNew palette\r\n");
        LdLang();
    }
    void TearDown() override {
        ResetLanguage();
        ResetOptions();
        ResetFolders();
    }
    static std::vector<NmExRule> rulesOf(const std::vector<std::string>& lines) {
        std::vector<NmExRule> rules;
        for (const std::string& line : lines) {
            NmExRule r;
            // The number counts accepted rules only, so comment and blank lines do not use one up.
            if (ParseNmExLine(line, static_cast<int>(rules.size()) + 1, r)) rules.push_back(r);
        }
        return rules;
    }
    static std::string clean(int box, const std::string& text, const std::vector<std::string>& lines = {}) {
        // A null taken-title test means no title is ever bracketed in these cases.
        return CleanPalTxt(box, text, rulesOf(lines), nullptr).Text;
    }
};

TEST_F(NameRules, CleaningOfEachBox) {
    struct Case {
        int box;
        std::string typed;
        std::vector<std::string> rules;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {4, "dk red;310", {}, "Dk Red 310"},
        {4, "dk red, 310", {}, "Dk Red  310"}, // the comma becomes a blank; blanks are not merged
        {4, "dmc/anchor blue", {}, "Dmc/anchor Blue"},
        {4, "dmc anchor blue", {"D:DMC"}, "DMC Anchor Blue"},
        {0, "dmc anchor blue", {"D:DMC"}, "Dmc Anchor Blue"}, // description rules leave titles alone
        {0, "my dmc set", {"DMC"}, "My DMC Set"},
        {0, "dmc", {"DMC"}, "Dmc"},           // the pattern alone is not matched
        {4, "dmc blue", {"DMC"}, "Dmc Blue"}, // title rules leave descriptions alone
        {4, "blue/dmc/red", {"D:DMC"}, "Blue/DMC/red"},
        {4, "lt-dmc-x", {"D:DMC"}, "Lt-DMC-X"},
        {4, "blue/dmc-red", {"D:DMC"}, "Blue/dmc-Red"}, // a word needs the same separator on both sides
        {4, "lt blue", {"DR:LT,Light"}, "Light Blue"},
        {4, "lt", {"DR:LT,Light"}, "Lt"},
        {4, "dkgrn", {"DC:GRN,green"}, "Dkgreen"},
        {4, "vy lt blue lt", {"DR:LT,Light", "DR:VY,Very"}, "Very Light Blue Light"},
        {4, "dmc dmc dmc", {"D:DMC"}, "DMC DMC DMC"},
        {4, "a dmc dmc b", {"D:DMC"}, "A DMC Dmc B"}, // two occurrences share one blank
        {4, "   ", {}, ""},
        {0, "", {}, "New palette"},
        {0, "  new palette ", {"DMC"}, "New Palette"}, // not the default title's spelling: cleaned
        {0, "New palette", {"DMC"}, "New palette"},
        {1, " WWW.Example.COM/Page ", {}, "http://www.example.com/page"},
        {2, "Shop.EXAMPLE.com/www", {}, "shop.example.com/www"},
        {2, "http://www.x.org", {}, "http://www.x.org"},
        {3, " 310, a;b ", {}, "310  a b"},
        {5, " 12 ", {}, "12"},
        {7, " x, y ", {}, "x, y"},
    };
    for (const Case& c : cases) EXPECT_EQ(clean(c.box, c.typed, c.rules), c.expected) << c.box << " " << c.typed;
}

TEST_F(NameRules, LinesOfAnExceptionFile) {
    struct Case {
        std::string line;
        bool isRule;
        bool isName, isContains;
        std::string pattern, text;
    };
    // Comments, blank lines and an empty quoted line are not rules. Quotes are stripped but the
    // blanks inside them stay. The pattern is uppercased while Text keeps its spelling. DR: and
    // DC: split at the first comma only, keeping the blanks on each side. An unknown prefix such
    // as Dx: makes the whole line a name rule.
    const std::vector<Case> cases = {
        {"; a comment", false, false, false, "", ""},
        {"", false, false, false, "", ""},
        {"   ", false, false, false, "", ""},
        {"\"\"", false, false, false, "", ""},
        {"\"D: x \"", true, false, false, " X ", " x "},
        {"  dmc Anchor ", true, true, false, "DMC ANCHOR", "dmc Anchor"},
        {"d:DMC", true, false, false, "DMC", "DMC"},
        {"dr:LT , Light", true, false, false, "LT ", " Light"},
        {"DR:Lt", true, false, false, "LT", "Lt"},
        {"DC:GRN,gr,een", true, false, true, "GRN", "gr,een"},
        {"Dx:abc", true, true, false, "DX:ABC", "Dx:abc"},
    };
    for (const Case& c : cases) {
        NmExRule r;
        ASSERT_EQ(ParseNmExLine(c.line, 7, r), c.isRule) << c.line;
        if (!c.isRule) continue;
        EXPECT_EQ(r.IsNameRule, c.isName) << c.line;
        EXPECT_EQ(r.IsContains, c.isContains) << c.line;
        EXPECT_EQ(r.Pattern, c.pattern) << c.line;
        EXPECT_EQ(r.Text, c.text) << c.line;
        // The number 7 given to the parse becomes the zero-padded marker.
        EXPECT_EQ(r.Marker, "~007~");
    }
}

TEST_F(NameRules, ShippedRulesComeFirst) {
    // The bare DMC line is a name rule with the same pattern as D:DMC, so both appear in the list.
    dir.write("prg/Palettes/_NmExPst.txt", "; shipped\r\nD:DMC\r\nDR:LT,Light\r\nDMC\n");
    dir.write("dat/_NmExUsr.txt", "D:ANC\r\n");
    auto rules = RdNmEx();
    std::vector<std::string> patterns;
    for (const NmExRule& r : rules) patterns.push_back(r.Pattern);
    // Shipped rules come before user rules, and numbering carries on across both files, so ANC is
    // rule 4.
    EXPECT_EQ(patterns, (std::vector<std::string>{"DMC", "LT", "DMC", "ANC"}));
    EXPECT_EQ(rules.back().Marker, "~004~");

    std::filesystem::remove(PalDir / "_NmExPst.txt");
    // Without the shipped file, only the user file's single rule remains.
    ASSERT_EQ(RdNmEx().size(), 1u);
}

TEST_F(NameRules, EveryLineOfAnExceptionFileIsReadAsWritten) {
    // 256 characters long, longer than the 255 a length byte can hold.
    const std::string longComment = ";" + std::string(255, 'x');
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> texts;
    } cases[] = {
        {"a last line without a line end", "D:ANC\r\nD:EEF", {"ANC", "EEF"}},
        {"lines ended by lone CRs", "D:ANC\rD:EEF\r", {"ANC", "EEF"}},
        {"lines ended by LF", "D:ANC\nD:EEF\n", {"ANC", "EEF"}},
        {"all three line ends", "D:ANC\r\nD:DMC\nD:EEF\rD:JPC", {"ANC", "DMC", "EEF", "JPC"}},
        {"a long comment line", longComment + "D:ZZTOP\r\nD:EEF\r\n", {"EEF"}},
        {"a long rule", "D:" + std::string(300, 'W') + "\r\n", {std::string(300, 'W')}},
        {"a UTF-8 file with its mark", "\357\273\277D:\303\211cru\r\nD:\xE7\xB3\xB8\r\n", {"\311cru", "?"}},
    };
    for (const auto& c : cases) {
        dir.write("dat/_NmExUsr.txt", c.bytes);
        std::vector<std::string> texts;
        for (const NmExRule& r : RdNmEx()) texts.push_back(r.Text);
        EXPECT_EQ(texts, c.texts) << c.what;
    }
    dir.write("dat/_NmExUsr.txt", "D:ANC\r\nD:EEF");
    // A last line without a line end is still a rule that applies.
    EXPECT_EQ(CleanPalTxt(4, "eef zztop", RdNmEx(), nullptr).Text, "EEF Zztop");
    dir.write("dat/_NmExUsr.txt", longComment + "D:ZZTOP\r\n");
    // The long comment swallows its whole line, so the ZZTOP written after it on that line is no
    // rule.
    EXPECT_EQ(CleanPalTxt(4, "eef zztop", RdNmEx(), nullptr).Text, "Eef Zztop");
}

TEST_F(NameRules, RuleAThousandAndOneKeepsItsOwnSpelling) {
    std::vector<std::string> lines = {"D:DMC"};
    for (int i = 2; i <= 1000; ++i) lines.push_back("D:W" + std::to_string(i));
    lines.push_back("D:AnC");
    auto rules = rulesOf(lines);
    ASSERT_EQ(rules.size(), 1001u);
    // From rule 1000 on, the marker grows to four digits instead of staying three wide.
    EXPECT_EQ(rules[999].Marker, "~1000~");
    EXPECT_EQ(rules[1000].Marker, "~1001~");
    // Rule 1001 still applies its own spelling AnC while rule 1 applies DMC in the same text.
    EXPECT_EQ(CleanPalTxt(4, "anc dmc blue", rules, nullptr).Text, "AnC DMC Blue");
}

TEST_F(NameRules, ATakenTitleGetsBracketsUntilItIsFree) {
    MemRowList titles;
    for (const char* t : {"Red", "(RED)", "Blue", "My Own"}) titles.AddItem(t);
    auto used = [&](std::string_view t) { return PalNameUsed(t, titles, "My Own"); };
    struct Case {
        std::string typed, expected;
        bool bracketed;
    };
    // A taken title gets brackets again until it is free. "Red" is taken, and "(Red)" collides
    // with "(RED)", so the result is "((Red))". The comparison ignores case.
    const std::vector<Case> cases = {
        {"red", "((Red))", true},    {"blue", "(Blue)", true},
        {"green", "Green", false},   {"my own", "My Own", false}, // the palette's own title, in any case, is not taken
        {"MY OWN", "My Own", false},
    };
    for (const Case& c : cases) {
        auto r = CleanPalTxt(0, c.typed, {}, used);
        EXPECT_EQ(r.Text, c.expected) << c.typed;
        EXPECT_EQ(r.Bracketed, c.bracketed) << c.typed;
    }
    // The default title is never tested.
    auto r = CleanPalTxt(0, "", {}, [](std::string_view) { return true; });
    EXPECT_EQ(r.Text, "New palette");
    EXPECT_FALSE(r.Bracketed);
}

TEST_F(NameRules, OnlyTheOwnRowIsPassedOver) {
    MemRowList titles;
    for (const char* t : {"Red", "RED"}) titles.AddItem(t);
    // Only the row spelled exactly like the palette's own title is passed over. RED, differing
    // only in case, still counts as another palette's title.
    EXPECT_TRUE(PalNameUsed("red", titles, "Red")); // another palette spells it in capitals
    EXPECT_TRUE(PalNameUsed("red", titles));
    EXPECT_FALSE(PalNameUsed("green", titles, "Red"));
}

TEST_F(NameRules, TitlesAndDescriptionsStayWithinTheirLengthByte) {
    std::string a254(254, 'a');
    MemRowList titles;
    titles.AddItem(CapWords(a254));
    auto r = CleanPalTxt(0, a254, {}, [&](std::string_view t) { return PalNameUsed(t, titles); });
    // Brackets add two characters, so the 254-character title is cut to 253 inside them to end at
    // 255.
    EXPECT_EQ(r.Text, "(" + CapWords(a254).substr(0, 253) + ")");
    EXPECT_TRUE(r.Bracketed);

    // Replacements that grow the text are cut after cleaning.
    std::string desc = CleanPalTxt(4, "x x x", rulesOf({"DR:X," + std::string(100, 'y')}), nullptr).Text;
    EXPECT_EQ(desc.size(), 255u);
    EXPECT_EQ(desc.substr(0, 101), std::string(100, 'y') + " ");
}

TEST_F(NameRules, TheShippedRulesSpellBrandsAndAbbreviations) {
    std::string file = test::ReadAll(std::filesystem::path(TF_SOURCE_DIR) / "data/Palettes/_NmExPst.txt");
    ASSERT_FALSE(file.empty());
    // The shipped file must end every line with CR LF, the last line included.
    EXPECT_EQ(file.substr(file.size() - 2), "\r\n");
    for (size_t lf = file.find('\n'); lf != std::string::npos; lf = file.find('\n', lf + 1))
        EXPECT_EQ(file[lf - 1], '\r') << "a line ends in LF alone at byte " << lf;
    std::vector<NmExRule> rules;
    // Reads that one file directly rather than through the shipped-then-user order of RdNmEx.
    RdNmExFile(std::filesystem::path(TF_SOURCE_DIR) / "data/Palettes/_NmExPst.txt", rules);
    struct Case {
        int box;
        std::string typed, expected;
    };
    const std::vector<Case> cases = {
        {0, "dmc stranded cotton", "DMC Stranded Cotton"},
        {0, "my jp coats", "My JP Coats"},
        {0, "y/d threads", "Y/D Threads"},
        {0, "au ver \xE0 soie silks", "Au Ver \xE0 Soie Silks"},
        {4, "vy dk blue", "Very Dark Blue"},
        {4, "lt grn", "Light Green"},
        {4, "blue/dmc", "Blue/DMC"},
        {4, "red ii", "Red II"},
    };
    for (const Case& c : cases) EXPECT_EQ(CleanPalTxt(c.box, c.typed, rules, nullptr).Text, c.expected) << c.typed;
}

} // namespace
} // namespace tf
