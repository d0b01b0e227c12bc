/*
 * Checks the theming layer of the UI. It covers loading a background texture and its colour file
 * into the Theme globals, IniForm painting a form with that texture and setting its captions,
 * colours and hover list, and the greying of labels. It also checks that text stays readable on
 * every shipped texture and under a dark palette, that SetCurForm keeps one saved level, and the
 * bevel, focus frame, hourglass and list scrolling helpers. A test sets optBckImage and
 * optInColour, usually through texture(), then calls LdBckImage, then sets CurForm and calls
 * IniForm. The tests share globals such as CurForm, ThemeFore and HoverHwnds, and several set
 * CurForm back to nullptr before the form it points to is destroyed.
 */
#include "foundation/Colour.h"
#include "foundation/Numbers.h"
#include "platform/Desktop.h"
#include "platform/QtConvert.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormUtil.h"
#include "platform/ui/ListControls.h"
#include "tests/platform/ui/UiFixture.h"

#include <QApplication>
#include <QImage>

using namespace tf;

namespace {

// A bare form named "Host", 4800 by 3600 by default, used to own the controls under test and to
// serve as CurForm.
class Host : public Form {
public:
    Host(float w = 4800, float h = 3600) : Form("Host", w, h) {}
};

// Fixture whose helpers write into the texture folder: TexDir and the "prg/Textures" path given to
// dir.write name the same files, since the remove on TexDir clears what dir.write creates.
class ThemeTest : public test::UiFixture {
protected:
    // A texture of two colours, left and right half, and its colour file.
    void texture(std::string_view colourFile, QColor left = QColor(200, 180, 150), QColor right = Qt::darkGreen) {
        // 64 by 48, so the size checks in the tests can tell that this picture was loaded.
        QImage img(64, 48, QImage::Format_RGB32);
        // The whole image is filled with the right colour first, then columns 0 to 31 are painted
        // over, so each half is 32 pixels wide.
        img.fill(right);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < 32; ++x) img.setPixelColor(x, y, left);
        // Always the same name, so each call replaces the previous texture.
        const fs::path file = TexDir / "Linen.png";
        ASSERT_TRUE(img.save(QString::fromStdString(file.string())));
        std::error_code ec;
        // Drops a colour file left by an earlier call; the error code absorbs the case where none
        // exists, so an empty colourFile truly means no colour file.
        fs::remove(TexDir / "Linen.png.txt", ec);
        if (!colourFile.empty()) dir.write("prg/Textures/Linen.png.txt", colourFile);
        // optInColour is cleared so each case starts from false, and only LdBckImage can turn it
        // on.
        optBckImage = "Linen.png";
        optInColour = false;
    }
    // The shipped textures, with their colour files, copied into the program's folder: their names,
    // and "" (no texture) first.
    std::vector<std::string> shippedTextures() {
        // The empty name comes first so loops over the result also cover the form without a
        // texture.
        std::vector<std::string> textures{""};
        for (const auto& e : fs::directory_iterator(fs::path(TF_DATA_DIR) / "Textures"))
            if (e.path().extension() != ".txt") {
                textures.push_back(e.path().filename().string());
                for (const fs::path& f : {e.path(), fs::path(e.path().string() + ".txt")})
                    if (fs::exists(f)) fs::copy_file(f, TexDir / f.filename(), fs::copy_options::overwrite_existing);
            }
        return textures;
    }
};

// The average colour of a rectangle of an image.
int32_t average(const QImage& img, const QRect& r) {
    // Running sums of red, green and blue.
    double sum[3] = {};
    // Both bounds are inclusive, because QRect's bottom() and right() are the last row and column
    // inside the rectangle.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            sum[0] += c.red(), sum[1] += c.green(), sum[2] += c.blue();
        }
    // Each channel sum is divided by the pixel count and truncated by int(): two pixels of red 200
    // and 55 give 127, not 128.
    const double n = double(r.width()) * r.height();
    return FromQColor(QColor(int(sum[0] / n), int(sum[1] / n), int(sum[2] / n)));
}

} // namespace

