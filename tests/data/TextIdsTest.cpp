// Every text id the code asks for must be in English.lng, the fallback language, so that no user
// ever reads "1234?". The ids are collected from the source folders in three ways:
//   - GetText with a hexadecimal literal as its first argument: GetText(0x1203, ...);
//   - a string literal of four hex digits, with or without the "+" and "*" marks, on a line that
//     mentions Tag (the caption ids of controls): setTag("7115+");
//   - TextIds.txt files beside the code, for ids computed at run time (0x1200 + kind): one id or
//     one range (5110-5116) a line, "#" starting a comment.
// An id built any other way goes into the TextIds.txt of its folder.

#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "foundation/TextUtil.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <regex>

using namespace tf;

namespace {

const fs::path sourceDir = TF_SOURCE_DIR;
const fs::path englishFile = sourceDir / "data/Languages/English.lng";
const char* const codeFolders[] = {"foundation", "library", "platform", "mainwin",
                                   "choosers",   "editors", "exchange", "settings"};

// Reads the whole string in base 16, so "1a2B" gives 0x1A2B. Every caller passes text that a regex
// has already matched as hex digits.
int hex(const std::string& s) {
    return std::stoi(s, nullptr, 16);
}

// The ids a source text asks for, with the place they were found.
void collectFromSource(const std::string& text, const std::string& where, std::map<int, std::string>& ids) {
    // The word boundary after one to four digits makes GetText(0x10000) match nothing, because
    // 0x1000 is followed by another digit. Calls with a variable, such as GetText(id), are not
    // collected.
    static const std::regex getText(R"(GetText\s*\(\s*0[xX]([0-9A-Fa-f]{1,4})\b)");
    // Four hex digits in quotes, with any run of + and * on either side. It is applied only to
    // lines that hold "Tag".
    static const std::regex tagLiteral(R"re("[+*]*([0-9A-Fa-f]{4})[+*]*")re");
    // emplace keeps the first place an id was found, so later sightings never replace the location
    // that a failure message names.
    for (std::sregex_iterator it(text.begin(), text.end(), getText), end; it != end; ++it)
        ids.emplace(hex((*it)[1]), where);
    // Walks the text line by line; the last line needs no newline.
    size_t from = 0;
    while (from < text.size()) {
        size_t eol = text.find('\n', from);
        if (eol == std::string::npos) eol = text.size();
        std::string line = text.substr(from, eol - from);
        from = eol + 1;
        // The test is case-sensitive, so label("2008") on a line without "Tag" adds nothing.
        if (line.find("Tag") == std::string::npos) continue;
        for (std::sregex_iterator it(line.begin(), line.end(), tagLiteral), end; it != end; ++it)
            ids.emplace(hex((*it)[1]), where);
    }
}

// Each line that is not empty and not a comment must be one id or an inclusive range, with an
// optional # comment after it. A bad line is reported as a non-fatal failure with its file and
// line number, then skipped.
void collectFromList(const std::string& text, const std::string& where, std::map<int, std::string>& ids) {
    static const std::regex entry(R"(^\s*([0-9A-Fa-f]{4})(?:\s*-\s*([0-9A-Fa-f]{4}))?\s*(#.*)?$)");
    size_t from = 0;
    int lineNo = 0;
    while (from < text.size()) {
        size_t eol = text.find('\n', from);
        if (eol == std::string::npos) eol = text.size();
        // TrimCrLf lets lists saved with CR LF match, as the "0FFF\r\n" of the scanner test shows.
        std::string line = TrimCrLf(text.substr(from, eol - from));
        from = eol + 1;
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        std::smatch m;
        if (!std::regex_match(line, m, entry)) {
            ADD_FAILURE() << where << ":" << lineNo << ": not an id or a range: " << line;
            continue;
        }
        // "5110-5112" adds 0x5110, 0x5111 and 0x5112. A range whose end lies below its start adds
        // nothing.
        int first = hex(m[1]), last = m[2].matched ? hex(m[2]) : first;
        for (int id = first; id <= last; ++id) ids.emplace(id, where);
    }
}

std::map<int, std::string> collectCodeIds() {
    std::map<int, std::string> ids;
    for (const char* folder : codeFolders) {
        std::error_code ec;
        // With an error_code, a missing or unreadable folder ends its walk without throwing. The
        // 0x1200 check in the test then fails if the lists were never read.
        for (fs::recursive_directory_iterator it(sourceDir / folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file()) continue;
            const fs::path& p = it->path();
            // The path relative to the source folder is what the failure messages show.
            std::string where = fs::relative(p, sourceDir).string();
            if (p.filename() == "TextIds.txt")
                collectFromList(test::ReadAll(p), where, ids);
            else if (p.extension() == ".h" || p.extension() == ".cpp")
                collectFromSource(test::ReadAll(p), where, ids);
        }
    }
    return ids;
}

class EnglishTexts : public ::testing::Test {
protected:
    // Points LngDir at the folder of English.lng before LdLang, so the tests load the file in the
    // source tree.
    void SetUp() override {
        ResetOptions();
        LngDir = englishFile.parent_path();
        LdLang();
    }
    void TearDown() override {
        ResetLanguage();
        ResetFolders();
    }
};

} // namespace

