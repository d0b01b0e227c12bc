/*
 * Tests the About dialog (Info) and the debugging-options dialog (TestMenu), each shown modally
 * over a visible background form. The fixture writes a help page so that GetHelpFile finds a file,
 * and it replaces the URL hook with one that records each URL instead of opening it. run()
 * registers an OnModal callback that acts on the dialog once it is up, then unloads the dialog
 * after ShowModal returns. The tests check that an open dialog takes CurForm and empties
 * AppHelpFile, and that both return to the background form and the help file once it closes. They
 * also check result codes, the start-up update option, the layout and the animation timer.
 */
#include "settings/Info.h"

#include "foundation/Product.h"
#include "platform/ui/FormUtil.h"
#include "settings/TestMenu.h"
#include "tests/settings/SettingsFixture.h"

#include <QUrl>

#include <numeric>

using namespace tf;
using namespace tf::test;

namespace {

class InfoTest : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        dir.write("prg/Help/TessoraineFloss-en.html", "<html></html>");
        // The assert ends the test here if no help file is found, because the later checks that
        // help is cleared while a dialog is open, and restored afterwards, prove nothing if it
        // starts out empty.
        AppHelpFile = GetHelpFile();
        ASSERT_FALSE(AppHelpFile.empty());
        // The background form is shown and made current so that each test can see a dialog take
        // CurForm over and then hand it back.
        below.Show();
        CurForm = &below;
        // Returning true reports the open as done without starting a browser, and the tests
        // compare `opened` with the URLs they expect.
        OpenUrlHook = [this](const QUrl& url) {
            opened.push_back(url.toString().toStdString());
            return true;
        };
    }
    void TearDown() override {
        below.Hide();
        SettingsFixture::TearDown();
    }
    // Shows the dialog modally, runs `act` on it once it is up, unloads it.
    template <class D> void run(D& dialog, const std::function<void(D&)>& act) {
        // The callback has to be registered before ShowModal, because ShowModal runs until the
        // dialog is closed, and every act closes it.
        OnModal([&](QWidget*) { act(dialog); });
        dialog.ShowModal();
        dialog.Unload();
    }
    Form below{"Below", 6000, 4000};
    std::vector<std::string> opened;
};

} // namespace

// Each way out of the dialog leaves its own DlgResult: 0 for Quit, -1 for Help, -2 for Check for
// updates, and 0 for the web link and the close box. Only the web link opens a URL.
TEST_F(InfoTest, EachWayOutLeavesItsResult) {
    struct Case {
        const char* what;
        std::function<void(Info&)> act;
        int16_t result;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"Quit", [](Info& d) { d.cBtn(0).SetValue(true); }, 0, false},
        {"Help", [](Info& d) { d.cBtn(1).SetValue(true); }, -1, false},
        {"Check for updates", [](Info& d) { d.cBtn(2).SetValue(true); }, -2, false},
        {"the web link", [](Info& d) { emit d.Msg(1).Click(); }, 0, true},
        {"the close box", [](Info& d) { d.close(); }, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // DlgResult is seeded with 5, which no case expects, so a way out that never sets it
        // fails. helpWhileOpen starts as true so that a callback that never runs also fails.
        DlgResult = 5;
        DlgClosed = false;
        opened.clear();
        bool helpWhileOpen = true, contextWhileOpen = false;
        Info info;
        run<Info>(info, [&](Info& d) {
            helpWhileOpen = !AppHelpFile.empty();
            contextWhileOpen = CurForm == &d;
            c.act(d);
        });
        EXPECT_EQ(DlgResult, c.result);
        EXPECT_TRUE(DlgClosed);
        EXPECT_FALSE(helpWhileOpen);
        EXPECT_TRUE(contextWhileOpen);
        EXPECT_EQ(CurForm, &below);
        EXPECT_EQ(AppHelpFile, GetHelpFile());
        // The one expected URL is WebAddress passed through SetScheme with true.
        EXPECT_EQ(opened, c.opens ? std::vector<std::string>{SetScheme(WebAddress, true)} : std::vector<std::string>{});
    }
}

// The trace runs as follows. With the start-up check on, the box is ticked and the button is
// greyed {false,1}. Clicking the label unticks the box and frees the button {true,0}. The option
// is off and the box has the focus {false,1}. Ticking the box again greys the button and turns the
// option on {false,1}.
TEST_F(InfoTest, CheckForUpdatesIsOffWhileTheStartUpCheckIsOn) {
    optAutoChk = true;
    Info info;
    std::vector<std::pair<bool, int>> seen; // (Check for updates enabled, the box)
    run<Info>(info, [&](Info& d) {
        seen.emplace_back(d.cBtn(2).Enabled(), d.cOpt(0).Value());
        emit d.eOpt(0).Click();
        seen.emplace_back(d.cBtn(2).Enabled(), d.cOpt(0).Value());
        seen.emplace_back(optAutoChk, d.cOpt(0).HasFocus());
        d.cOpt(0).SetValue(1);
        seen.emplace_back(d.cBtn(2).Enabled(), int(optAutoChk));
        d.cBtn(0).SetValue(true);
    });
    EXPECT_EQ(seen, (std::vector<std::pair<bool, int>>{{false, 1}, {true, 0}, {false, 1}, {false, 1}}));
    EXPECT_TRUE(optAutoChk);
}

