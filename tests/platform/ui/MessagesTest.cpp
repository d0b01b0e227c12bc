/*
 * Tests the message and question boxes and the helpers around them. It covers the answer each
 * question kind gives to buttons, Enter, Esc and the close button, the fit of the box to the work
 * area, the filling of kinds from the language table, the prompt hook, sounds, opening addresses
 * in a browser, the choice of help file, and the window manager hints on X. The fixture swaps
 * OpenUrlHook for a recorder that accepts every request, so tests read the URLs from opened and no
 * browser starts. QstPromptHook and PlaySoundHook likewise take the place of the box and the
 * audio. Open boxes are driven through OnModal, and openBox casts the widget it gets to Question.
 */
#include "foundation/Product.h"
#include "platform/QtConvert.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Question.h"
#include "tests/XvfbChild.h"
#include "tests/platform/ui/UiFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>

#include <xcb/xcb.h>

#include <cstdlib>

using namespace tf;
using tf::test::OnModal;

namespace {

class MessagesTest : public test::UiFixture {
protected:
    // The opener's requests, answered as accepted.
    std::vector<QUrl> opened;
    // The base setup runs first, then the recorder is installed; gtest builds a new fixture for
    // each test, so opened always starts empty.
    void SetUp() override {
        UiFixture::SetUp();
        OpenUrlHook = [this](const QUrl& u) {
            opened.push_back(u);
            return true;
        };
    }
};

// qobject_cast gives nullptr when the widget is not a Question, which the callers assert against.
Question* openBox(QWidget* w) {
    return qobject_cast<Question*>(w);
}

} // namespace