TEST(TextIdScanner, FindsLiteralsTagsAndLists) {
    std::map<int, std::string> ids;
    collectFromSource("x = GetText( 0x1a2B, a);\nbtn->setTag(\"+7115*\");\nlabel(\"2008\");\n"
                      "GetText(id); GetText(0x10000);\n",
                      "sample", ids);
    collectFromList("# comment\n5110-5112  # range\n0FFF\r\n", "list", ids);
    std::vector<int> found;
    for (auto& [id, where] : ids) found.push_back(id);
    // The map keeps ids sorted. label("2008") and GetText(0x10000) contribute nothing.
    EXPECT_EQ(found, (std::vector<int>{0x0FFF, 0x1A2B, 0x5110, 0x5111, 0x5112, 0x7115}));
}

TEST_F(EnglishTexts, HoldEveryIdTheCodeAsksFor) {
    ASSERT_FALSE(LngMissing);
    std::map<int, std::string> ids = collectCodeIds();
    EXPECT_TRUE(ids.count(0x1200)) << "the TextIds.txt lists were not found";
    // The test treats 0 from BinSearchNum as "not present". The search covers TextTab entries 1
    // through TextCount.
    for (auto& [id, where] : ids)
        EXPECT_NE(BinSearchNum(TextTab, id, 1, TextCount), 0)
            << "text " << PadNum(id, -4) << " (asked for in " << where << ") is missing from English.lng";
    EXPECT_EQ(GetText(0x0FFF), "en");
    EXPECT_EQ(GetText(0x0000), "");
}

TEST_F(EnglishTexts, FileIsWellFormed) {
    std::string bytes = test::ReadAll(englishFile);
    ASSERT_FALSE(bytes.empty());
    // The loop below splits on LF and requires every line, the last included, to end in CR LF.
    ASSERT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << "the last line needs its CR LF, or it is lost";
    int previous = -1, lineNo = 0;
    for (size_t from = 0; from < bytes.size();) {
        size_t lf = bytes.find('\n', from);
        ASSERT_NE(lf, std::string::npos);
        std::string line = bytes.substr(from, lf - from);
        ++lineNo;
        from = lf + 1;
        ASSERT_TRUE(!line.empty() && line.back() == '\r') << "line " << lineNo << " does not end with CR LF";
        line.pop_back();
        // The limit applies to the line after its CR has been removed.
        EXPECT_LE(line.size(), 254u) << "line " << lineNo << " is too long";
        for (size_t i = 0; i < line.size(); ++i) {
            auto b = static_cast<unsigned char>(line[i]);
            // b < 0x20 also rejects a tab or a stray CR inside a line.
            EXPECT_FALSE(b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D || b < 0x20)
                << "line " << lineNo << " holds a byte that is no Windows-1252 character";
            auto next = i + 1 < line.size() ? static_cast<unsigned char>(line[i + 1]) : 0;
            // A lead byte C2 or C3 followed by a byte from 80 to BF is how UTF-8 writes many
            // accented letters; for example, é is C3 A9.
            EXPECT_FALSE((b == 0xC2 || b == 0xC3) && next >= 0x80 && next <= 0xBF)
                << "line " << lineNo << " looks like UTF-8; the file is Windows-1252";
        }
        std::string t = TrimStr(line);
        // Only lines that trim to exactly four upper-case hex digits count as ids. previous starts
        // at -1 so the first id passes, and each later id must be strictly greater, which also
        // rejects repeats.
        if (t.size() == 4 && t.find_first_not_of("0123456789ABCDEF") == std::string::npos) {
            EXPECT_GT(hex(t), previous) << "id " << t << " is out of order or repeated";
            previous = hex(t);
        }
    }
}

TEST_F(EnglishTexts, EveryCountReadsRightForNoneOneAndMany) {
    int groups = 0;
    // Entries are read from index 1 through TextCount. Every text holding a count group @1( to @4(
    // is formatted with that argument set to 0, 1 and 7, and the other arguments set to x.
    for (int i = 1; i <= TextCount; ++i) {
        const std::string& text = TextTab[size_t(i)].Key;
        for (char n = '1'; n <= '4'; ++n) {
            if (text.find(std::string{'@', n, '('}) == std::string::npos) continue;
            ++groups;
            const int id = TextTab[size_t(i)].Num;
            auto with = [&](const char* count) {
                std::string args[4] = {"x", "x", "x", "x"};
                args[n - '1'] = count;
                std::string s = GetText(id, args[0], args[1], args[2], args[3]);
                // Erasing every occurrence of the count's digit leaves only the wording, so the 0
                // and 7 forms compare equal while the 1 form should differ.
                s.erase(std::remove(s.begin(), s.end(), count[0]), s.end());
                return s;
            };
            EXPECT_EQ(with("0"), with("7")) << "text " << PadNum(id, -4) << ": 0 takes the plural";
            EXPECT_NE(with("1"), with("7")) << "text " << PadNum(id, -4) << ": 1 takes the singular";
            // An @ left after formatting means the group was not expanded.
            EXPECT_EQ(with("1").find('@'), std::string::npos) << "text " << PadNum(id, -4) << " has a broken group";
        }
    }
    // Makes sure the scan found groups at all, so the test cannot pass on an empty table.
    EXPECT_GE(groups, 3);
}