// The table shows how colour file lines map to the globals: keys in any case with spaces around
// "=", values in hex (12632256 is 0xC0C0C0), two keys on one line split by a comma, a line
// starting with ";" ignored. METHOD=5 and METHOD=1.5 give 2, and METHOD=0.5 gives 0. -1 marks a
// colour that was not set, and optInColour becomes true only where a colour was given.
TEST_F(ThemeTest, ColourFileGivesTheThemeValues) {
    struct Case {
        const char* file;
        int32_t back, fore, grey;
        int16_t method;
        bool inColour;
    } cases[] = {
        {"BACKCOLOR=C0C0C0\r\n", 12632256, -1, -1, 0, true},
        {"backcolor = c0c0c0\r\nforecolor=FF, GreyColor=808080\r\n", 0xC0C0C0, 0xFF, 0x808080, 0, true},
        {"; BACKCOLOR=C0C0C0\r\nMETHOD=1\r\n", -1, -1, -1, 1, false},
        {"METHOD=5\r\n", -1, -1, -1, 2, false},
        {"METHOD=1.5\r\n", -1, -1, -1, 2, false},
        {"METHOD=0.5\r\nSHADE=12\r\nnonsense\r\n", -1, -1, -1, 0, false},
        {"", -1, -1, -1, 0, false},
    };
    // The globals are not reset between cases, so a -1 expected after a case that set colours
    // shows that LdBckImage clears them itself.
    for (const Case& c : cases) {
        texture(c.file);
        LdBckImage();
        EXPECT_EQ(ThemeBack, c.back) << c.file;
        EXPECT_EQ(ThemeFore, c.fore) << c.file;
        EXPECT_EQ(ThemeGrey, c.grey) << c.file;
        EXPECT_EQ(ThemeMethod, c.method) << c.file;
        EXPECT_EQ(optInColour, c.inColour) << c.file;
        // The picture loads and its name is kept in every case, including the one with a
        // "nonsense" line and the one without a colour file.
        EXPECT_EQ(optBckImage, "Linen.png");
        EXPECT_EQ(BckImage.size(), QSize(64, 48));
    }
}

// Each copy holds PNG bytes under another extension; the expected 64 by 48 size shows the picture
// is read all the same.
TEST_F(ThemeTest, ATextureLoadsWhateverFormatItsExtensionNames) {
    // No colour file is written for this texture.
    texture("");
    for (const char* name : {"Linen.jpg", "Linen.gif", "Linen.bmp"}) {
        fs::copy_file(TexDir / "Linen.png", TexDir / name, fs::copy_options::overwrite_existing);
        optBckImage = name;
        LdBckImage();
        EXPECT_EQ(optBckImage, name);
        EXPECT_EQ(BckImage.size(), QSize(64, 48)) << name << " holds a PNG picture";
    }
}

TEST_F(ThemeTest, AMissingOrBrokenTextureEmptiesTheOption) {
    for (const char* name : {"Missing.jpg", "Broken.jpg"}) {
        // Broken.jpg exists but is not a picture, while Missing.jpg is never written.
        dir.write("prg/Textures/Broken.jpg", "not a picture");
        // Both names get a colour file, yet ThemeBack is expected to stay -1, so a texture that
        // fails to load has its colour file ignored.
        dir.write(std::string("prg/Textures/") + name + ".txt", "BACKCOLOR=FF");
        optBckImage = name;
        LdBckImage();
        EXPECT_EQ(optBckImage, "") << name;
        EXPECT_TRUE(BckImage.isNull()) << name;
        EXPECT_EQ(ThemeBack, -1) << name << ": no texture, no colour file";
    }
}

