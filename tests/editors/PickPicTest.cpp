/*
 * Tests colour picking from a picture in the UsrPal form: loading from a file, a drop or the
 * clipboard, zoom and panning, single and averaged picks, keyboard paste and focus, and refusal of
 * broken, huge or special files. Each test builds a fresh form over EditorFixture and drives it by
 * emitting signals on its controls. down and move turn picture pixels into twips, colour reads
 * back the picked values, and setColour presets them through the three text boxes. Pictures come
 * from gradient, so a picked colour gives back its position.
 */
#include "editors/UsrPal.h"

#include "foundation/TextUtil.h"
#include "platform/Desktop.h"
#include "platform/ui/Clipboard.h"
#include "tests/GuiTest.h"
#include "tests/SpecialFiles.h"
#include "tests/editors/EditorFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <cstring>
#include <memory>

namespace tf {
namespace {

namespace fs = std::filesystem;

// A picture whose pixel (x, y) is red x, green y (both modulo 256) and blue 7.
QImage gradient(int w, int h) {
    // RGB32 keeps colours exact, so a picked value maps straight back to x and y; at x 599, red is
    // 599 & 255 = 87.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x & 255, y & 255, 7));
    return img;
}

struct PickPicTest : test::EditorFixture {
    std::unique_ptr<UsrPal> f;
    void SetUp() override {
        EditorFixture::SetUp();
        DlgMode = 0;
        f = std::make_unique<UsrPal>(titles);
        f->Load();
    }
    void TearDown() override {
        // The form is destroyed first, while the hooks and globals it was built with are still in
        // place.
        f.reset();
        EditorFixture::TearDown();
    }
    std::string bmp(const std::string& name, int w, int h) {
        auto path = dir / name;
        EXPECT_TRUE(gradient(w, h).save(QString::fromStdString(path.string()), "BMP"));
        return path.string();
    }
    // Mouse events on the displayed picture at pixel (x, y).
    void down(int button, int shift, float x, float y) { emit f->cPic(1).MouseDown(button, shift, x * TwpX, y * TwpY); }
    void move(int button, int shift, float x, float y) { emit f->cPic(1).MouseMove(button, shift, x * TwpX, y * TwpY); }
    std::array<int, 3> colour() const { return {f->mRed, f->mGreen, f->mBlue}; }
    void setColour(int r, int g, int b) {
        f->cTxt(5).SetText(std::to_string(r));
        f->cTxt(6).SetText(std::to_string(g));
        f->cTxt(7).SetText(std::to_string(b));
    }
    // A picture counts as loaded only when both the shown picture and the zoom control are
    // visible.
    bool loaded() const { return f->cPic(1).Visible() && f->cScl.Visible(); }
};

TEST_F(PickPicTest, ZoomCentresThePictureAndPanningStopsAtItsEdges) {
    ASSERT_TRUE(f->LdPickPic(bmp("wide.bmp", 600, 300)));
    const PictureBox& view = f->cPic(0);
    PictureBox& shown = f->cPic(1);
    EXPECT_FLOAT_EQ(shown.Width(), 600 * TwpX);
    // At 100% the picture is centred in the view, with its left edge rounded down to a whole
    // pixel.
    EXPECT_FLOAT_EQ(shown.Left(), std::floor((view.ScaleWidth() - 600 * TwpX) / 2 / TwpX) * TwpX);
    EXPECT_FLOAT_EQ(f->cPrv.Height(), 1815);
    EXPECT_EQ(VisRows, 9);
    EXPECT_EQ(f->cScl.Value(), 100);

    struct Case {
        int percent;
        int widthPx, heightPx;
        bool wide, tall;
    };
    // At 10%, the 600 by 300 picture shrinks to 60 by 30 with both flags off. At 150% it is 900 by
    // 450 with both flags on, and the drag below starts from this size.
    for (const Case& c : {Case{10, 60, 30, false, false}, Case{150, 900, 450, true, true}}) {
        f->cScl.SetValue(c.percent);
        EXPECT_EQ(shown.Picture().width(), c.widthPx) << c.percent;
        EXPECT_EQ(shown.Picture().height(), c.heightPx) << c.percent;
        EXPECT_NEAR(shown.Left(), (view.ScaleWidth() - c.widthPx * TwpX) / 2, TwpX) << c.percent;
        EXPECT_NEAR(shown.Top(), (view.ScaleHeight() - c.heightPx * TwpY) / 2, TwpY) << c.percent;
        EXPECT_EQ(f->mPicWide, c.wide) << c.percent;
        EXPECT_EQ(f->mPicTall, c.tall) << c.percent;
    }

    // A drag far to the right and down stops at the left and top edges, one back at the others.
    down(vbRightButton, 0, 10, 10);
    // A right-button press on a picture larger than the view shows the move pointer.
    EXPECT_EQ(shown.MousePointer(), vbSizeAll);
    move(vbRightButton, 0, 5000, 5000);
    // The drag is clamped, so the left and top edges cannot move inside the view.
    EXPECT_FLOAT_EQ(shown.Left(), 0);
    EXPECT_FLOAT_EQ(shown.Top(), 0);
    move(vbRightButton, 0, 10, 10);
    move(vbRightButton, 0, -5000, -5000);
    // Dragging the other way clamps the right and bottom edges to the view's, to within one pixel.
    EXPECT_NEAR(shown.Left(), view.ScaleWidth() - 900 * TwpX, TwpX);
    EXPECT_NEAR(shown.Top(), view.ScaleHeight() - 450 * TwpY, TwpY);
}

TEST_F(PickPicTest, ASmallPictureCannotBePanned) {
    ASSERT_TRUE(f->LdPickPic(bmp("small.bmp", 100, 50)));
    PictureBox& shown = f->cPic(1);
    const float left = shown.Left(), top = shown.Top();
    down(vbRightButton, 0, 10, 10);
    move(vbRightButton, 0, 80, 40);
    // A picture smaller than the view shows the no-drop pointer and stays where it was centred.
    EXPECT_EQ(shown.MousePointer(), vbNoDrop);
    EXPECT_FLOAT_EQ(shown.Left(), left);
    EXPECT_FLOAT_EQ(shown.Top(), top);
}

TEST_F(PickPicTest, PicksAndAveragesTakeOnlyPixelsOfThePicture) {
    ASSERT_TRUE(f->LdPickPic(bmp("pick.bmp", 600, 300)));
    // Clicking the first option sets mUnknown; the pick below must clear it, clear the option and
    // enable the first slider.
    emit f->eOpt(0).Click(); // Unknown: a pick clears it
    ASSERT_TRUE(f->mUnknown);

    // Ctrl-drag from (10, 10) to (12, 11): six pixels, red 10..12 and green 10..11.
    down(vbLeftButton, vbCtrlMask, 10, 10);
    move(vbLeftButton, vbCtrlMask, 11, 11);
    move(vbLeftButton, vbCtrlMask, 12, 11);
    // While the drag lasts, the band is drawn on Image, so Image differs from the untouched
    // Picture.
    EXPECT_NE(f->cPic(1).Image().pixel(12, 11), f->cPic(1).Picture().pixel(12, 11)) << "the band is drawn";
    // Releasing the button ends the average: red 10, 11 and 12 gives 11, and green 10 and 11 gives
    // 10.5.
    move(0, 0, 12, 11);
    EXPECT_EQ(colour(), (std::array<int, 3>{11, 10, 7})); // green 10.5 rounds to even
    EXPECT_FALSE(f->mUnknown);
    EXPECT_EQ(f->cOpt(0).Value(), 0);
    EXPECT_TRUE(f->cSld(0).Enabled());
    for (auto [x, y] : {std::pair{10, 10}, {12, 11}, {11, 10}})
        EXPECT_EQ(f->cPic(1).Image().pixel(x, y), f->cPic(1).Picture().pixel(x, y)) << "the band is erased";

    struct Case {
        const char* what;
        std::vector<std::array<int, 4>> events; // button, shift, x, y (the first is a mouse-down)
        std::array<int, 3> expected;            // from the colour 1, 2, 3
    };
    // Each case starts from the colour 1, 2, 3, so an unchanged colour shows that nothing was
    // picked. The clipped rectangle keeps x 598 and 599 of row 0, giving red (86 + 87) / 2 = 86.5,
    // rounded to even 86. Releasing Ctrl early still averages columns and rows 0 to 2, which gives
    // red 1 and green 1.
    const std::vector<Case> cases = {
        {"a Ctrl-click averages nothing", {{1, vbCtrlMask, 20, 20}, {0, 0, 20, 20}}, {1, 2, 3}},
        {"a click picks one pixel", {{1, 0, 20, 30}, {0, 0, 20, 30}}, {20, 30, 7}},
        {"a Shift-click picks too", {{1, vbShiftMask, 21, 31}}, {21, 31, 7}},
        {"a click left of the picture", {{1, 0, -5, 10}}, {1, 2, 3}},
        {"a click below the picture", {{1, 0, 10, 300}}, {1, 2, 3}},
        {"a rectangle reaching out of the picture",
         {{1, vbCtrlMask, 598, 0}, {1, vbCtrlMask, 605, -4}, {0, 0, 605, -4}},
         {86, 0, 7}},
        {"a rectangle beside the picture", {{1, vbCtrlMask, -9, 5}, {1, vbCtrlMask, -2, 8}, {0, 0, -2, 8}}, {1, 2, 3}},
        {"Ctrl released first: the rectangle so far",
         {{1, vbCtrlMask, 0, 0}, {1, vbCtrlMask, 2, 2}, {1, 0, 2, 2}, {0, 0, 2, 2}},
         {1, 1, 7}},
        {"the middle button", {{4, 0, 20, 30}, {0, 0, 20, 30}}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        setColour(1, 2, 3);
        // The first event is a press and the rest are moves; a move with button 0 ends the press.
        for (size_t i = 0; i < c.events.size(); ++i) {
            const auto& e = c.events[i];
            if (i == 0)
                down(e[0], e[1], float(e[2]), float(e[3]));
            else
                move(e[0], e[1], float(e[2]), float(e[3]));
        }
        EXPECT_EQ(colour(), c.expected) << c.what;
    }
}

// At 192 dpi a pixel is 7.5 twips.
struct PickPicDenseTest : PickPicTest {
    // The normal scales are saved for TearDown, and the dense scale is set before the form is
    // built and the picture loaded.
    float twpX = TwpX, twpY = TwpY;
    void SetUp() override {
        TwpX = TwpY = 7.5f;
        PickPicTest::SetUp();
    }
    void TearDown() override {
        PickPicTest::TearDown();
        TwpX = twpX;
        TwpY = twpY;
    }
};

TEST_F(PickPicDenseTest, ThePointerPicksThePixelUnderItAndAZoomKeepsItsShareOfPixels) {
    ASSERT_TRUE(f->LdPickPic(bmp("dense.bmp", 600, 300)));
    // Pixel (6, 6) lies at 45 twips. The far corner (599, 299) must still land inside the picture
    // and pick red 87 and green 299 & 255 = 43.
    for (auto [x, y] : {std::pair{6, 6}, {7, 13}, {599, 299}}) {
        down(vbLeftButton, 0, float(x), float(y));
        EXPECT_EQ(colour(), (std::array<int, 3>{x & 255, y & 255, 7})) << x << "," << y;
    }
    f->cScl.SetValue(10);
    // At 10% the picture is 60 by 30 pixels, the same share as at the normal scale.
    EXPECT_EQ(f->cPic(1).Picture().size(), QSize(60, 30));
}

TEST_F(PickPicTest, OnlyTheFirstDroppedFileCountsAndOnlyWhenItIsAPicture) {
    QImage img = gradient(40, 20);
    const fs::path png = dir / "a.png";
    ASSERT_TRUE(img.save(QString::fromStdString(png.string()), "PNG"));
    const fs::path first = bmp("b.bmp", 40, 20);
    // Only the first path is tried: with the PNG first nothing loads, and an empty list loads
    // nothing either.
    emit f->cDrp(0).OLEDragDrop({png, first});
    EXPECT_FALSE(loaded());
    emit f->cDrp(0).OLEDragDrop({});
    EXPECT_FALSE(loaded());
    // With the bitmap first, it loads at its own size and no message is shown.
    emit f->cDrp(0).OLEDragDrop({first, png});
    EXPECT_TRUE(loaded());
    EXPECT_EQ(f->cPic(2).Picture().size(), QSize(40, 20));
    EXPECT_TRUE(messages.empty());
}

TEST_F(PickPicTest, TheDropAreaTakesAPictureFromTheClipboardOnly) {
    // Until then the hint slides through its three frames.
    std::vector<float> lefts;
    // Each tick of the form's timer moves the hint on by one frame.
    for (int i = 0; i < 5; ++i) {
        emit f->cTim.Control::Timer();
        lefts.push_back(f->cDrp(1).Left());
    }
    EXPECT_EQ(lefts, (std::vector<float>{0, -435, -870, -435, 0}));

    QClipboard* clip = QGuiApplication::clipboard();
    // Text on the clipboard is not a picture, so a click loads nothing and the tooltip keeps only
    // its base text.
    clip->setText("310 Black");
    emit f->cDrp(0).Click();
    EXPECT_FALSE(loaded());
    emit f->cTim.Control::Timer();
    EXPECT_EQ(f->cDrp(0).ToolTipText(), GetText(0x7113, {}, {}, {}, {}, false, true));

    // Once the clipboard holds a picture, the next tick adds the paste hint to the tooltip, and a
    // click loads the picture centred at 100%.
    clip->setImage(gradient(30, 20));
    emit f->cTim.Control::Timer();
    EXPECT_EQ(f->cDrp(0).ToolTipText(),
              GetText(0x7113, {}, {}, {}, {}, false, true) + LTrimStr(GetText(0x7116, {}, {}, {}, {}, false, true)));
    emit f->cDrp(0).Click();
    ASSERT_TRUE(loaded());
    EXPECT_EQ(f->cPic(2).Picture().size(), QSize(30, 20));
    EXPECT_NEAR(f->cPic(1).Left(), (f->cPic(0).ScaleWidth() - 30 * TwpX) / 2, TwpX);
    EXPECT_EQ(f->cScl.Value(), 100);
    emit f->cTim.Control::Timer();
    EXPECT_FLOAT_EQ(f->cDrp(1).Left(), -435) << "the hint has stopped";
    // Cleared so that the picture does not reach later tests.
    clip->clear();
}

// The keys reach the drop area and the picture: each is a Tab stop, and Space, Enter or Ctrl+V
// pastes the clipboard's picture there.
TEST_F(PickPicTest, TheKeysReachTheDropAreaAndThePictureAndPasteIntoThem) {
    f->show();
    // Keys go only to the active window, so the test waits until the form is active.
    QApplication::setActiveWindow(f.get());
    ASSERT_TRUE(test::WaitUntil([&] { return f->isActiveWindow(); }));
    QClipboard* clip = QGuiApplication::clipboard();
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int width;
    } cases[] = {{Qt::Key_Space, Qt::NoModifier, 30},
                 {Qt::Key_Return, Qt::NoModifier, 31},
                 {Qt::Key_V, Qt::ControlModifier, 32}};
    // The picture becomes visible only after the first paste into the drop area, so its cases are
    // skipped until then. Each paste has its own width, so a key that does nothing fails the width
    // check.
    for (PictureBox* target : {&f->cDrp(0), &f->cPic(1)}) {
        for (const Case& c : cases) {
            if (!target->Visible()) continue;
            clip->setImage(gradient(c.width + (target == &f->cPic(1) ? 10 : 0), 20));
            // The clipboard may take a moment to report the new picture, hence the wait.
            ASSERT_TRUE(test::WaitUntil([] { return ClipboardHasImage(); }));
            ASSERT_TRUE(target->SetFocus());
            QTest::keyClick(target->widget(), c.key, c.modifiers);
            EXPECT_EQ(f->cPic(2).Picture().width(), c.width + (target == &f->cPic(1) ? 10 : 0)) << c.key;
        }
    }
    EXPECT_TRUE(loaded());
    // Tab goes from the drop area on, and comes back to it.
    ASSERT_TRUE(f->cDrp(0).SetFocus());
    // Shift+Tab followed by Tab must land back on the drop area.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(f->cDrp(0).HasFocus());
    bool reachedPicture = false;
    // The picture must be reached within 60 presses of Tab.
    for (int i = 0; i < 60 && !reachedPicture; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reachedPicture = f->cPic(1).HasFocus();
    }
    EXPECT_TRUE(reachedPicture);
    clip->clear();
    f->hide();
}

TEST_F(PickPicTest, BrokenAndHugePicturesAreRefused) {
    // A bitmap header claiming 100,000 x 100,000 pixels of 24 bits, with no pixels behind it.
    std::string huge(54, '\0');
    // Fills the 54-byte BMP header with 32-bit values: file size, pixel offset, header size, width
    // and height. Byte 26 is the plane count and byte 28 the bits per pixel.
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&huge[at], &v, 4); };
    huge[0] = 'B';
    huge[1] = 'M';
    put32(2, 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, 100000);
    put32(22, 100000);
    huge[26] = 1;
    huge[28] = 24;
    struct Case {
        std::string name, bytes;
        int message;
    };
    const std::vector<Case> cases = {
        {"broken.bmp", "BM this is no picture", 0x711B},
        {"empty.jpg", "", 0x711B},
        {"huge.bmp", huge, 0x711C},
    };
    // Each refused file raises exactly one message and leaves nothing loaded.
    for (const Case& c : cases) {
        messages.clear();
        EXPECT_FALSE(f->LdPickPic(dir.write(c.name, c.bytes).string())) << c.name;
        EXPECT_EQ(messages, std::vector<std::string>{GetText(c.message)}) << c.name;
        EXPECT_FALSE(loaded()) << c.name;
    }
    // A missing file is refused as well; its messages are not checked.
    EXPECT_FALSE(f->LdPickPic((dir / "missing.gif").string()));

