/*
 * Exercises WritePalPage, which writes a palette's page with colour cells or thread images and,
 * when asked, a stock column. With id 1 the page goes into the temporary folder as a single page.
 * With id 2 it is published into the web folder, where _Content.dat holds one code and title per
 * line and index.htm links to every page. The fixture's input gives three DMC rows and a
 * ThreadImage callback; the callback records each colour with the contrast in force and can be
 * made to fail. Other tests cover deleting and renaming site palettes, clearing stale images,
 * keeping the site as it was after a failure, and the helpers StockText, StockTexts, ParseContent,
 * FillTpl, UrlName and HtmlEsc.
 */
#include "exchange/core/WebPages.h"

#include "foundation/BinaryIo.h"
#include "tests/WriteBlock.h"
#include "tests/exchange/core/WebFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace tf;
using namespace tf::test;

namespace {

class WebPagesTest : public WebFixture {
protected:
    // Rows are "reference<TAB>description" with a colour; B5200 has -1, meaning no colour. Unless
    // failImages is set, the callback writes a two-byte file.
    PageInput input(int id = 1) {
        PageInput in;
        in.Id = id;
        in.Code = "DMC";
        in.Title = "DMC stranded cotton";
        in.Rows = {{"310\tBlack", 0x000000}, {"3865\tWinter White", 0xF5F8FA}, {"B5200\t(no colour)", -1}};
        // Stores the colour and the optRealCstr value in force at each call, so tests can check
        // the contrast used for images.
        in.ThreadImage = [this](int32_t colour, const fs::path& file) {
            imageCalls.push_back({colour, optRealCstr});
            return !failImages && WriteFileAtomic(file, "BM");
        };
        return in;
    }
    // Publishes, expects success with no failed path, and returns the bytes of the file named by
    // r.Page.
    std::string page(const PageInput& in) {
        const HtmlResult r = WritePalPage(in);
        EXPECT_TRUE(r.Written) << r.Failed;
        EXPECT_TRUE(r.Failed.empty()) << r.Failed;
        return fileText(r.Page);
    }
    // The data folder may not exist yet, so it is made before the DMC stock file is written.
    bool writeStock(const std::vector<StockRecord>& recs) {
        fs::create_directories(DatDir);
        return WriteStock(GetStkPath("DMC"), recs);
    }
    struct Call {
        int32_t colour;
        float contrast;
    };
    // Every callback call, in order.
    std::vector<Call> imageCalls;
    // When set, the callback returns false and writes nothing.
    bool failImages = false;
};

TEST_F(WebPagesTest, EachRowShowsItsColourCellOrImage) {
    struct Case {
        const char* what;
        bool images, fail;
        std::vector<std::string> want;
    };
    // Image names count rows from 1, so 310 gives dmc1.bmp and 3865 gives dmc2.bmp. B5200 has no
    // colour, so it shows "?" and never gets dmc3.bmp. Colours are written low byte first, so
    // 0xF5F8FA becomes #faf8f5.
    const Case cases[] = {
        {"colour cells",
         false,
         false,
         {"<tr><td align=center bgcolor=#000000></td><td align=center>310</td><td>Black</td><td></td></tr>",
          "<td align=center bgcolor=#faf8f5></td><td align=center>3865</td>",
          "<td align=center>?</td><td align=center>B5200</td><td>(no colour)</td>"}},
        {"thread images",
         true,
         false,
         {"<td align=center><img src=\"./dmc1.bmp\" width=63 height=26/></td><td align=center>310</td>",
          "<td align=center><img src=\"./dmc2.bmp\" width=63 height=26/></td><td align=center>3865</td>",
          "<td align=center>?</td><td align=center>B5200</td>"}},
        {"images that fail fall back to colour cells",
         true,
         true,
         {"<td align=center bgcolor=#000000></td><td align=center>310</td>", "<td align=center>?</td>"}},
    };
    for (const Case& c : cases) {
        PageInput in = input();
        in.Images = c.images;
        failImages = c.fail;
        const std::string text = page(in);
        for (const std::string& w : c.want) EXPECT_NE(text.find(w), std::string::npos) << c.what << ": " << w;
        EXPECT_EQ(text.find("dmc3.bmp"), std::string::npos) << c.what << ": a row without colour has no image";
        // The image file stays in the temporary folder only when images were asked for and the
        // callback succeeded.
        EXPECT_EQ(fs::exists(TmpDir / "dmc1.bmp"), c.images && !c.fail) << c.what;
    }
}

TEST_F(WebPagesTest, APageIsAnXhtmlDocumentInWindows1252WithPicturesAndFooter) {
    const std::string text = page(input());
    EXPECT_EQ(text.rfind(std::string(HtmlDocType()), 0), 0u);
    for (const char* w :
         {"charset=windows-1252", "font-family: Verdana, Tahoma, Arial, sans-serif;",
          "<title>DMC stranded cotton</title>", "<h1>DMC stranded cotton</h1>", "background=\"./background.png\"",
          "<img src=\"./logo.png\" width=640 height=141/>", "<b>Colour</b>", "<b>Reference</b>", "<b>Description</b>",
          "<div align=center>Tessoraine Floss version 1.14.00</div>"})
        EXPECT_NE(text.find(w), std::string::npos) << w;
    // A single page made with id 1 has no link back to an index and, with Stock unset, no stock
    // column.
    EXPECT_EQ(text.find("index.htm"), std::string::npos) << "only pages of the site link to the index";
    EXPECT_EQ(text.find("Stock"), std::string::npos);
    // Every LF must belong to a CR LF pair.
    EXPECT_EQ(countOf(text, "\n"), countOf(text, "\r\n"));
    // The page is written to the temporary folder, and both pictures are copied there from the
    // program's Web folder.
    EXPECT_EQ(fileText(TmpDir / "TessoraineFloss.htm"), text);
    EXPECT_EQ(fileText(TmpDir / "background.png"), "tile");
    EXPECT_EQ(fileText(TmpDir / "logo.png"), "logo");
}

TEST_F(WebPagesTest, TextsFromFilesShowAsWrittenAndNothingInThemIsExpanded) {
    // Markup, &, quotes, \xA9, $ and ^ in a title, a row or a stock remark must appear escaped and
    // never be read as template codes. The title appears in <title>, <h1> and the index link, and
    // the remark gets a row of its own.
    PageInput in = input(2);
    in.Title = "<b>$5 off & \"J&P\" \xA9^";
    in.Rows = {{"$3<i>\ta^b & $0 \"q\"", 0x102030}};
    in.Stock = true;
    ASSERT_TRUE(writeStock({{"$3<i>", {1, 2, 0, "$5 & <u>^"}}}));
    const std::string text = page(in);
    const std::string title = "&lt;b&gt;$5 off &amp; &quot;J&amp;P&quot; &copy;^";
    EXPECT_NE(text.find("<title>" + title + "</title>"), std::string::npos);
    EXPECT_NE(text.find("<h1>" + title + "</h1>"), std::string::npos);
    EXPECT_NE(text.find("<td align=center>$3&lt;i&gt;</td><td>a^b &amp; $0 &quot;q&quot;</td><td>In stock 2</td>"),
              std::string::npos);
    EXPECT_NE(text.find("<td></td><td></td><td></td><td>$5 &amp; &lt;u&gt;^</td>"), std::string::npos);
    EXPECT_EQ(text.find("<b>$"), std::string::npos);
    const std::string index = fileText(WebDbDir / "index.htm");
    EXPECT_NE(index.find("<a href=\"./dmc.htm\">" + title + "</a>"), std::string::npos);
}

TEST_F(WebPagesTest, NoRecordOrCellOfTheSiteHoldsALineBreak) {
    // Gives ANC the title that both runs must show, because the site lists each palette under the
    // title its palette file has now.
    paletteFile("ANC", "An chor");
    // Texts as an old palette, stock or site file may hold them, and the same texts with blanks.
    const auto publish = [&](const std::string& title, const std::string& desc, const std::string& remark,
                             const std::string& stored) {
        dir.write("dat/WebDB/_Content.dat", "ANC," + stored + "\r\n");
        EXPECT_TRUE(writeStock({{"310", {1, 2, 0, remark}}}));
        PageInput in = input(2);
        in.Title = title;
        in.Rows = {{"310\t" + desc, 0x000000}, {"B5200\tSnow", -1}};
        in.Stock = true;
        page(in);
        return std::vector<std::string>{fileText(WebDbDir / "dmc.htm"), fileText(WebDbDir / "index.htm"),
                                        fileText(WebDbDir / "_Content.dat")};
    };
    // CR, LF and \x01 in the title, description, stock remark and stored content line must produce
    // the same page, index and table as blanks in those places. The comma in the title survives,
    // since a content line splits only at its first comma.
    const std::vector<std::string> evil = publish("Evil\r\nU99,Injected", "line1\r\nline2", "a\nb\x01", "An\rchor");
    const std::vector<std::string> plain = publish("Evil  U99,Injected", "line1  line2", "a b ", "An chor");
    EXPECT_EQ(evil, plain);
    // The table is ordered by title, so "An chor" comes before "Evil  U99,Injected".
    EXPECT_EQ(evil[2], "ANC,An chor\r\nDMC,Evil  U99,Injected\r\n");
}

TEST_F(WebPagesTest, StockColumnShowsEachRecordOnItsRow) {
    PageInput in = input();
    in.Stock = true;
    // Each record is keyed by reference and holds state, quantity, unit and remark.
    ASSERT_TRUE(writeStock({
        {"3865", {2, 2.5f, 1, "for the border"}}, // a remark adds a row
        {"310", {1, 1, 8, ""}},                   // the unit's text in lower case
        {"999", {1, 3, 0, "not in the palette"}}, // goes to no row
        {"B5200", {6, 1, 0, "bad state"}},        // state outside 1..5: no text
    }));
    const std::string text = page(in);
    EXPECT_NE(text.find("<td height=40px><b>Stock</b></td></tr>"), std::string::npos);
    EXPECT_NE(text.find("<td>Black</td><td>In stock 1 metres</td></tr>"), std::string::npos);
    // A remark goes on its own row after its thread, behind three empty cells; 2.5 with unit 1
    // takes the plural "skeins".
    EXPECT_NE(text.find("<td>Winter White</td><td>To buy 2.5 skeins</td></tr>\r\n"
                        "<tr><td></td><td></td><td></td><td>for the border</td></tr>"),
              std::string::npos);
    EXPECT_NE(text.find("<td>(no colour)</td><td></td></tr>"), std::string::npos);
    EXPECT_EQ(text.find("not in the palette"), std::string::npos);
    EXPECT_EQ(text.find("bad state"), std::string::npos);
}

TEST_F(WebPagesTest, StockTextsNeedAStateAUnitAndAQuantityInRange) {
    // Plain values in the table and the record made from them: at -O3 GCC takes the clean-up of an
    // array of records holding strings for a read of uninitialised memory, and warns.
    struct Case {
        uint8_t have;
        float qty;
        uint8_t unit;
        const char *remark, *want;
    };
    // Only states 1 to 5 give text, unit 9 gives none, and a quantity of zero or less gives
    // nothing even with a remark. Unit 0 adds no unit word, and a remark follows a '|'.
    static constexpr Case cases[] = {
        {1, 3, 0, "", "In stock 3"},
        {5, 0.25f, 0, "x", "Lent 0.25|x"},
        {1, 1, 1, "", "In stock 1 skein"},
        {0, 3, 0, "", ""},
        {6, 3, 0, "", ""},
        {1, 3, 9, "", ""},
        {1, 0, 0, "x", ""},
        {1, -2, 0, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StockText(StkRec{c.have, c.qty, c.unit, c.remark}), c.want)
            << int(c.have) << " " << c.qty << " " << int(c.unit);
}

TEST_F(WebPagesTest, StockRowsAreFoundInTheListsOwnRows) {
    const std::vector<PageRow> rows = {{"b\tx", 1}, {"A\ty", 2}, {"c\tz", 3}};
    // One text per row, matched on the reference before the tab, plus one slot at the end. Row b
    // has no record and gets ""; Q matches no row and lands in the last slot.
    const std::vector<std::string> t =
        StockTexts(rows, {{"c", {1, 1, 0, ""}}, {"A", {2, 1, 0, ""}}, {"Q", {1, 9, 0, ""}}});
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0], "");
    EXPECT_EQ(t[1], "To buy 1");
    EXPECT_EQ(t[2], "In stock 1");
    EXPECT_EQ(t[3], "In stock 9") << "the spare slot";
}