// Closing a question without a button answers No; going back to changes that could not be saved is
// the one question where that answer is Yes, so that Esc never throws the user's work away.
TEST_F(MessagesTest, AQuestionClosedWithoutAButtonAnswersNo) {
    // kind is passed to AskQst, act runs on the open box, and expected is the answer: -1 for Yes,
    // 0 for No, going by the case names.
    struct Case {
        const char* what;
        int kind;
        std::function<void(QWidget*)> act;
        int16_t expected;
    } cases[] = {
        {"Esc", 1, [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, 0},
        {"close button", 1, [](QWidget* w) { w->close(); }, 0},
        {"Yes", 3, [](QWidget* w) { openBox(w)->cBtn(0).SetValue(true); }, -1},
        {"Enter on Yes, which has the focus", 3, [](QWidget* w) { QTest::keyClick(w->focusWidget(), Qt::Key_Return); },
         -1},
        {"Enter on a deletion, whose No has the focus", 1,
         [](QWidget* w) { QTest::keyClick(w->focusWidget(), Qt::Key_Return); }, 0},
        {"Yes on a deletion", 2, [](QWidget* w) { openBox(w)->cBtn(0).SetValue(true); }, -1},
        {"Enter on saving elsewhere what another copy replaced", 18,
         [](QWidget* w) { QTest::keyClick(w->focusWidget(), Qt::Key_Return); }, 0},
        {"Esc on a stock that cannot be kept", 19, [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, -1},
        {"Enter on a stock that cannot be kept", 19,
         [](QWidget* w) { QTest::keyClick(w->focusWidget(), Qt::Key_Return); }, -1},
        {"Esc on unsaved changes", 8, [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, -1},
        {"close button on unsaved changes", 8, [](QWidget* w) { w->close(); }, -1},
        {"No on unsaved changes", 8, [](QWidget* w) { openBox(w)->cBtn(1).SetValue(true); }, 0},
        {"Esc after it", 1, [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, 0},
        {"Enter on a replacing question, whose No has the focus", 14,
         [](QWidget* w) { QTest::keyClick(w->focusWidget(), Qt::Key_Return); }, 0},
        {"Esc on a replacing question", 15, [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, 0},
        {"Yes on a replacing question", 14, [](QWidget* w) { openBox(w)->cBtn(0).SetValue(true); }, -1},
    };
    for (const Case& c : cases) {
        // DlgResult is preset to the opposite answer so that a stale value cannot pass: an
        // expected -1 presets 0, and an expected 0 presets -1.
        DlgResult = c.expected ? 0 : -1;
        // The flag is cleared so that each case proves the box set it again.
        DlgClosed = false;
        OnModal(c.act);
        EXPECT_EQ(AskQst(c.kind), c.expected) << c.what;
        EXPECT_EQ(DlgResult, c.expected) << c.what;
        EXPECT_TRUE(DlgClosed) << c.what;
        // After kind 1, QstText must hold the deletion question's text.
        if (c.kind == 1) {
            EXPECT_EQ(QstText, "Delete this palette?");
        }
    }
}

TEST_F(MessagesTest, AQuestionShowsYesAndNoAndAMessageOneCentredButton) {
    Question* seen = nullptr;
    bool noVisible = true;
    QRect yes, no;
    std::string yesCaption, title;
    float centre = 0;
    // The lambda collects what it needs while the box is open, then presses the first button to
    // close it. A failing ASSERT returns only from the lambda.
    auto inspect = [&](QWidget* w) {
        seen = openBox(w);
        ASSERT_NE(seen, nullptr);
        noVisible = seen->cBtn(1).Visible();
        yes = seen->cBtn(0).pixelRect();
        no = seen->cBtn(1).pixelRect();
        yesCaption = seen->cBtn(0).Caption();
        title = seen->Caption();
        // Half the client width is the centre that a lone button must sit on.
        centre = GetClientW(*seen) / 2;
        EXPECT_TRUE(seen->cBtn(0).HasFocus());
        seen->cBtn(0).SetValue(true);
    };
    OnModal(inspect);
    AskQst(3);
    EXPECT_TRUE(noVisible);
    EXPECT_LT(no.right(), yes.left()) << "No stands left of Yes";
    // The caption is the language text 0x1101.
    EXPECT_EQ(yesCaption, GetText(0x1101));
    EXPECT_EQ(title, "Question");

    OnModal(inspect);
    // A message shows only the first button, so No must be hidden.
    ShwMsg(0, "Thread & needle");
    EXPECT_FALSE(noVisible);
    EXPECT_EQ(yesCaption, GetText(0x0002));
    // The 1.5 px tolerance absorbs rounding when the button is centred.
    EXPECT_NEAR(yes.center().x(), centre, 1.5);
    EXPECT_EQ(title, "Information");
    // Showing a message leaves DlgResult at -1.
    EXPECT_EQ(DlgResult, -1);
}

// However long or tall its text, a box stays within the work area and no wider than about two
// thirds of it, its text wrapped to the box (long words too) and scrolling when too tall, its
// buttons on the screen. A short text keeps the box as it always was.
TEST_F(MessagesTest, ABoxFitsTheWorkAreaWhateverItsText) {
    language({"0002", "&Quit", "1100", "Question", "1101", "&Yes", "1102", "&No", "1109", "%1", "1200", "Information"});
    std::string words;
    while (words.size() < 20000) words += "Fixes and new colours ";
    std::string lines;
    // Eighty newline-separated lines are too tall for the box but never need wrapping.
    for (int i = 1; i <= 80; ++i) lines += "Line " + std::to_string(i) + "\n";
    struct Case {
        const char* what;
        std::string text;
        bool wraps, scrolls;
    } cases[] = {
        {"a short text", "Delete this palette and the maps made for it?", false, false},
        {"273 characters", words.substr(0, 273), true, false},
        {"2000 characters", words.substr(0, 2000), true, false},
        {"2000 characters without a blank", std::string(2000, 'W'), true, false},
        {"20000 characters", words, true, true},
        {"80 short lines", lines, false, true},
    };
    const QRect area = WorkAreaPx();
    for (const Case& c : cases)
        for (bool msg : {true, false}) {
            const std::string what = std::string(c.what) + (msg ? ", message" : ", question");
            QRect box;
            std::vector<QRect> buttons;
            QSize label, viewport;
            int textW = 0, scroll = 0, clientW = 0;
            bool wrapped = false;
            OnModal([&](QWidget* w) {
                Question* q = openBox(w);
                ASSERT_NE(q, nullptr);
                // frameGeometry includes the window frame, so the containment checks apply to the
                // outer box.
                box = q->frameGeometry();
                clientW = q->width();
                // Only visible buttons are taken, mapped to global coordinates so that they
                // compare with frameGeometry.
                for (int i : {0, 1})
                    if (q->cBtn(i).Visible())
                        buttons.emplace_back(q->cBtn(i).widget()->mapToGlobal(QPoint(0, 0)),
                                             q->cBtn(i).widget()->size());
                // The label's parent is the viewport that clips it, whether or not it scrolls.
                const auto* l = static_cast<QLabel*>(q->eLgd.widget());
                label = l->size();
                wrapped = l->wordWrap();
                viewport = l->parentWidget()->size();
                // The text is wrapped at the label's width with a very tall rectangle, so only its
                // width can limit the result, and that width must fit inside the label.
                textW = QFontMetrics(l->font())
                            .boundingRect(QRect(0, 0, l->width(), 1 << 20), Qt::TextWordWrap, l->text())
                            .width();
                // The maximum stays 0 when there is no scroll area or the text fits in it.
                if (auto* view = q->findChild<QScrollArea*>()) scroll = view->verticalScrollBar()->maximum();
                q->cBtn(0).SetValue(true);
            });
            if (msg)
                ShwMsg(0, c.text);
            else
                AskQst(7, c.text);
            EXPECT_TRUE(area.contains(box)) << what;
            // The width must be at most two thirds of the work area: in a 1920 px wide area, for
            // example, at most 1280 px.
            EXPECT_LE(box.width(), area.width() * 2 / 3) << what;
            EXPECT_EQ(buttons.size(), msg ? 1u : 2u) << what;
            for (const QRect& b : buttons) EXPECT_TRUE(box.contains(b)) << what;
            EXPECT_EQ(wrapped, c.wraps) << what;
            EXPECT_LE(textW, label.width()) << what;
            EXPECT_LE(label.width(), viewport.width()) << what;
            EXPECT_EQ(scroll > 0, c.scrolls) << what;
            // Every line can be scrolled into view.
            EXPECT_GE(viewport.height() + scroll, label.height()) << what;
            if (!c.wraps && !c.scrolls) {
                // For a short text, the client width is the label width plus 900 twips in pixels,
                // minus the frame's extra width; with a TwpX of 15, for example, the 900 twips add
                // 60 px.
                EXPECT_EQ(clientW, label.width() + int(std::lround(900 / TwpX)) - FrameExtraW) << what;
            }
        }
}

TEST_F(MessagesTest, PromptHookStandsInForTheBox) {
    std::vector<std::pair<std::string, bool>> asked;
    // While the hook is set, no box appears. The hook's return value becomes AskQst's answer, and
    // its second argument tells a message from a question.
    QstPromptHook = [&](const std::string& text, bool msg) {
        asked.emplace_back(text, msg);
        return int16_t(0);
    };
    EXPECT_EQ(AskQst(1), 0);
    ShwMsg(0, "Done");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_FALSE(asked[0].second);
    EXPECT_EQ(asked[1], (std::pair<std::string, bool>{"Done", true}));
    // DlgClosed is set even though no box was shown.
    EXPECT_TRUE(DlgClosed);
}

TEST_F(MessagesTest, KindsFillTheirTexts) {
    language({"0FFF", "de",         "1106", "Open %1?",       "1107", "Send to %1?", "11FF", "%1|%2|%3|%4",
              "120B", "%1 / %2",    "120E", "%1 in %2 of %3", "120F", "%1 for %3",   "1218", "No %1",
              "1219", "None of %1", "121A", "Imported %1.",   "121B", "Lost %1",     "12A0", "Looked in prefixes",
              "200F", "&Old style"});
    // The four fields are the new version, the setup file's name and two release notes; the first
    // note's leading and trailing line breaks are trimmed in the expected text.
    QstUpd = {"1.15.00", "Setup115.exe", "\r\nNew colours\r\n", "Nouvelles couleurs"};
    struct Case {
        const char* what;
        std::string got, expected;
    } cases[] = {
        {"offer, neither en nor fr: both notes, English first", QuestionText(0),
         "1.14.00|1.15.00|" + std::string(WebAddress) +
             "\r\n\r\nNew colours\r\n\r\nNouvelles couleurs|\xABSetup115.exe\xBB"},
        {"help question without hot keys", QuestionText(4), "Open Old style?"},
        {"e-mail", QuestionText(5), "Send to " + std::string(UserEmail) + "?"},
        {"start message /I", MessageText(11), ProductLine() + " / " + std::string(WebAddress)},
        {"ampersands of an imported name stay", MessageText(26, "\xABTom & Jerry\xBB"),
         "Imported \xABTom & Jerry\xBB."},
        {"download failed", MessageText(27), "Lost Setup115.exe"},
        {"text as it stands", MessageText(0, "50% & more"), "50% & more"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
    // The current version 1.14.00 in this line is also the %1 of the update offer.
    EXPECT_EQ(ProductLine(), "Tessoraine Floss version 1.14.00");
    // DlgMode selects the other program that messages 23 to 25 name.
    DlgMode = 1;
    EXPECT_EQ(MessageText(23, "\xABmy.pal\xBB"), "\xABmy.pal\xBB in \xAB"
                                                 "Flosses\xBB of PCStitch\xAE");
    DlgMode = 2;
    EXPECT_EQ(MessageText(23, "\xABmy.pal\xBB"), "\xABmy.pal\xBB for Cross Stitch Pro\xAE");
    DlgMode = 18;
    // Where nothing was found, the message names the places searched.
    EXPECT_EQ(MessageText(24), "No PCStitch\xAE 10\n\nLooked in prefixes");
    EXPECT_EQ(MessageText(25), "None of PCStitch\xAE 10\n\nLooked in prefixes");

    // With French, only the second note follows the web address.
    language({"0FFF", "fr", "11FF", "%3"});
    EXPECT_EQ(QuestionText(0), std::string(WebAddress) + "\r\n\r\nNouvelles couleurs");
}

TEST_F(MessagesTest, TheBoxShowsTheArgumentsAsTheyAre) {
    // The templates place %n markers in varying orders.
    language({"0FFF", "en", "1200", "Information", "1100", "Question", "11FF", "Now %1, then %2 as %4.", "%3", "120E",
              "Exported as %1. Put it in %2 for %3.", "121A", "Imported %1.", "1225", "Not made: %1"});
    // The note holds & and % markers that must show untouched.
    QstUpd = {"1.16.00", "TessoraineFloss-1.16.00-setup.exe", "Fixes & features: 100% better, see %1 and %4.", ""};
    // DlgMode 9 selects the program and folder that message 23 names.
    DlgMode = 9;
    struct Case {
        const char* what;
        std::function<void()> show;
        std::string shown;
    } cases[] = {
        {"an exported file with & and %2", [] { ShwMsg(23, "\xABOdd _names_ & _tags_, Sale %2 off.txt\xBB"); },
         "Exported as \xABOdd _names_ & _tags_, Sale %2 off.txt\xBB. Put it in \xAB"
         "Charts\xBB for Embird\xAE 2008/2010."},
        {"a release note with & and %n", [] { AskQst(0); },
         "Now 1.14.00, then 1.16.00 as \xABTessoraineFloss-1.16.00-setup.exe\xBB.\n" + std::string(WebAddress) +
             "\n\nFixes & features: 100% better, see %1 and %4."},
        {"an imported name", [] { ShwMsg(26, "\xABSilks & Satins\xBB"); }, "Imported \xABSilks & Satins\xBB."},
        {"a path", [] { ShwMsg(37, "/home/me/R&D/dmc.htm"); }, "Not made: /home/me/R&D/dmc.htm"},
        {"a text as it stands", [] { ShwMsg(0, "Tom && Jerry & co"); }, "Tom && Jerry & co"},
    };
    for (const Case& c : cases) {
        QString label;
        OnModal([&](QWidget* w) {
            // The label's text is read while the box is open, and the box is then closed.
            label = qobject_cast<QLabel*>(openBox(w)->eLgd.widget())->text();
            openBox(w)->cBtn(0).SetValue(true);
        });
        c.show();
        EXPECT_EQ(FromQ(label), c.shown) << c.what;
    }
}

TEST_F(MessagesTest, SoundsPlayOnlyWhenAllowedAndMuteOnce) {
    std::vector<std::string> played;
    // The hook records the file names that would be played, in order.
    PlaySoundHook = [&](const fs::path& f) { played.push_back(f.filename().string()); };
    dir.write("prg/Sounds/TessoraineFloss1.wav", "RIFF");
    dir.write("prg/Sounds/TessoraineFloss2.wav", "RIFF");
    // Before Initialised is set, nothing plays.
    PlaySnd(1, false);
    EXPECT_TRUE(played.empty()) << "nothing before the first activation";
    Initialised = true;
    // SndMute silences the next call only, and that call clears it.
    SndMute = true;
    PlaySnd(1, false);
    EXPECT_FALSE(SndMute);
    EXPECT_TRUE(played.empty());
    PlaySnd(1, false);
    PlaySnd(2, true);
    // The number names no file, so nothing plays.
    PlaySnd(3, true); // no such file: silence
    // With sounds switched off, nothing plays.
    optPlaySnds = false;
    PlaySnd(1, false);
    EXPECT_EQ(played, (std::vector<std::string>{"TessoraineFloss1.wav", "TessoraineFloss2.wav"}));
}

TEST_F(MessagesTest, OpenInBrowserOpensOnlyWebAddressesAndOwnPages) {
    const fs::path page = dir.write("tmp/Report.htm", "<html></html>");
    const fs::path site = dir.write("dat/WebDB/index.htm", "<html></html>");
    const fs::path notPage = dir.write("tmp/notes.txt", "x");
    const fs::path foreign = dir.write("elsewhere/page.htm", "<html></html>");
    // This path leaves TmpDir through ".." to reach the foreign folder.
    const std::string escape = (TmpDir / ".." / "elsewhere" / "page.htm").string();
    // A '#' inside a file's own name must not be read as the start of a section.
    const fs::path hashName = dir.write("tmp/a#b.htm", "<html></html>");
    struct Case {
        std::string address;
        const char* expected; // the URL handed to the opener, "" when refused
    } cases[] = {
        {"https://example.org/dmc?x=1", "https://example.org/dmc?x=1"},
        {"  HTTP://example.org  ", "http://example.org"},
        {"www.example.org/threads", "http://www.example.org/threads"},
        {"example.org", "http://example.org"},
        // A host with a port is no scheme.
        {"www.example.com:8080/x", "http://www.example.com:8080/x"},
        {"  www.example.com:8080  ", "http://www.example.com:8080"},
        {"data:text/html,x", ""},
        // A page named without its folder is no host, nor a relative path a web address.
        {"TessoraineFloss.htm", ""},
        {"index.HTML#top", ""},
        {"tmp/Report.htm", ""},
        {"WebDB", ""},
        {"file:///etc/passwd", ""},
        {"FILE:" + page.string(), ""},
        {"javascript:alert(1)", ""},
        {"JavaScript:alert(1)", ""},
        {"mailto:someone@example.org", ""},
        {"ftp://example.org/x", ""},
        {"http://", ""},
        {"", ""},
        {"/etc/passwd", ""},
        {notPage.string(), ""},
        {foreign.string(), ""},
        {escape, ""},
        // A section after "#": only the file part is checked, and a section is a plain name.
        {foreign.string() + "#top", ""},
        {notPage.string() + "#x.htm", ""},
        {escape + "#top", ""},
        {page.string() + "#a b", ""},
        {page.string() + "#x\"y", ""},
        {page.string() + "#", ""},
    };
    for (const Case& c : cases) {
        opened.clear();
        OpenInBrowser(c.address);
        // A non-empty expected string is the one URL the opener must have been handed.
        if (*c.expected)
            EXPECT_EQ(opened, std::vector<QUrl>{QUrl(QString::fromLatin1(c.expected))}) << c.address;
        else
            EXPECT_TRUE(opened.empty()) << c.address << " was opened";
    }
    // Pages inside the temporary folder and the site are opened as file URLs, including the file
    // whose name holds a '#'.
    for (const fs::path& own : {page, site, hashName}) {
        opened.clear();
        EXPECT_TRUE(OpenInBrowser(own.string()));
        EXPECT_EQ(opened, std::vector<QUrl>{QUrl::fromLocalFile(QString::fromStdString(own.string()))});
    }
    // The section after the page name becomes the URL's fragment, and the file part stays whole.
    for (const fs::path& own : {page, hashName}) {
        opened.clear();
        EXPECT_TRUE(OpenInBrowser(own.string() + "#map-editor"));
        QUrl section = QUrl::fromLocalFile(QString::fromStdString(own.string()));
        section.setFragment("map-editor");
        EXPECT_EQ(opened, std::vector<QUrl>{section}) << own;
    }
}

TEST_F(MessagesTest, HelpFileOfTheLanguageElseEnglish) {
    language({"0FFF", "de"});
    // With neither the German nor the English file present, the result is an empty path.
    EXPECT_EQ(GetHelpFile(), fs::path());
    const fs::path en = dir.write("prg/Help/TessoraineFloss-en.html", "<html></html>");
    EXPECT_EQ(GetHelpFile(), en);
    const fs::path de = dir.write("prg/Help/TessoraineFloss-de.html", "<html></html>");
    EXPECT_EQ(GetHelpFile(), de);
    // F1 opens the current help file, at its top for a window without a help topic.
    AppHelpFile = GetHelpFile();
    OpenHelp();
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl::fromLocalFile(QString::fromStdString(de.string()))});
}

TEST_F(MessagesTest, WhenNoBrowserOpensAMessageNamesWhatToOpenByHand) {
    language({"0FFF", "en", "1235", "No browser for %1.", "1236", "No browser for %1, kept while open."});
    const fs::path temporary = dir.write("tmp/TessoraineFloss.htm", "<html></html>");
    const fs::path site = dir.write("dat/WebDB/index.htm", "<html></html>");
    const fs::path help = dir.write("prg/Help/TessoraineFloss-en.html", "<html></html>");
    std::vector<std::string> messages;
    QstPromptHook = [&](const std::string& text, bool msg) {
        if (msg) messages.push_back(text);
        // The hook collects only messages and answers -1.
        return int16_t(-1);
    };
    struct Case {
        const char* what;
        std::string address;
        bool accepted; // what the opener answers
        bool tell;
        std::string message; // "" none
    } cases[] = {
        {"a web address", "www.example.org/threads", false, true,
         "No browser for \xABhttp://www.example.org/threads\xBB."},
        {"a page of the site", site.string(), false, true, "No browser for \xAB" + site.string() + "\xBB."},
        {"the help at a section: its file", help.string() + "#export", false, true,
         "No browser for \xAB" + help.string() + "\xBB."},
        {"a page of the temporary folder", temporary.string(), false, true,
         "No browser for \xAB" + temporary.string() + "\xBB, kept while open."},
        {"not told", site.string(), false, false, ""},
        {"an address that is refused", "javascript:alert(1)", false, true, ""},
        {"a browser took it", site.string(), true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        // The opener answers according to each case, and OpenInBrowser's return value must match
        // that answer.
        OpenUrlHook = [&](const QUrl&) { return c.accepted; };
        // A message appears only when the address was accepted for opening, the browser refused it
        // and telling was asked for. A page of the temporary folder gets the text that says it is
        // kept while open, and a section is left out of the name.
        EXPECT_EQ(OpenInBrowser(c.address, c.tell), c.accepted);
        EXPECT_EQ(messages, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    }
    // F1 tells it the same way.
    messages.clear();
    OpenUrlHook = [](const QUrl&) { return false; };
    AppHelpFile = help;
    // With a topic, the message still names only the help file.
    OpenHelp(10);
    EXPECT_EQ(messages, std::vector<std::string>{"No browser for \xAB" + help.string() + "\xBB."});
}

// On an X display the box tells the window manager what it is: a fixed border and a title, no
// control box, and nothing that moves, resizes, minimises or maximises it.
TEST_F(MessagesTest, TheBoxAsksTheWindowManagerForAFixedUnmovableWindow) {
    // The parent process reruns this one test as a child on a virtual X server and returns; only
    // the child reaches the checks.
    if (!test::IsXvfbChild()) {
        test::RunInXvfbChild("MessagesTest.TheBoxAsksTheWindowManagerForAFixedUnmovableWindow");
        return;
    }
    std::vector<uint32_t> hints;
    OnModal([&](QWidget* w) {
        xcb_connection_t* c = qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        // only_if_exists is 1, and 15 is the length of the atom name.
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, 15, "_MOTIF_WM_HINTS"), nullptr);
        ASSERT_NE(atom, nullptr);
        xcb_get_property_reply_t* p = xcb_get_property_reply(
            c, xcb_get_property(c, 0, xcb_window_t(w->winId()), atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 5), nullptr);
        if (p && p->format == 32) {
            const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(p));
            // The value length is counted in bytes, so dividing by 4 gives the number of 32-bit
            // words.
            hints.assign(v, v + xcb_get_property_value_length(p) / 4);
        }
        // xcb replies are malloc'd and are freed with free.
        std::free(p);
        std::free(atom);
        openBox(w)->cBtn(0).SetValue(true);
    });
    AskQst(1);
    // The first three words are the flags, the functions and the decorations.
    ASSERT_GE(hints.size(), 3u);
    enum { Functions = 1, Decorations = 2 };
    enum { FuncResize = 2, FuncMove = 4, FuncMinimise = 8, FuncMaximise = 16, FuncClose = 32 };
    enum { DecorBorder = 2, DecorResize = 4, DecorTitle = 8, DecorMenu = 16, DecorMinimise = 32, DecorMaximise = 64 };
    // Both the functions field and the decorations field must be marked as present.
    EXPECT_EQ(hints[0] & (Functions | Decorations), uint32_t(Functions | Decorations));
    // Moving, resizing, minimising, maximising and closing are all withheld.
    EXPECT_EQ(hints[1] & (FuncResize | FuncMove | FuncMinimise | FuncMaximise | FuncClose), 0u);
    // Only the border and the title are asked for; the resize handle, the menu and the minimise
    // and maximise buttons are absent.
    EXPECT_EQ(hints[2] & (DecorBorder | DecorTitle), uint32_t(DecorBorder | DecorTitle));
    EXPECT_EQ(hints[2] & (DecorResize | DecorMenu | DecorMinimise | DecorMaximise), 0u);
}