    // A FIFO dropped as a picture is not waited on; a file larger than any picture is not read.
    const auto fifo = dir / "card.bmp", sparse = dir / "scan.jpg";
    ASSERT_TRUE(test::Fifo(fifo));
    // A sparse file of 64 GiB whose only data is its first three bytes.
    ASSERT_TRUE(test::SparseFile(sparse, off_t(64) << 30, "\xFF\xD8\xFF"));
    struct Special {
        std::filesystem::path path;
        int message;
    } specials[] = {{fifo, 0x711B}, {sparse, 0x711C}};
    for (const Special& c : specials) {
        messages.clear();
        // ReturnsWithin fails the test if a load blocks rather than returning.
        EXPECT_TRUE(test::ReturnsWithin(fifo, [&] { EXPECT_FALSE(f->LdPickPic(c.path.string())); })) << c.path;
        EXPECT_EQ(messages, std::vector<std::string>{GetText(c.message)}) << c.path;
    }

    // A picture already shown stays when the next cannot be read.
    ASSERT_TRUE(f->LdPickPic(bmp("good.bmp", 50, 40)));
    // The zoom is moved off 100% so the checks below can show that a failed load leaves it alone.
    f->cScl.SetValue(50);
    EXPECT_FALSE(f->LdPickPic(dir.write("bad.bmp", "BM?").string()));
    EXPECT_EQ(f->cPic(2).Picture().size(), QSize(50, 40));
    EXPECT_EQ(f->cScl.Value(), 50);
}

} // namespace
} // namespace tf