TEST_F(WebPagesTest, TheSiteListsPagesByTitleUnderTheTitlesThePalettesHaveNow) {
    struct Pub {
        const char* code;
        const char* title;
    };
    // DMC is published twice, the second time under a new title; the cos and U01 file names show
    // the code in lower case.
    for (const Pub& p : {Pub{"DMC", "Moulin\xE9, DMC"}, Pub{"ANC", "Anchor"}, Pub{"DMC", "Renamed"},
                         Pub{"cos", "cosmo"}, Pub{"U01", "Bright"}}) {
        paletteFile(p.code, p.title);
        PageInput in = input(2);
        in.Code = p.code;
        in.Title = p.title;
        page(in);
    }
    // There is one line per code, ordered by title without regard to case: Anchor, Bright, cosmo,
    // Renamed.
    EXPECT_EQ(fileText(WebDbDir / "_Content.dat"), "ANC,Anchor\r\nU01,Bright\r\ncos,cosmo\r\nDMC,Renamed\r\n");
    const std::string index = fileText(WebDbDir / "index.htm");
    const size_t a = index.find("<a href=\"./anc.htm\">Anchor</a>"), b = index.find("<a href=\"./u01.htm\">Bright</a>"),
                 c = index.find("<a href=\"./cos.htm\">cosmo</a>"), d = index.find("<a href=\"./dmc.htm\">Renamed</a>");
    ASSERT_NE(d, std::string::npos);
    EXPECT_TRUE(a < b && b < c && c < d);
    EXPECT_NE(index.find("<title>Our palettes</title>"), std::string::npos);
    const std::string dmc = fileText(WebDbDir / "dmc.htm");
    EXPECT_NE(dmc.find("<a href=\"./index.htm\">Back to the index</a>"), std::string::npos);
    EXPECT_NE(dmc.find("<h1>Renamed</h1>"), std::string::npos) << "the page itself shows the current title";
}

