#include "platform/ui/Theme.h"

#include "foundation/BinaryIo.h"
#include "foundation/Colour.h"
#include "foundation/Cp1252.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Numbers.h"
#include "foundation/Options.h"
#include "foundation/TextUtil.h"
#include "platform/Desktop.h"
#include "platform/QtConvert.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormUtil.h"
#include "platform/ui/ListControls.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <future>
#include <map>
#include <string>
#include <utility>

namespace tf {

namespace {

struct SavedContext {
    int16_t fontState = 1;
    float rowH = 195;
    int16_t swatchW = 441, visRows = 21, rowPx = 13, spaceW = 30;
    QPointer<Form> curForm;
    QPointer<PictureBox> focusPic;
    QPointer<Control> focusCtl;
};
SavedContext g_saved;

struct PreparedTexture {
    fs::path file;
    std::future<QImage> image;
};
PreparedTexture g_prepared;

// The average colour of the whole texture: what greyed captions lie on, wherever they stand.
int32_t g_textureMean = -1;

int32_t meanColour(const QImage& img) {
    if (img.isNull()) return -1;
    const QImage small = img.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double r = 0, g = 0, b = 0;
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x) {
            const QRgb c = small.pixel(x, y);
            r += qRed(c), g += qGreen(c), b += qBlue(c);
        }
    const double n = double(small.width()) * small.height();
    return FromQColor(QColor(int(std::lround(r / n)), int(std::lround(g / n)), int(std::lround(b / n))));
}

// The largest texture: 4096 by 4096 pixels of at most four bytes, and one JPEG segment of 64 KiB
// for what the picture carries beside them.
constexpr uint64_t TextureFileMax = uint64_t(4096) * 4096 * 4 + 65537;

QImage readTexture(const fs::path& file) {
    // Opened through the program's one reader, which refuses a FIFO or a device in the file's place
    // rather than waiting on it. The file keeps its name, so that the extension's reader is tried
    // first (one image plugin loaded rather than every one); the reader still recognises by its
    // content a picture whose extension names another format.
    QFile device;
    if (!OpenQFile(device, file, TextureFileMax)) return {};
    QImageReader reader(&device);
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

// Reads the colour file: items end at a comma or a line end, ";" starts a comment, and the whole
// item is upper-cased so that keys are found in any case.
void readColourFile(const fs::path& file) {
    // Read item by item like the options file, and never longer than one.
    std::optional<std::string> text = ReadWholeFile(file, CfgFileMax);
    if (!text) return;
    ForEachCfgItem(*text, [](std::string_view rawKey, std::string_view rawValue) {
        const std::string key = UCase(rawKey), value = UCase(rawValue);
        if (!key.empty() && key[0] == ';') return;
        const auto colour = [&value] { return CLng(Val("&H" + value + "&")); };
        if (key == "BACKCOLOR")
            ThemeBack = colour();
        else if (key == "FORECOLOR")
            ThemeFore = colour();
        else if (key == "GREYCOLOR")
            ThemeGrey = colour();
        else if (key == "METHOD")
            ThemeMethod = CInt(RoundHalfEven(Clamp(Val(value), 0.0, 2.0)));
    });
}

// Whole twips divided by the whole-number twips per pixel, the remainder dropped.
int twipsToPx(double twips, float perPx) {
    const long d = std::max(1L, std::lround(perPx));
    return int(std::lround(twips) / d);
}

void paintTexture(Form& form) {
    const double W = BckImage.width() * double(TwpX), H = BckImage.height() * double(TwpY);
    switch (ThemeMethod) {
    case 0: {
        const int nx = int(std::floor(form.Width() / W)) + 1, ny = int(std::floor(form.Height() / H)) + 1;
        for (int i = 0; i <= nx; ++i)
            for (int j = 0; j <= ny; ++j)
                form.BitBlt(int(i * BckImage.width()), int(j * BckImage.height()), BckImage.width(), BckImage.height(),
                            BckImage, 0, 0);
        break;
    }
    case 1: {
        const int w = int(GetClientW(form)), h = int(GetClientH(form));
        const float ratio = float(w) / float(std::max(h, 1));
        const double sw = ratio >= 1 ? W : W * ratio, sh = ratio >= 1 ? H / ratio : H;
        form.StretchBlt(0, 0, w, h, BckImage, 0, 0, twipsToPx(sw, TwpX), twipsToPx(sh, TwpY));
        break;
    }
    default: {
        const int w = int(GetClientW(form)), h = int(GetClientH(form));
        form.StretchBlt(0, 0, w - 1, h - 1, BckImage, 0, 0, twipsToPx(W, TwpX), twipsToPx(H, TwpY));
        break;
    }
    }
}

} // namespace

void PrepareTexture(const fs::path& file) {
    g_prepared.file = file;
    g_prepared.image = std::async(std::launch::async, [file] { return readTexture(file); });
}

void LdBckImage() {
    BckImage = QImage();
    if (!optBckImage.empty() && IsFile(TexDir / optBckImage))
        BckImage =
            g_prepared.image.valid() && LastFile == g_prepared.file ? g_prepared.image.get() : readTexture(LastFile);
    if (BckImage.isNull()) optBckImage.clear();
    g_textureMean = meanColour(BckImage);

    ThemeBack = ThemeFore = ThemeGrey = -1;
    ThemeMethod = 0;
    if (!optBckImage.empty() && IsFile(TexDir / (optBckImage + ".txt"))) readColourFile(LastFile);
    if (ThemeBack != -1 || ThemeFore != -1 || ThemeGrey != -1) optInColour = true;
}

void IniForm(Form& form) {
    form.SetPicture(QImage());
    if (!optBckImage.empty() && !BckImage.isNull()) paintTexture(form);
    form.ImageToPicture();
    ThemeBase = GetBckAvgClr();

    const int32_t back = GetBackClr(), fore = GetForeClr(), grey = GetGreyClr(), caption = GetCaptionClr();
    if (TahomaOK) {
        QFont f = form.font();
        f.setFamily(QStringLiteral("Tahoma"));
        form.setFont(f);
    }
    // Drop the windows of forms that are gone, so that the list does not grow without end.
    HoverHwnds.erase(std::remove_if(HoverHwnds.begin(), HoverHwnds.end(), [](auto& w) { return w.isNull(); }),
                     HoverHwnds.end());

    const std::vector<Control*> controls = form.Controls();
    // The label beside a check box (eOpt(i) beside cOpt(i), eD0Opt(i) beside cD0Opt(i)) leads to it by
    // its hot key; the captions below then show the key or not.
    std::map<std::pair<std::string, int>, CheckBox*> boxes;
    for (Control* c : controls)
        if (auto* box = dynamic_cast<CheckBox*>(c)) boxes[{box->Name(), box->Index()}] = box;
    for (Control* c : controls)
        if (auto* label = dynamic_cast<Label*>(c); label && label->Name().size() > 1 && label->Name()[0] == 'e')
            if (auto it = boxes.find({"c" + label->Name().substr(1), label->Index()}); it != boxes.end())
                label->SetBuddy(it->second);
    for (Control* c : controls) {
        if (TahomaOK && c->widget()) {
            QFont f = c->font();
            f.setFamily(QStringLiteral("Tahoma"));
            c->setFont(f);
        }
        if (c->widget()) {
            c->SetBackColor(back);
            c->SetForeColor(fore);
        }
        std::string tag = c->Tag();
        // Labels are transparent: their text lies on the texture.
        if (dynamic_cast<Label*>(c)) c->SetForeColor(tag.find('*') != std::string::npos ? grey : caption);
        if (tag.find('+') != std::string::npos) {
            if (QPointer<QWidget> w = c->hWnd()) HoverHwnds.push_back(w);
            tag.erase(std::remove(tag.begin(), tag.end(), '+'), tag.end());
            c->SetTag(tag);
        }
        const std::string id = tag.substr(0, tag.find('*'));
        if (!id.empty() && c->hasCaption()) c->SetCaption(GetText(int(Val("&H" + id))));
        if (auto* files = dynamic_cast<FileListBox*>(c)) files->SetBorderStyle(0);
    }
}

int32_t GetBackClr() {
    if (ThemeBack != -1) return ThemeBack;
    if (optInColour) return ThemeBase;
    return GetSysColor(COLOR_WINDOW);
}

int32_t GetForeClr() {
    if (ThemeFore != -1) return ThemeFore;
    if (optInColour) return GetContrastClr(ThemeBase);
    return GetSysColor(COLOR_WINDOWTEXT);
}

int32_t GetCaptionClr() {
    const int32_t fore = GetForeClr();
    const bool desktops = ThemeFore == -1 && !optInColour;
    if (!desktops || optBckImage.empty() || g_textureMean < 0 || ContrastRatio(fore, g_textureMean) >= CaptionContrast)
        return fore;
    return GetContrastClr(g_textureMean);
}

int32_t GetGreyClr() {
    const int32_t grey = ThemeGrey != -1 ? ThemeGrey : GetSysColor(COLOR_GRAYTEXT);
    // Greyed captions lie on the window's own background: the texture (by its average, though it
    // is lighter and darker here and there), else the plain face.
    const bool textured = !optBckImage.empty() && g_textureMean >= 0;
    return ReadableOn(grey, textured ? g_textureMean : GetSysColor(COLOR_BTNFACE));
}

int32_t GetBckAvgClr() {
    if (!CurForm) return 0;
    double r = 0, g = 0, b = 0;
    for (int x = 0; x <= 7; ++x)
        for (int y = 0; y <= 7; ++y) {
            int32_t c = CurForm->GetPixel(x, y);
            if (c < 0) c = 0;
            SplitRgb(c);
            r = RoundHalfEven((r + ClrR) / 2);
            g = RoundHalfEven((g + ClrG) / 2);
            b = RoundHalfEven((b + ClrB) / 2);
        }
    return int32_t(r) | (int32_t(g) << 8) | (int32_t(b) << 16);
}

void SetCurForm(Form* form, bool entering) {
    if (entering) {
        g_saved = SavedContext{FontState, RowH, SwatchW, VisRows, RowPx, SpaceW, CurForm, FocusPic, FocusCtl};
        FontState = 1;
        RowH = 195;
        SwatchW = 441;
        VisRows = 21;
        RowPx = int16_t(std::floor(195 / TwpY));
        SpaceW = form ? CInt(QFontMetricsF(form->font()).horizontalAdvance(QLatin1Char(' ')) * TwpX) : SpaceW;
        CurForm = form;
        FocusPic = nullptr;
        FocusCtl = nullptr;
    } else {
        FontState = g_saved.fontState;
        RowH = g_saved.rowH;
        SwatchW = g_saved.swatchW;
        VisRows = g_saved.visRows;
        RowPx = g_saved.rowPx;
        SpaceW = g_saved.spaceW;
        CurForm = g_saved.curForm;
        FocusPic = g_saved.focusPic;
        FocusCtl = g_saved.focusCtl;
    }
}

void ResetTheme() {
    ThemeBack = ThemeFore = ThemeGrey = -1;
    ThemeMethod = 0;
    ThemeBase = 0;
    BckImage = QImage();
    g_textureMean = -1;
    CurForm = nullptr;
    FocusPic = nullptr;
    FocusCtl = nullptr;
    FontState = 1;
    RowH = 195;
    SwatchW = 441;
    VisRows = 21;
    RowPx = 13;
    SpaceW = 30;
    HoverHwnds.clear();
    g_saved = SavedContext{};
}

} // namespace tf