TEST_F(ThemeTest, APreparedTextureServesOnlyItsOwnFile) {
    // An all-red texture, renamed below so that Linen.png can be written again with other colours.
    texture("", Qt::red, Qt::red);
    fs::rename(TexDir / "Linen.png", TexDir / "Prepared.png");
    PrepareTexture(TexDir / "Prepared.png");
    // Linen.png is written again with the default beige and green halves.
    texture("");
    LdBckImage();
    // The prepared picture does not replace a different file name, so Linen.png shows its own
    // beige.
    EXPECT_EQ(BckImage.pixelColor(0, 0), QColor(200, 180, 150)) << "another file is read from the disc";
    optBckImage = "Prepared.png";
    LdBckImage();
    // Asking for the prepared name gets the red picture, in RGB32 format.
    EXPECT_EQ(BckImage.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(BckImage.format(), QImage::Format_RGB32);
}

TEST_F(ThemeTest, IniFormPaintsTheTextureAndSamplesItsBase) {
    for (int16_t method : {0, 1, 2}) {
        // METHOD lines without a line ending, for methods 1 and 2; method 0 uses no colour file at
        // all.
        texture(method == 0 ? "" : method == 1 ? "METHOD=1" : "METHOD=2");
        LdBckImage();
        Host form;
        CurForm = &form;
        // Set after LdBckImage has cleared it, so the expected background colour is ThemeBase
        // rather than a file colour.
        optInColour = true;
        IniForm(form);
        // The top-left corner is the texture's left colour whatever the method.
        EXPECT_EQ(form.Picture().pixelColor(3, 3), QColor(200, 180, 150)) << method;
        // ThemeBase is sampled from the painted texture: its left colour, 200, 180, 150.
        EXPECT_EQ(ThemeBase, FromQColor(QColor(200, 180, 150))) << method;
        EXPECT_EQ(GetBackClr(), ThemeBase);
        EXPECT_EQ(GetForeClr(), 0) << "black on a light texture";
        const int w = form.width();
        if (method == 0) {
            // Tiling repeats the 64-pixel-wide texture, so column 67 is column 3 of the second
            // copy, in its left half.
            EXPECT_EQ(form.Picture().pixelColor(64 + 3, 3), QColor(200, 180, 150)) << "tiled";
        }
        if (method == 2) {
            // Stretching spreads the right half to the form's right edge.
            EXPECT_EQ(form.Picture().pixelColor(w - 3, 3), QColor(Qt::darkGreen)) << "stretched";
        }
    }
}

TEST_F(ThemeTest, IniFormSetsCaptionsColoursAndTheHoverList) {
    Host form;
    // The "+" tag puts a windowed control in the hover list, and IniForm then empties the tag.
    TextBox box(&form, {.Left = 0, .Top = 0, .Width = 1200, .Height = 300, .Tag = "+"});
    box.SetText("kept");
    // A hex tag makes the caption GetText of that number, drawn in ThemeFore; a trailing "*" draws
    // it in ThemeGrey instead.
    Label caption(&form, {.Left = 0, .Top = 400, .Caption = "design", .Tag = "0013"});
    Label greyed(&form, {.Left = 0, .Top = 800, .Tag = "1101*"});
    // The "+" is stripped from a label's tag, but the label adds nothing to HoverHwnds.
    Label windowless(&form, {.Left = 0, .Top = 1200, .Tag = "+0013"});
    ListBox list(&form, {.Left = 2000, .Top = 0, .Width = 1200, .Height = 1200, .Tag = "+"});
    FileListBox files(&form, {.Left = 3400, .Top = 0, .Width = 1200, .Height = 1200});
    // Set before IniForm, which copies them into the labels. With no texture, nothing is painted.
    ThemeGrey = 0x606060;
    ThemeFore = 0x102030;
    optBckImage = "";
    CurForm = &form;
    IniForm(form);

    EXPECT_EQ(box.Tag(), "");
    EXPECT_EQ(box.Text(), "kept") << "a text box has no caption to set";
    EXPECT_EQ(caption.Caption(), GetText(0x0013));
    EXPECT_EQ(caption.ForeColor(), 0x102030);
    EXPECT_EQ(greyed.Caption(), GetText(0x1101));
    EXPECT_EQ(greyed.ForeColor(), 0x606060);
    EXPECT_EQ(windowless.Tag(), "0013");
    // The order of the list follows the order in which the controls were created.
    ASSERT_EQ(HoverHwnds.size(), 2u) << "the text box and the list; a label has no window";
    EXPECT_EQ(HoverHwnds[0], box.hWnd());
    EXPECT_EQ(HoverHwnds[1], list.hWnd());
    EXPECT_EQ(static_cast<QFrame*>(files.widget())->frameShape(), QFrame::NoFrame);

    // A dialog loaded again adds its windows again; closed ones are dropped.
    {
        // The dialog and its box are destroyed at the closing brace.
        Host dialog;
        TextBox other(&dialog, {.Tag = "+"});
        IniForm(dialog);
        EXPECT_EQ(HoverHwnds.size(), 3u);
    }
    // IniForm on a form with no "+" tags still prunes the list, and the destroyed box's window is
    // dropped.
    Host third;
    IniForm(third);
    EXPECT_EQ(HoverHwnds.size(), 2u);
}

TEST_F(ThemeTest, SetCtlEnabGreysWithoutDisabling) {
    Host form;
    Label l(&form, {.Tag = "0013"});
    ThemeFore = 0x112233;
    ThemeGrey = 0x606060;
    // Greying appends "*" to the tag and sets ThemeGrey, but leaves the label enabled.
    SetCtlEnab(l, false);
    EXPECT_EQ(l.Tag(), "0013*");
    EXPECT_TRUE(IsGreyTag(l));
    EXPECT_EQ(l.ForeColor(), 0x606060);
    EXPECT_TRUE(l.Enabled());
    // Greying twice adds no second "*".
    SetCtlEnab(l, false);
    EXPECT_EQ(l.Tag(), "0013*");
    // Enabling strips the "*" and restores ThemeFore.
    SetCtlEnab(l, true);
    EXPECT_EQ(l.Tag(), "0013");
    EXPECT_EQ(l.ForeColor(), 0x112233);
}

// On every shipped texture and on none, with and without colours, greyed texts keep a contrast of
// at least 3:1: a greyed caption on the texture under it, a disabled drop-down, button and text box
// on their own background.
TEST_F(ThemeTest, GreyedTextsStayReadableOnEveryTexture) {
    const std::vector<std::string> textures = shippedTextures();
    // The empty entry plus at least three shipped textures.
    ASSERT_GE(textures.size(), 4u);
    for (const std::string& name : textures)
        for (bool colours : {false, true}) {
            const std::string what = (name.empty() ? "no texture" : name) + (colours ? ", colourized" : "");
            optBckImage = name;
            LdBckImage();
            optInColour = colours;
            Host form(9480, 6690);
            Label greyed(&form, {.Left = 600, .Top = 600, .Tag = "1100*"});
            ComboBox box(&form, {.Left = 600, .Top = 1200, .Width = 3000, .Height = 315});
            CommandButton button(&form, {.Left = 600, .Top = 1800, .Width = 1200, .Height = 330, .Tag = "1101"});
            TextBox text(&form, {.Left = 600, .Top = 2400, .Width = 3000, .Height = 300});
            box.AddItem("DMC Cotton to Anchor Cotton");
            box.SetListIndex(0);
            // Disabled widgets are checked through their palette's Disabled group below.
            for (Control* c : std::initializer_list<Control*>{&box, &button, &text}) c->SetEnabled(false);
            CurForm = &form;
            IniForm(form);
            const QColor caption = greyed.widget()->palette().color(QPalette::WindowText);
            // The label's colour is compared with the average of what lies under it: the painted
            // Picture when there is one, otherwise the form's Image.
            const int32_t under = average(form.Picture().isNull() ? form.Image() : form.Picture(), greyed.pixelRect());
            EXPECT_GE(ContrastRatio(FromQColor(caption), under), 3) << what;
            for (Control* c : std::initializer_list<Control*>{&box, &button, &text}) {
                const QPalette p = c->widget()->palette();
                // Text on button face and text on edit base, both in the Disabled group.
                for (auto [fore, back] :
                     {std::pair{QPalette::ButtonText, QPalette::Button}, std::pair{QPalette::Text, QPalette::Base}})
                    EXPECT_GE(ContrastRatio(FromQColor(p.color(QPalette::Disabled, fore)),
                                            FromQColor(p.color(QPalette::Disabled, back))),
                              3)
                        << what << " " << c->metaObject()->className();
            }
            // Cleared before the form is destroyed at the end of the iteration.
            CurForm = nullptr;
        }
}

// A dark desktop theme's light text is kept off the light textures: captions, check boxes' labels
// and labels shown again by SetCtlEnab read at 4.5:1 on every shipped texture. Under a light theme,
// on no texture and with the texture's colours, they keep the colour they had.
TEST_F(ThemeTest, CaptionsOnTheTextureStayReadableUnderADarkDesktop) {
    const std::vector<std::string> textures = shippedTextures();
    const QPalette light = QApplication::palette();
    // The dark palette keeps the light palette's other roles but uses dark backgrounds and light
    // texts.
    QPalette dark = light;
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
        dark.setColor(role, QColor(0x24, 0x24, 0x24));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(role, QColor(0xEE, 0xEE, 0xEC));
    for (const std::string& name : textures)
        for (bool isDark : {false, true})
            for (bool colours : {false, true}) {
                const std::string what = (name.empty() ? "no texture" : name) + (isDark ? ", dark" : ", light") +
                                         (colours ? ", colourized" : "");
                QApplication::setPalette(isDark ? dark : light);
                optBckImage = name;
                // Cleared before LdBckImage, which may turn it on from a colour file; the next
                // line then ORs in the loop's choice, so the check at the end sees either cause.
                optInColour = false;
                LdBckImage();
                optInColour = optInColour || colours;
                Host form(9480, 6690);
                Label caption(&form, {.Left = 600, .Top = 600, .Tag = "1100"});
                ControlArray<CheckBox> cOpt{&form, "cOpt"};
                ControlArray<Label> eOpt{&form, "eOpt"};
                cOpt.Load(0, Design{.Left = 600, .Top = 1200, .Width = 195, .Height = 195});
                // The eOpt label stands 255 to the right of the cOpt check box, like a check box's
                // own label.
                eOpt.Load(0, Design{.Left = 855, .Top = 1200, .Tag = "1101"});
                CurForm = &form;
                IniForm(form);
                // Greyed and shown again, so the colour checked is the one SetCtlEnab restores,
                // not the one IniForm set.
                SetCtlEnab(eOpt(0), false);
                SetCtlEnab(eOpt(0), true);
                const QImage& drawn = form.Picture().isNull() ? form.Image() : form.Picture();
                for (Label* l : {&caption, &eOpt(0)}) {
                    const int32_t shown = FromQColor(l->widget()->palette().color(QPalette::WindowText));
                    // Only a dark palette on a texture without colours needs a changed colour; in
                    // the other cases the label must keep GetForeClr().
                    if (!isDark || name.empty() || optInColour)
                        EXPECT_EQ(shown, GetForeClr()) << what;
                    else
                        EXPECT_GE(ContrastRatio(shown, average(drawn, l->pixelRect())), 4.5) << what;
                }
                CurForm = nullptr;
            }
    // Restores the light palette for the tests that follow.
    QApplication::setPalette(light);
}

TEST_F(ThemeTest, SetCurFormKeepsOneSavedLevel) {
    Host main, first, second;
    CurForm = &main;
    RowH = 240;
    VisRows = 30;
    SwatchW = 600;
    FontState = 3;
    // Entering a dialog saves the main window's values and sets the dialog's own: RowH 195,
    // VisRows 21, SwatchW 441, FontState 1, with RowPx and SpaceW derived from RowH and the
    // dialog's font.
    SetCurForm(&first, true);
    EXPECT_EQ(CurForm, &first);
    EXPECT_FLOAT_EQ(RowH, 195);
    EXPECT_EQ(VisRows, 21);
    EXPECT_EQ(SwatchW, 441);
    EXPECT_EQ(FontState, 1);
    EXPECT_EQ(RowPx, int(195 / TwpY));
    EXPECT_EQ(SpaceW, CInt(QFontMetricsF(first.font()).horizontalAdvance(' ') * TwpX));
    VisRows = 10; // the first dialog's own value
    // Only one level is saved, so entering the second dialog stores the first dialog's values over
    // the main window's.
    SetCurForm(&second, true);
    SetCurForm(&second, false);
    EXPECT_EQ(CurForm, &first) << "the second entering overwrote the main window's saved values";
    EXPECT_EQ(VisRows, 10);
    // Leaving again restores the same saved values, which still belong to the first dialog.
    SetCurForm(&first, false);
    EXPECT_EQ(CurForm, &first);
}

TEST_F(ThemeTest, BackgroundAverageWeighsTheLastPixelsMost) {
    Host form;
    CurForm = &form;
    // An all-black form, so the only white pixel sets the average.
    form.SetBackColor(0);
    form.Cls();
    form.SetPixelV(7, 7, 0xFFFFFF);
    EXPECT_EQ(GetBckAvgClr(), 0x808080) << "pixel (7, 7) alone weighs half: 127.5 rounds to 128";
    form.SetPixelV(7, 7, 0);
    // A white pixel at (0, 0) on black still averages to 0, so its weight rounds away.
    form.SetPixelV(0, 0, 0xFFFFFF);
    EXPECT_EQ(GetBckAvgClr(), 0);
    CurForm = nullptr;
    // Without a current form the average is 0.
    EXPECT_EQ(GetBckAvgClr(), 0);
}

TEST_F(ThemeTest, DrawBevelDrawsTwoLinesOnEveryEdge) {
    Host form;
    PictureBox pic(&form, {.Left = 0, .Top = 0, .Width = 20 * TwpX, .Height = 16 * TwpY});
    // No border, so pixel coordinates count from the picture's own corner.
    pic.SetBorderStyle(0);
    pic.SetBackColor(0xFFFFFF);
    pic.Cls();
    // The right and bottom edges are drawn themselves: (12, 10) is on the outer line.
    const RECT r{2, 2, 12, 10};
    // With the Fixed flag, the outer and inner lines use the fixed greys listed below.
    DrawBevel(nullptr, &pic, r, DrawBevelRaised | DrawBevelFixed);
    struct Px {
        int x, y;
        int32_t colour;
    } expected[] = {
        {2, 2, 0xC0C0C0},  {7, 2, 0xC0C0C0},   {12, 2, 0xC0C0C0}, {2, 9, 0xC0C0C0},  // outer top and left
        {2, 10, 0x606060}, {12, 10, 0x606060}, {12, 5, 0x606060}, {7, 10, 0x606060}, // outer bottom and right
        {3, 3, 0xD0D0D0},  {11, 3, 0xD0D0D0},  {3, 8, 0xD0D0D0},                     // inner top and left
        {3, 9, 0x808080},  {11, 9, 0x808080},  {11, 4, 0x808080},                    // inner bottom and right
        {7, 6, 0xFFFFFF},  {13, 2, 0xFFFFFF},  {2, 11, 0xFFFFFF}, {1, 1, 0xFFFFFF},  // nothing else
    };
    for (const Px& p : expected) EXPECT_EQ(pic.GetPixel(p.x, p.y), p.colour) << p.x << "," << p.y;
    // On the form and without the Fixed flag, a sunken bevel takes system colours: the shadow
    // colours at the top left and the highlight colours at the bottom right.
    DrawBevel(&form, nullptr, r, DrawBevelSunken);
    EXPECT_EQ(form.GetPixel(2, 2), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(form.GetPixel(3, 3), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(form.GetPixel(12, 10), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(form.GetPixel(11, 9), GetSysColor(COLOR_3DLIGHT));
}

TEST_F(ThemeTest, FocusRectangleFramesAControlAndIsClearedAgain) {
    Host form;
    Label l(&form, {.Left = 30 * TwpX, .Top = 20 * TwpY, .Width = 40 * TwpX, .Height = 13 * TwpY});
    form.SetBackColor(0xFFFFFF);
    form.Cls();
    // The white image becomes the picture the frame is drawn on and cleared from.
    form.ImageToPicture();
    CurForm = &form;
    // The frame inverts the white pixels, so black marks it, and clearing inverts them back to
    // white.
    DrawCtlFocus(l);
    EXPECT_EQ(FocusCtl, &l);
    EXPECT_EQ(form.GetPixel(28, 19), 0) << "the frame starts 2 pixels left and 1 above, inverted";
    EXPECT_EQ(form.GetPixel(29, 19), 0xFFFFFF) << "dotted";
    // The label covers columns 30 to 69, so column 71 is two pixels past its last one.
    EXPECT_EQ(form.GetPixel(30 + 40 + 1, 21), 0) << "2 pixels right of the control";
    EXPECT_EQ(form.GetPixel(30, 20 + l.pixelRect().height()), 0) << "1 pixel below it";
    ClrCtlFocus();
    EXPECT_EQ(form.GetPixel(28, 19), 0xFFFFFF);
    EXPECT_EQ(FocusCtl, nullptr);
}

// The frame a check box draws around its label while it has the focus goes with the focus, also when
// the focus moved while the window was inactive (a dialog above it), so that no box sent it away.
TEST_F(ThemeTest, AFocusFrameGoesWhenTheFocusLeavesHoweverItLeaves) {
    Host form;
    CheckBox box(&form, {.Left = 120, .Top = 120, .Width = 195, .Height = 195});
    Label label(&form, {.Left = 30 * TwpX, .Top = 8 * TwpY, .Width = 40 * TwpX, .Height = 13 * TwpY});
    CommandButton button(&form, {.Left = 120, .Top = 900, .Width = 1200, .Height = 375, .Caption = "Info"});
    // The frame is drawn and cleared only by these two handlers.
    QObject::connect(&box, &Control::GotFocus, [&] { DrawCtlFocus(label); });
    QObject::connect(&box, &Control::LostFocus, [] { ClrCtlFocus(); });
    form.SetBackColor(0xFFFFFF);
    form.Show();
    ASSERT_TRUE(test::WaitUntil([&] { return form.isActiveWindow(); }));
    form.Cls();
    form.ImageToPicture();
    CurForm = &form;
    // The button takes the focus first, so the box's focus below is a change that fires GotFocus.
    ASSERT_TRUE(button.SetFocus());
    ASSERT_TRUE(box.SetFocus());
    ASSERT_EQ(form.GetPixel(28, 7), 0) << "the frame is drawn";
    Host above;
    above.Show();
    QApplication::setActiveWindow(&above);
    ASSERT_TRUE(test::WaitUntil([&] { return above.isActiveWindow(); }));
    // The focus moves while the form is inactive under the dialog above it.
    button.SetFocus();
    above.Hide();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(test::WaitUntil([&] { return form.isActiveWindow() && button.HasFocus(); }));
    // The frame is gone after the form is active again with the button focused.
    EXPECT_EQ(form.GetPixel(28, 7), 0xFFFFFF) << "the frame is gone";
    EXPECT_EQ(FocusCtl, nullptr);
    CurForm = nullptr;
}

TEST_F(ThemeTest, HourglassDoesNotNest) {
    Host form;
    form.Show();
    ASSERT_TRUE(test::WaitUntil([&] { return Form::ActiveForm() == &form; }));
    SetHourglass(true);
    EXPECT_EQ(form.cursor().shape(), Qt::WaitCursor);
    // A second "on" does not stack, so one "off" is enough to restore the cursor.
    SetHourglass(true);
    SetHourglass(false);
    EXPECT_NE(form.cursor().shape(), Qt::WaitCursor);
    EXPECT_FALSE(HourglassOn);
    form.Hide();
}

TEST_F(ThemeTest, ScrlListKeepsAMarginRowAroundTheSelection) {
    Host form;
    // Tall enough for five rows of 195.
    ListBox list(&form, {.Left = 0, .Top = 0, .Width = 2400, .Height = 5 * 195 + 4 * TwpY});
    list.SetRowHeight(195);
    form.show();
    for (int i = 0; i < 20; ++i) list.AddItem(std::to_string(i));
    // RowH matches the row height given to the list.
    RowH = 195;
    list.SetTopIndex(0);
    // Setting the selection may scroll the list, so the top is set again afterwards.
    list.SetListIndex(4); // on the last visible row
    list.SetTopIndex(0);
    ScrlList(list, 0);
    // The selection was on the last visible row; scrolling down by one keeps a row below it.
    EXPECT_EQ(list.TopIndex(), 1);
    list.SetTopIndex(6);
    list.SetListIndex(6); // on the first visible row
    ScrlList(list, 0);
    // The selection was on the first visible row; scrolling up by one keeps a row above it.
    EXPECT_EQ(list.TopIndex(), 5);
}