// The site follows the user's palettes: a deleted one leaves no line, link, page or picture behind,
// a code given again shows only the palette that has it now, and a rename shows the new title.
TEST_F(WebPagesTest, TheSiteForgetsDeletedPalettesAndFollowsRenamedOnes) {
    struct Step {
        char what; // 'p' publish with thread images, 'd' delete, 'r' rename
        const char* title = "";
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::string content;
        std::vector<std::string> pages; // the files of U00 in the site
    } cases[] = {
        {"a published palette deleted", {{'p', "Small Box"}, {'d'}}, "ANC,Anchor\r\n", {}},
        {"a new palette under the freed code published",
         {{'p', "Small Box"}, {'d'}, {'p', "Big Box"}},
         "ANC,Anchor\r\nU00,Big Box\r\n",
         {"u00.htm", "u001.bmp", "u002.bmp"}},
        {"a palette renamed",
         {{'p', "Small Box"}, {'r', "Big Box"}},
         "ANC,Anchor\r\nU00,Big Box\r\n",
         {"u00.htm", "u001.bmp", "u002.bmp"}},
        {"a palette renamed, then published",
         {{'p', "Small Box"}, {'r', "Big Box"}, {'p', "Big Box"}},
         "ANC,Anchor\r\nU00,Big Box\r\n",
         {"u00.htm", "u001.bmp", "u002.bmp"}},
        {"a palette that was never published deleted", {{'d'}}, "ANC,Anchor\r\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a site holding only Anchor, and anc.htm must come through byte for
        // byte.
        fs::remove_all(WebDbDir);
        PageInput anc = input(2);
        anc.Code = "ANC";
        anc.Title = "Anchor";
        page(anc);
        const std::string ancPage = fileText(WebDbDir / "anc.htm");
        for (const Step& step : c.steps) {
            if (step.what == 'p') {
                PageInput in = input(2);
                in.Code = "U00";
                in.Title = step.title;
                in.Images = true;
                page(in);
            } else {
                // Both calls return an empty path on success and otherwise the file that stopped
                // them.
                EXPECT_EQ(step.what == 'd' ? RmSitePal("U00") : RnSitePal("U00", step.title), fs::path());
            }
        }
        EXPECT_EQ(fileText(WebDbDir / "_Content.dat"), c.content);
        const std::string index = fileText(WebDbDir / "index.htm");
        EXPECT_NE(index.find("<a href=\"./anc.htm\">Anchor</a>"), std::string::npos);
        EXPECT_EQ(index.find("Small Box"), std::string::npos);
        EXPECT_EQ(index.find("u00.htm") != std::string::npos, !c.pages.empty());
        if (!c.pages.empty()) {
            EXPECT_NE(index.find("<a href=\"./u00.htm\">Big Box</a>"), std::string::npos);
        }
        std::vector<std::string> pages;
        for (const std::string& f : ListDir(WebDbDir))
            if (f.starts_with("u00")) pages.push_back(f);
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(fileText(WebDbDir / "anc.htm"), ancPage);
    }
}

// What an earlier update of the site could not do (it failed, and the user was told) is done at
// the next publication or deletion of any palette: a line whose palette is gone leaves, with its
// page, and a line whose palette has another title takes it.
TEST_F(WebPagesTest, TheNextPublicationOrDeletionPutsRightTheLinesOfChangedPalettes) {
    for (const bool publish : {true, false}) {
        SCOPED_TRACE(publish ? "publication" : "deletion");
        fs::remove_all(WebDbDir);
        fs::remove_all(DatDir);
        fs::create_directories(DatDir);
        // Each user palette gets a palette file first, so the site keeps its line when later
        // updates check the palettes.
        for (const std::string code : {"U00", "U01", "U02"}) {
            paletteFile(code, "Box " + code);
            PageInput in = input(2);
            in.Code = code;
            in.Title = "Box " + code;
            page(in);
        }
        // Behind the site's back: U00 deleted, U01 renamed.
        fs::remove(DatDir / "U00.plx");
        paletteFile("U01", "Big Box");
        if (publish) {
            // Publishing DMC rewrites the table: U00, whose palette file is gone, leaves with its
            // page, and U01 takes its new title.
            page(input(2));
        } else {
            // Deleting U02 alone must also drop U00 and give U01 its new title.
            fs::remove(DatDir / "U02.plx");
            EXPECT_EQ(RmSitePal("U02"), fs::path());
        }
        EXPECT_EQ(fileText(WebDbDir / "_Content.dat"),
                  publish ? "U01,Big Box\r\nU02,Box U02\r\nDMC,DMC stranded cotton\r\n" : "U01,Big Box\r\n");
        const std::string index = fileText(WebDbDir / "index.htm");
        EXPECT_EQ(index.find("Box U00"), std::string::npos);
        EXPECT_NE(index.find("<a href=\"./u01.htm\">Big Box</a>"), std::string::npos);
        EXPECT_FALSE(fs::exists(WebDbDir / "u00.htm"));
        EXPECT_TRUE(fs::exists(WebDbDir / "u01.htm"));
        EXPECT_EQ(fs::exists(WebDbDir / "u02.htm"), publish);
    }
}

// A site that cannot be brought up to date says which file stopped it, and keeps a page that its
// index may still link to.
TEST_F(WebPagesTest, ASiteThatCannotBeRewrittenNamesTheFile) {
    const fs::path content = WebDbDir / "_Content.dat", index = WebDbDir / "index.htm";
    struct Case {
        const char* what;
        fs::path blocked;    // a folder in the place of this file, or below it
        fs::path unwritable; // a file whose writes fail
        bool rename;
        fs::path failed;
    } cases[] = {
        {"a table that cannot be read", content, {}, false, content},
        {"a table that cannot be written", {}, content, false, content},
        {"an index that cannot be written", {}, index, false, index},
        {"a page that cannot be removed", WebDbDir / "u00.htm/x", {}, false, WebDbDir / "u00.htm"},
        {"a rename into a table that cannot be written", {}, content, true, content},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(WebDbDir);
        PageInput in = input(2);
        in.Code = "U00";
        in.Title = "Small Box";
        const std::string before = page(in);
        // For the page case the published page is removed and a folder u00.htm holding x takes its
        // place, so removing u00.htm fails.
        if (c.blocked.filename() == "x") fs::remove(WebDbDir / "u00.htm");
        // For the unreadable table a folder takes the place of _Content.dat.
        if (c.blocked == content) fs::remove(content);
        if (!c.blocked.empty()) fs::create_directories(c.blocked);
        test::WriteBlock block(c.unwritable);
        // Every case must name exactly the file that stopped the update.
        EXPECT_EQ(c.rename ? RnSitePal("U00", "Big Box") : RmSitePal("U00"), c.failed);
        if (c.blocked.filename() != "x") {
            EXPECT_EQ(fileText(WebDbDir / "u00.htm"), before) << "the page stays while the index may link to it";
        }
    }
}

TEST_F(WebPagesTest, TheTableOfContentsSkipsBadAndRepeatedCodes) {
    // The first DMC line wins, and its title keeps everything after the first comma. TOOLONG, the
    // line without a comma, the empty code and ../ are dropped, and the last line still counts
    // although it ends in a bare LF.
    const std::string content = "DMC,One, two\r\n"
                                "DMC,Again\r\n"
                                "TOOLONG,Long code\r\n"
                                "no comma here\r\n"
                                ",Empty code\r\n"
                                "../,Dots\r\n"
                                "ANC,Anchor\n";
    const std::vector<SiteEntry> got = ParseContent(content);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].Code, "DMC");
    EXPECT_EQ(got[0].Title, "One, two");
    EXPECT_EQ(got[1].Code, "ANC");
    EXPECT_EQ(got[1].Title, "Anchor");
}

