/*
 * Drives the palette web dialog through a UI fixture and checks what it leaves in globals once
 * closed: the result code, the chosen link and the option flags. Each test sets those globals and
 * calls run with an action that the modal hook performs while the dialog is up. run then records
 * the label captions, link enabling and mouse pointers for the checks. The cases cover which
 * buttons and links close the dialog, which addresses become links, how ampersands and over-long
 * names are shown, and that option changes stick even on Esc.
 */
#include "exchange/Web.h"

#include "library/FileFormats.h"
#include "platform/QtConvert.h"
#include "tests/platform/ui/UiFixture.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace tf;
using tf::test::OnModal;

namespace {

class WebTest : public test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Pairs of text ID and text; 3002 and 3003 are the two hint captions the address test
        // expects on the second label.
        language({"0002", "&Quit", "3001", "The palette on the web", "3002", "Visit the maker:", "3003",
                  "No web address.", "3004", "&Display palette as web page", "3005", "Add to my &site", "3006",
                  "Show my s&tock", "3007", "&Realistic threads"});
        // Globals the dialog reads when it opens; TearDown clears both addresses so no later test
        // inherits them.
        WebPalName = "DMC stranded cotton";
        WebAddr1 = "https://www.example.com/threads";
        WebAddr2 = "www.example.org";
    }
    void TearDown() override {
        WebAddr1.clear();
        WebAddr2.clear();
        UiFixture::TearDown();
    }
    // Shows the dialog, runs `act` on it once it is up, and unloads it.
    void run(const std::function<void(Web&)>& act) {
        Web dlg;
        shown = &dlg;
        // The hook runs act while ShowModal blocks, so every act given in this file ends by
        // closing the dialog with a button, Esc or an enabled link.
        OnModal([&](QWidget*) { act(dlg); });
        dlg.ShowModal();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_TRUE(DlgClosed);
        // Read after the dialog has closed but before Unload, so they show the labels as they
        // stood at closing.
        captions = {dlg.eLgd(0).Caption(), dlg.eLgd(1).Caption(), dlg.eLgd(2).Caption(), dlg.eLgd(3).Caption()};
        enabled = {dlg.eLgd(2).Enabled(), dlg.eLgd(3).Enabled()};
        pointers = {dlg.eLgd(2).MousePointer(), dlg.eLgd(3).MousePointer()};
        EXPECT_TRUE(dlg.eLgd(2).FontUnderline() && dlg.eLgd(3).FontUnderline());
        dlg.Unload();
        shown = nullptr;
    }
    // A click of the mouse on a label, as the user makes it.
    static void clickLabel(Web& /*dlg*/, Label& label) { QTest::mouseClick(label.widget(), Qt::LeftButton); }
    Web* shown = nullptr;
    std::array<std::string, 4> captions;
    std::array<bool, 2> enabled{};
    std::array<int, 2> pointers{};
};

TEST_F(WebTest, TheButtonsAndLinksLeaveTheirResults) {
    struct Case {
        const char* what;
        bool addToSite;
        std::function<void(Web&)> act;
        int result;
        std::string link;
    };
    const Case cases[] = {
        {"Quit", true, [](Web& d) { d.cBtn(0).SetValue(true); }, 0, ""},
        {"Esc", true, [](Web& d) { QTest::keyClick(&d, Qt::Key_Escape); }, 0, ""},
        {"page alone", false, [](Web& d) { d.cBtn(1).SetValue(true); }, 2, ""},
        {"page added to the site", true, [](Web& d) { d.cBtn(1).SetValue(true); }, 3, ""},
        {"first link", false, [](Web& d) { clickLabel(d, d.eLgd(2)); }, 1, "https://www.example.com/threads"},
        {"second link", false, [](Web& d) { clickLabel(d, d.eLgd(3)); }, 1, "http://www.example.org"},
        {"the name is no link", false,
         [](Web& d) {
             // Clicks on the name and hint labels must not close the dialog; only the Quit that
             // follows does, so the result stays 0.
             clickLabel(d, d.eLgd(0));
             clickLabel(d, d.eLgd(1));
             d.cBtn(0).SetValue(true);
         },
         0, ""},
    };
    for (const Case& c : cases) {
        optWebAddDB = c.addToSite;
        WebLink.clear();
        // 99 is none of the expected results, so a stale value from the previous case cannot pass.
        DlgResult = 99;
        DlgClosed = false;
        run(c.act);
        EXPECT_EQ(DlgResult, c.result) << c.what;
        EXPECT_EQ(WebLink, c.link) << c.what;
    }
}