// For example, a client width of 8410 gives o = 6400, so the button row starts near
// (6400-4400)/2+2010 = 3010, and the other controls sit at fixed offsets of 270, 2400 and 3600
// from it.
TEST_F(InfoTest, TheAboutTextAndTheLinkAreLaidOutByTheClientWidth) {
    Info info;
    info.Load();
    const std::string text = info.Msg(0).Caption();
    // An rfind starting at 0 can only match at position 0, so this checks that the text begins
    // with the product line.
    EXPECT_EQ(text.rfind(ProductLine() + "\n", 0), 0u);
    EXPECT_NE(text.find(std::string(UserEmail)), std::string::npos);
    EXPECT_NE(text.find("Ostrelvain"), std::string::npos);
    EXPECT_EQ(text.find('%'), std::string::npos);
    EXPECT_EQ(info.Msg(1).Caption(), std::string(WebAddress));
    EXPECT_TRUE(info.Msg(1).FontUnderline());
    EXPECT_EQ(info.Msg(1).MousePointer(), vbPointingHand);
    EXPECT_EQ(info.Caption(), "About Tessoraine Floss");
    const float o = GetClientW(info, true) - 2010;
    EXPECT_NEAR(info.Msg(1).Left() + info.Msg(1).Width() / 2, 2010 + o / 2, 20);
    const float L = info.cBtn(2).Left();
    EXPECT_NEAR(L, (o - 4400) / 2 + 2010, 15);
    EXPECT_NEAR(info.cOpt(0).Left(), L, 15);
    EXPECT_NEAR(info.eOpt(0).Left() - L, 270, 15);
    EXPECT_NEAR(info.cBtn(1).Left() - L, 2400, 15);
    EXPECT_NEAR(info.cBtn(0).Left() - L, 3600, 15);
    EXPECT_FALSE(info.cLog.Picture().isNull());
    // The strip holds 17 frames side by side, so its width is 17 times its height.
    EXPECT_EQ(info.Ostrelvain.Picture().width(), 17 * info.Ostrelvain.Picture().height());
    info.cBtn(0).SetValue(true);
    info.Unload();
}

// The first frame stays up for 1000 ms. Each tick moves the strip to the next frame and sets the
// interval for that frame, and after frame 17 it wraps to frame 1.
TEST_F(InfoTest, TheStripStepsThroughSeventeenFramesIn3100Ms) {
    Info info;
    std::vector<std::pair<float, int>> ticks; // strip left, interval after the tick
    std::pair<float, int> first;
    run<Info>(info, [&](Info& d) {
        first = {d.Ostrelvain.Left(), d.cTim.Interval()};
        EXPECT_TRUE(d.cTim.Enabled());
        for (int i = 0; i < 17; ++i) {
            emit static_cast<Control&>(d.cTim).Timer();
            ticks.emplace_back(d.Ostrelvain.Left(), d.cTim.Interval());
        }
        d.cBtn(0).SetValue(true);
    });
    EXPECT_EQ(first, (std::pair<float, int>{0, 1000}));
    ASSERT_EQ(ticks.size(), 17u);
    int cycle = 0;
    for (int i = 0; i < 17; ++i) {
        // For example, i = 0 gives frame 2, i = 15 gives frame 17, and i = 16 gives 17 % 17 + 1 =
        // 1.
        const int frame = (i + 1) % 17 + 1; // frames 2..17, then 1
        EXPECT_NEAR(ticks[size_t(i)].first, -(frame - 1) * 1245.0f, 15) << frame;
        EXPECT_EQ(ticks[size_t(i)].second, Info::FrameTime(frame)) << frame;
        cycle += ticks[size_t(i)].second;
    }
    EXPECT_EQ(cycle, 3100);
    EXPECT_EQ(ticks[2].second, 700); // frame 4
    EXPECT_EQ(ticks.back().second, 1000);
    // The timer is checked after run() has unloaded the dialog.
    EXPECT_FALSE(info.cTim.Enabled());
}

// UpdTest starts as true. In round one the box shows 1 and the label click turns the option off.
// In round two the box shows 0 and the click turns it back on.
TEST_F(InfoTest, TheDebuggingOptionsShowAndSetTheTestMode) {
    UpdTest = true;
    std::vector<int> shown;
    bool contextWhileOpen = false, helpWhileOpen = true;
    for (int round = 0; round < 2; ++round) {
        TestMenu menu;
        run<TestMenu>(menu, [&](TestMenu& d) {
            shown.push_back(d.cOpt(0).Value());
            contextWhileOpen = CurForm == &d && !FocusPic && !FocusCtl;
            helpWhileOpen = !AppHelpFile.empty();
            EXPECT_NE(d.eOpt(0).Caption().find("\xAB_updates_test.exe\xBB"), std::string::npos);
            emit d.eOpt(0).Click();
            d.cBtn(0).SetValue(true);
        });
        EXPECT_TRUE(DlgClosed);
        EXPECT_TRUE(contextWhileOpen);
        EXPECT_FALSE(helpWhileOpen);
        EXPECT_EQ(CurForm, &below);
        EXPECT_EQ(AppHelpFile, GetHelpFile());
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 0}));
    EXPECT_TRUE(UpdTest);
}