TEST_F(WebPagesTest, TheContrastIsGivenBackExactlyAlsoWhenImagesFail) {
    for (bool fail : {false, true}) {
        // Images are made at contrast 0.6, and afterwards optRealCstr must be 0.5 again even when
        // every image fails; ThreadBmpOk reads false afterwards in both runs.
        optRealCstr = 0.5f;
        ThreadBmpOk = true;
        imageCalls.clear();
        failImages = fail;
        PageInput in = input();
        in.Images = true;
        page(in);
        EXPECT_EQ(optRealCstr, 0.5f);
        EXPECT_FALSE(ThreadBmpOk);
        ASSERT_EQ(imageCalls.size(), 2u) << "the row without colour gets no image";
        EXPECT_EQ(imageCalls[0].contrast, 0.6f);
    }
}

TEST_F(WebPagesTest, StaleImagesOfThePaletteGoAndOtherFilesStay) {
    // Names made of the code, digits and .bmp in any case are stale and go, as does a leftover
    // .bmp.new. A letter or missing number, another palette's code, another extension or a folder
    // named like an image must stay.
    const char* stale[] = {"dmc1.bmp", "dmc7.bmp", "DMC12.BMP", "dmc3.bmp.new"};
    const char* kept[] = {"dmcx.bmp", "dmc.bmp", "anc1.bmp", "dmc1.txt", "notes.htm"};
    for (const char* n : stale) dir.write(std::string("tmp/") + n, "old");
    for (const char* n : kept) dir.write(std::string("tmp/") + n, "keep");
    fs::create_directories(TmpDir / "dmc9.bmp");
    // The stale files go with or without images; dmc1.bmp and dmc2.bmp exist only when images are
    // made.
    for (bool images : {true, false}) {
        PageInput in = input();
        in.Images = images;
        page(in);
        EXPECT_EQ(fs::exists(TmpDir / "dmc1.bmp"), images);
        EXPECT_EQ(fs::exists(TmpDir / "dmc2.bmp"), images);
        EXPECT_FALSE(fs::exists(TmpDir / "dmc7.bmp"));
        EXPECT_FALSE(fs::exists(TmpDir / "DMC12.BMP"));
        EXPECT_FALSE(fs::exists(TmpDir / "dmc3.bmp.new")) << "left by a page that was never finished";
        for (const char* n : kept) EXPECT_EQ(fileText(TmpDir / n), "keep") << n;
        EXPECT_TRUE(fs::is_directory(TmpDir / "dmc9.bmp"));
    }
}