TEST_F(WebTest, OnlyAddressesTheBrowserWouldOpenAreOffered) {
    struct Case {
        const char* what;
        std::string addr1, addr2;
        std::string hint;
        bool first, second;
        // The addresses the links show and offer, as the browser gets them.
        std::string link1, link2;
    };
    const Case cases[] = {
        {"both", "https://www.example.com/threads", "www.example.org", "Visit the maker:", true, true,
         "https://www.example.com/threads", "http://www.example.org"},
        {"none", "", "", "No web address.", false, false, "", ""},
        {"script and file", "javascript:alert(1)", "file:///etc/passwd", "No web address.", false, false, "", ""},
        {"data", "data:text/html,<b>x</b>", "", "No web address.", false, false, "", ""},
        {"second only", "ftp://example.com/", "http://example.net/", "Visit the maker:", false, true, "",
         "http://example.net/"},
        {"plain, with a port and blanks around", "www.example.com:8080/x", "  www.example.org  ",
         "Visit the maker:", true, true, "http://www.example.com:8080/x", "http://www.example.org"},
    };
    for (const Case& c : cases) {
        WebAddr1 = c.addr1;
        WebAddr2 = c.addr2;
        WebLink.clear();
        run([](Web& d) {
            clickLabel(d, d.eLgd(2));
            if (d.isVisible()) clickLabel(d, d.eLgd(3));
            if (d.isVisible()) d.cBtn(0).SetValue(true);
        });
        EXPECT_EQ(captions[1], c.hint) << c.what;
        EXPECT_EQ(enabled[0], c.first) << c.what;
        EXPECT_EQ(enabled[1], c.second) << c.what;
        EXPECT_EQ(pointers[0], c.first ? vbPointingHand : vbDefault) << c.what;
        EXPECT_EQ(pointers[1], c.second ? vbPointingHand : vbDefault) << c.what;
        EXPECT_EQ(captions[2], c.link1) << c.what;
        EXPECT_EQ(captions[3], c.link2) << c.what;
        EXPECT_EQ(DlgResult, c.first || c.second ? 1 : 0) << c.what;
        EXPECT_EQ(WebLink, c.first ? c.link1 : c.link2) << c.what;
    }
}

TEST_F(WebTest, AmpersandsInTheNameAndAddressAreShownNotTakenAsHotKeys) {
    WebPalName = "J&P Coats";
    WebAddr1 = "http://example.com/?a=1&b=2";
    run([](Web& d) { clickLabel(d, d.eLgd(2)); });
    // Ampersands are doubled in captions so they show literally, while the link handed on keeps
    // single ones.
    EXPECT_EQ(captions[0], "J&&P Coats");
    EXPECT_EQ(captions[2], "http://example.com/?a=1&&b=2");
    EXPECT_EQ(WebLink, "http://example.com/?a=1&b=2");
}

// A palette name too long for the window keeps its beginning and ends in an ellipsis, inside the
// window.
TEST_F(WebTest, ALongPaletteNameIsCutAtItsEndInsideTheWindow) {
    // The literal is split because a hex escape takes every hex digit after it, and "b" and "e"
    // would join it.
    WebPalName = "\xDC"
                 "ber " +
                 std::string(246, 'x');
    QString text;
    bool inside = false;
    run([&](Web& d) {
        const auto* q = static_cast<const QLabel*>(d.eLgd(0).widget());
        text = q->text();
        // The label must fit within its parent's rectangle, so the cut text stays visible.
        inside = q->parentWidget()->rect().contains(q->geometry());
        d.cBtn(0).SetValue(true);
    });
    EXPECT_TRUE(text.startsWith(ToQ("\xDC"
                                    "ber xxx")) &&
                text.endsWith(QChar(0x2026)))
        << text.toStdString();
    EXPECT_TRUE(inside);
    // The caption still holds the whole name; only the text drawn is shortened.
    EXPECT_EQ(captions[0], WebPalName);
}

TEST_F(WebTest, TheOptionsChangeAtOnceWhateverClosesTheDialog) {
    optWebAddDB = true;
    optWebStock = false;
    optWebTextr = false;
    std::array<int, 4> shownValues{};
    run([&](Web& d) {
        for (int i = 1; i <= 3; ++i) shownValues[size_t(i)] = d.cOpt(i).Value();
        clickLabel(d, d.eOpt(2)); // a click on the caption toggles its box
        d.cOpt(3).SetValue(1);
        d.cOpt(1).SetValue(0);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    // Box 1 showed optWebAddDB true; after the click on box 2's caption and the two direct
    // settings, all three globals flip although Esc closed with result 0.
    EXPECT_EQ(shownValues, (std::array<int, 4>{0, 1, 0, 0}));
    EXPECT_FALSE(optWebAddDB);
    EXPECT_TRUE(optWebStock);
    EXPECT_TRUE(optWebTextr);
    EXPECT_EQ(DlgResult, 0);
}

} // namespace
