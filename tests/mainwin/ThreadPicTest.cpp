/*
 * Tests how a thread image is made for a colour in the global ThreadPic picture box. MkThreadPic
 * patches a bitmap template chosen by optRealIcon with the colour and shows it, optionally saving
 * a framed copy, and any failure turns optRealView off. SaveThreadImg and FramedThreadImg give the
 * same framed 63 by 26 image without touching options. The fixture installs its own picture box as
 * ThreadPic, points the folders at the shipped data plus a temporary data and temp folder, and
 * switches the realistic view on at contrast 0.
 */
#include "platform/ui/ThreadPic.h"

#include "foundation/BinaryIo.h"
#include "foundation/Colour.h"
#include "foundation/Folders.h"
#include "foundation/Options.h"
#include "foundation/ThreadImage.h"
#include "platform/QtConvert.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "tests/platform/ui/UiFixture.h"

#include <QImage>

#include <memory>

using namespace tf;

namespace {

class Host : public Form {
public:
    Host() : Form("Host", 3000, 3000) {}
};

class ThreadPicTest : public test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        ResetThreadImage();
        SetFolders(TF_DATA_DIR, dir / "dat", dir / "tmp");
        MkFolder(TmpDir);
        optRealView = true;
        optRealCstr = 0;
        pic = std::make_unique<PictureBox>(&form, Design{.Left = 0, .Top = 0, .Width = 300, .Height = 300});
        ThreadPic = pic.get();
    }
    void TearDown() override {
        // Cleared while the fixture's box still exists, since the members are destroyed only after
        // TearDown, so no global points at a freed box.
        ThreadPic = nullptr;
        ResetThreadImage();
        UiFixture::TearDown();
    }
    Host form;
    std::unique_ptr<PictureBox> pic;
};

} // namespace

TEST_F(ThreadPicTest, TheImageIsWhatThePatchedBitmapFileShows) {
    for (int16_t style : {0, 7, 11}) {
        optRealIcon = style;
        ThreadBmpOk = false;
        for (int32_t colour : {ClrWhite, ClrBlack, 0x2040C0, 0x10A0F0, 0x808080}) {
            MkThreadPic(colour);
            ASSERT_TRUE(optRealView);
            // Converted to RGB32 because QImage equality also compares formats.
            const QImage file = QImage::fromData(QByteArray::fromStdString(PatchThreadBmp(*ThreadTpl, colour)), "BMP")
                                    .convertToFormat(QImage::Format_RGB32);
            ASSERT_FALSE(file.isNull());
            EXPECT_EQ(pic->Picture(), file) << style << " " << colour;
            EXPECT_EQ(pic->Image().copy(0, 0, 63, 26), file);
        }
    }
}

TEST_F(ThreadPicTest, ASavedImageIsFramedAtSixtyThreeByTwentySix) {
    const auto saved = dir / "thread.bmp";
    MkThreadPic(ClrWhite, saved);
    ASSERT_TRUE(optRealView);
    // The working copy holds white's shades at contrast 0 in entries 0..6.
    const std::string bmp = *ReadWholeFile(ThreadBmp);
    const int greys[7] = {191, 229, 212, 255, 199, 240, 222};
    for (int i = 0; i < 7; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(uint8_t(bmp[size_t(54 + 4 * i + k)]), greys[i]) << i;

    const QImage img(QString::fromStdString(saved.string()));
    ASSERT_EQ(img.size(), QSize(63, 26));
    auto px = [&](int x, int y) { return FromQColor(QColor(img.pixel(x, y))); };
    // Raised: light outside at the top and left, dark outside at the bottom and right, in fixed greys.
    EXPECT_EQ(px(0, 0), 0xC0C0C0);
    EXPECT_EQ(px(30, 0), 0xC0C0C0);
    EXPECT_EQ(px(0, 12), 0xC0C0C0);
    EXPECT_EQ(px(62, 25), 0x606060);
    EXPECT_EQ(px(30, 25), 0x606060);
    // One pixel in, a second ring repeats the pattern in lighter and darker greys.
    EXPECT_EQ(px(1, 1), 0xD0D0D0);
    EXPECT_EQ(px(61, 24), 0x808080);
    // Inside the frame the thread image is unchanged.
    const QImage thread = pic->Picture();
    EXPECT_EQ(px(31, 13), FromQColor(QColor(thread.pixel(31, 13))));
}

TEST_F(ThreadPicTest, AnyFailureTurnsTheRealisticViewOff) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
    } cases[] = {
        {"no template of that style", [] { optRealIcon = 12; }},
        {"a template that is not an 8-bit palette bitmap",
         [this] {
             SetFolders(dir.path(), dir / "dat", dir / "tmp");
             // Read as style 0's template because the folders now point at the temporary
             // directory; it begins with BM but holds no bitmap.
             dir.write("Palettes/_Thread0.bmp", "BM not really");
         }},
        {"no picture to render into", [] { ThreadPic = nullptr; }},
    };
    // Each case starts from the same working state (style 0, view on, the fixture's box and the
    // shipped folders), so it fails only through its own arrangement.
    for (const Case& c : cases) {
        optRealIcon = 0;
        optRealView = true;
        ThreadBmpOk = false;
        ThreadPic = pic.get();
        SetFolders(TF_DATA_DIR, dir / "dat", dir / "tmp");
        c.arrange();
        MkThreadPic(0x2040C0);
        EXPECT_FALSE(optRealView) << c.what;
    }
    // A save path that cannot be written.
    optRealView = true;
    ThreadBmpOk = false;
    MkThreadPic(0x2040C0, dir / "no such folder" / "t.bmp");
    EXPECT_FALSE(optRealView);
}

TEST_F(ThreadPicTest, AWebPageImageIsTheSavedImageAndChangesNoOption) {
    MkThreadPic(0x2040C0, dir / "shown.bmp");
    ASSERT_TRUE(optRealView);
    const auto page = dir / "page.bmp";
    ASSERT_TRUE(SaveThreadImg(0x2040C0, page));
    EXPECT_EQ(QImage(QString::fromStdString(page.string())),
              QImage(QString::fromStdString((dir / "shown.bmp").string())));
    EXPECT_EQ(FramedThreadImg(0x2040C0).size(), QSize(63, 26));

    // Without a template, or where the file cannot go, nothing is written and nothing changes.
    EXPECT_FALSE(SaveThreadImg(0x2040C0, dir / "no such folder" / "t.bmp"));
    optRealIcon = 12;
    ThreadBmpOk = false;
    EXPECT_FALSE(SaveThreadImg(0x2040C0, dir / "none.bmp"));
    EXPECT_FALSE(fs::exists(dir / "none.bmp"));
    // Unlike MkThreadPic, a failed SaveThreadImg leaves optRealView on.
    EXPECT_TRUE(optRealView);
}