TEST_F(WebPagesTest, AUsersLinkInTheSiteFolderIsWrittenWhereItPoints) {
    // The site's dmc.htm is a symbolic link to a file elsewhere; publishing must write through it
    // and leave the link in place.
    const fs::path synced = dir.write("synced/dmc.htm", "an older page");
    fs::create_directories(WebDbDir);
    fs::create_symlink(synced, WebDbDir / "dmc.htm");
    page(input(2));
    EXPECT_TRUE(fs::is_symlink(WebDbDir / "dmc.htm"));
    EXPECT_NE(fileText(synced).find("<h1>DMC stranded cotton</h1>"), std::string::npos);
}

TEST_F(WebPagesTest, APageThatCannotBeWrittenLeavesTheSiteAsItWas) {
    dir.write("dat/WebDB/_Content.dat", "ANC,Anchor\r\n");
    dir.write("dat/WebDB/index.htm", "old index");
    dir.write("dat/WebDB/dmc1.bmp", "old image 1");
    dir.write("dat/WebDB/dmc5.bmp", "old image 5");
    // A folder in the page's place cannot be replaced by a file, whoever runs the program.
    fs::create_directories(WebDbDir / "dmc.htm");
    PageInput in = input(2);
    in.Images = true;
    // With images on, the callback still runs for both coloured rows before the write fails.
    const HtmlResult r = WritePalPage(in);
    EXPECT_FALSE(r.Written);
    EXPECT_EQ(r.Failed, WebDbDir / "dmc.htm");
    EXPECT_EQ(imageCalls.size(), 2u);
    // None of the new page's pictures is left, and those of the page before it are as they were.
    EXPECT_EQ(ListDir(WebDbDir), (std::vector<std::string>{"dmc1.bmp", "dmc5.bmp", "index.htm", "_Content.dat"}));
    EXPECT_EQ(fileText(WebDbDir / "dmc1.bmp"), "old image 1");
    EXPECT_EQ(fileText(WebDbDir / "dmc5.bmp"), "old image 5");
    EXPECT_EQ(fileText(WebDbDir / "_Content.dat"), "ANC,Anchor\r\n");
    EXPECT_EQ(fileText(WebDbDir / "index.htm"), "old index");
    // The contrast is back at 0.5 after a failure too.
    EXPECT_EQ(optRealCstr, 0.5f);
}

