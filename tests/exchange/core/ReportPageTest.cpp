/*
 * Checks ReportPage, which turns a binary log of source records (kind 0) and their equivalents
 * (kind 1) into an HTML report, and MkReport, which writes that report into the web folder. logOf
 * builds each log in the layout the reader expects, so a test fixes the order, texts and colours
 * of the records exactly. In mode 1 every source record opens a new section; in mode 2 a repeated
 * source record adds to its earlier section. Every page is also checked for tables that open and
 * close in turn.
 */
#include "exchange/core/ReportPage.h"

#include "foundation/BinaryIo.h"
#include "tests/exchange/core/WebFixture.h"

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::test;

namespace {

// One log record: kind 0 opens a section under a "Palette" heading, and kind 1 is listed under an
// "In" line.
struct Rec {
    int kind;
    std::string group, ref, desc;
    int32_t colour;
};

// Each record is a 16-bit kind, a 16-bit zero, the three texts in PutBinStr's LenStr16 form, then
// a 32-bit colour; the damaged-log cases cut or corrupt this layout.
std::string logOf(const std::vector<Rec>& recs) {
    BinOut out;
    for (const Rec& r : recs) {
        out.int16(int16_t(r.kind));
        out.int16(0);
        PutBinStr(out, LenStr16, r.group);
        PutBinStr(out, LenStr16, r.ref);
        PutBinStr(out, LenStr16, r.desc);
        out.int32(r.colour);
    }
    return out.bytes();
}

const Rec src310{0, "DMC stranded cotton", "310", "Black", 0};
const Rec anc403{1, "Anchor", "403", "Black", 0x101010};
const Rec cos310{1, "Cosmo", "600", "Ink", 0x202020};

// Tables open and close in turn, each closed once.
void expectBalanced(const std::string& page) {
    // Must read 1 after each opening tag and 0 after each closing one, so a nested table or a
    // stray closing tag fails.
    int open = 0;
    for (size_t at = page.find("table>"); at != std::string::npos; at = page.find("table>", at + 1)) {
        // '<' before "table>" marks an opening tag and "</" a closing one; any other match is
        // skipped.
        if (page[at - 1] == '<') {
            EXPECT_EQ(++open, 1) << "a table inside a table at " << at;
        } else if (page.compare(at - 2, 2, "</") == 0) {
            EXPECT_EQ(--open, 0) << "a table closed that was not open at " << at;
        }
    }
    EXPECT_EQ(open, 0);
}

class ReportPageTest : public WebFixture {};

TEST_F(ReportPageTest, ModeOneGivesEverySourceRecordItsOwnSection) {
    const std::string page = ReportPage(logOf({src310, anc403, src310, anc403}), 1);
    EXPECT_EQ(countOf(page, "<h2>Palette DMC stranded cotton</h2>"), 2u);
    EXPECT_EQ(countOf(page, "<b>In Anchor</b>"), 2u);
    EXPECT_EQ(countOf(page, "</br><hr/></br>"), 1u);
    expectBalanced(page);
}

TEST_F(ReportPageTest, ModeTwoContinuesTheSectionOfARepeatedSourceRecord) {
    // The log repeats src310, anc403 and cos310, and mode 2 keeps them in one section: 403 gets
    // two rows, but 310 and the Cosmo heading appear once each.
    const std::string page = ReportPage(logOf({src310, anc403, src310, anc403, cos310, src310, cos310}), 2);
    EXPECT_EQ(countOf(page, "<h2>"), 1u);
    EXPECT_EQ(countOf(page, "<b>In Anchor</b>"), 1u) << "the open group takes its equivalent without a heading";
    EXPECT_EQ(countOf(page, "<b>In Cosmo</b>"), 1u);
    EXPECT_EQ(countOf(page, "<hr/></br>"), 0u);
    EXPECT_EQ(countOf(page, "&nbsp;403</td>"), 2u);
    EXPECT_EQ(countOf(page, "&nbsp;310</td>"), 1u) << "the repeated source record adds no row";
    expectBalanced(page);
}

TEST_F(ReportPageTest, NoCellOrHeadingHoldsALineBreak) {
    // CR, LF, tab and \001 each become exactly one blank, so "\r\n" turns into two blanks.
    const std::string evil = ReportPage(
        logOf({{0, "Evil\r\nU99", "TAB\tREF", "line1\r\nline2", 0}, {1, "An\rchor", "4\n03", "Bl\001ack", 0}}), 1);
    const std::string plain =
        ReportPage(logOf({{0, "Evil  U99", "TAB REF", "line1  line2", 0}, {1, "An chor", "4 03", "Bl ack", 0}}), 1);
    EXPECT_EQ(evil, plain);
}

TEST_F(ReportPageTest, RowsShowColourReferenceAndDescriptionEscaped) {
    // Colour -1 shows as white; 0x0080FF shows as #ff8000 because the lowest byte is written
    // first, as red. & < > " and \xA9 are escaped, while $ and ^ stay literal.
    const std::string page = ReportPage(
        logOf({{0, "J&P <coats>", "$1&", "Red ^ \"deep\"", -1}, {1, "A&B \"$5\" ^ \xA9", "1", "x", 0x0080FF}}), 1);
    EXPECT_NE(page.find("<h2>Palette J&amp;P &lt;coats&gt;</h2>"), std::string::npos);
    EXPECT_NE(page.find("<b>In A&amp;B &quot;$5&quot; ^ &copy;</b>"), std::string::npos);
    EXPECT_NE(page.find("<tr><td width=50 bgcolor=#ffffff>&nbsp;</td><td width=150>&nbsp;$1&amp;</td>"
                        "<td width=400>Red ^ &quot;deep&quot;</td><td></td></tr>\r\n"),
              std::string::npos);
    EXPECT_NE(page.find("bgcolor=#ff8000>"), std::string::npos);
}

TEST_F(ReportPageTest, APageIsADocumentWithTitleLogoAndFooter) {
    const std::string page = ReportPage(logOf({src310}), 1);
    EXPECT_EQ(page.rfind("<html>\r\n<head>\r\n", 0), 0u) << "no document type declaration comes first";
    EXPECT_EQ(page.find("DOCTYPE"), std::string::npos);
    for (const char* w : {"charset=windows-1252", "<title>Report</title>", "sans-serif;",
                          "background=\"./background.png\"", "<img src=\"./logo.png\" width=640 height=141/>",
                          "Tessoraine Floss version 1.14.00</div>\r\n</body>\r\n</html>\r\n\r\n"})
        EXPECT_NE(page.find(w), std::string::npos) << w;
    // "</html>" is 7 characters and two CR LF pairs add 4, which gives 11.
    EXPECT_EQ(page.size() - page.rfind("</html>"), 11u) << "the page ends with two line ends";
}

TEST_F(ReportPageTest, ADamagedLogEndsTheReadingAndKeepsTheRecordsBeforeIt) {
    const std::string good = logOf({src310, anc403});
    struct Case {
        const char* what;
        std::string log;
    };
    // Each case puts bytes the reader cannot finish after two whole records: a record cut to 12
    // bytes, a header whose first text length reads as negative, or one stray byte. The two
    // earlier records must stay, and Cosmo must be missing.
    const Case cases[] = {
        {"record cut short", good + logOf({cos310}).substr(0, 12)},
        {"negative length", good + std::string("\x01\x00\x00\x00\xFF\xFF", 6) + logOf({cos310})},
        {"one byte left", good + "x"},
    };
    for (const Case& c : cases) {
        const std::string page = ReportPage(c.log, 2);
        EXPECT_NE(page.find("&nbsp;403</td>"), std::string::npos) << c.what;
        EXPECT_EQ(page.find("Cosmo"), std::string::npos) << c.what;
        expectBalanced(page);
    }
}

TEST_F(ReportPageTest, ALogStartingWithAnEquivalentClosesOnlyOpenTables) {
    for (int mode : {1, 2}) {
        // Equivalents come before any source record; no "</table>" may come before the first
        // "<table>".
        const std::string page = ReportPage(logOf({anc403, cos310, src310, anc403}), mode);
        EXPECT_LT(page.find("<table>"), page.find("</table>")) << mode;
        expectBalanced(page);
    }
    expectBalanced(ReportPage("", 1));
}

TEST_F(ReportPageTest, MkReportWritesThePageBesideItsPicturesAndSaysWhetherItWrote) {
    optWriteLog = 1;
    EXPECT_FALSE(MkReport()) << "no log";
    EXPECT_FALSE(fs::exists(WebDbDir / "Report.htm"));
    dir.write("tmp/Report.dat", logOf({src310, anc403}));
    EXPECT_TRUE(MkReport());
    // Report.htm must equal the mode-1 page for the same log, and logo.png must be copied beside
    // it.
    EXPECT_EQ(fileText(WebDbDir / "Report.htm"), ReportPage(logOf({src310, anc403}), 1));
    EXPECT_EQ(fileText(WebDbDir / "logo.png"), "logo");
    fs::remove(WebDbDir / "Report.htm");
    fs::create_directories(WebDbDir / "Report.htm");
    EXPECT_FALSE(MkReport());
}

} // namespace