TEST_F(WebPagesTest, AnUnreadableTableOfContentsWritesNothing) {
    // A folder where _Content.dat should be makes the table unreadable, so neither the page nor
    // the index is written.
    fs::create_directories(WebDbDir / "_Content.dat");
    const HtmlResult r = WritePalPage(input(2));
    EXPECT_FALSE(r.Written);
    EXPECT_EQ(r.Failed, WebDbDir / "_Content.dat");
    EXPECT_FALSE(fs::exists(WebDbDir / "dmc.htm"));
    EXPECT_FALSE(fs::exists(WebDbDir / "index.htm"));
}

TEST_F(WebPagesTest, TheFolderIsMadeWhenMissing) {
    // With no data folder at all, publishing creates the web folder and a one-line table.
    ASSERT_FALSE(fs::exists(dir / "dat"));
    page(input(2));
    EXPECT_TRUE(fs::exists(WebDbDir / "dmc.htm"));
    EXPECT_EQ(fileText(WebDbDir / "_Content.dat"), "DMC,DMC stranded cotton\r\n");
}

TEST_F(WebPagesTest, TemplatesAreScannedOnce) {
    std::array<std::string, 10> a;
    a[1] = "$2^";
    a[2] = "two";
    // $1 becomes "$2^" and is not scanned again, so that $2 and ^ stay. The template's own ^
    // becomes CR LF, and "$x$" is copied as it is. UrlName turns a blank into %20, a quote into
    // %22, a slash into %2F and a percent sign into %25.
    EXPECT_EQ(FillTpl("<$1|$2>^$x$", a), "<$2^|two>\r\n$x$");
    EXPECT_EQ(UrlName("a b\"c/%.htm"), "a%20b%22c%2F%25.htm");
    EXPECT_EQ(HtmlEsc("<a href=\"x\">&\xA9</a>"), "&lt;a href=&quot;x&quot;&gt;&amp;&copy;&lt;/a&gt;");
}

} // namespace
