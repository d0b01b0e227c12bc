// The picture colour picker of form UsrPal: a picture dropped on the drop area or taken from the
// clipboard, zoomed from 10 to 150 percent, panned with the right button, and picked from with a
// click (one pixel) or a Ctrl-drag (the average of a rectangle).
#include "editors/UsrPal.h"

#include "editors/core/PicHeader.h"
#include "foundation/Colour.h"
#include "foundation/DialogProtocol.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Numbers.h"
#include "foundation/Cp1252.h"
#include "foundation/TextUtil.h"
#include "foundation/Wait.h"
#include "platform/Desktop.h"
#include "platform/QtConvert.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/FormUtil.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PainterSlots.h"
#include "platform/ui/Pointers.h"
#include "platform/ui/Theme.h"

#include <QImageReader>
#include <QPainter>

#include <cmath>

namespace tf {

namespace {

constexpr float HintFrame = 435;
constexpr float NoAnchor = 0.5f;

// The pixel that holds a position in twips. The twips per pixel are not whole at every density
// (7.5 at 192 dpi), so they are divided exactly; the small allowance keeps a pixel's own edge, which
// a float may hold a hair below, in that pixel.
int toPx(double twips, float twipsPerPixel) {
    return static_cast<int>(std::floor(twips / MaxV(double(twipsPerPixel), 1e-3) + 1e-4));
}

// The three frames of the drop hint: a picture sliding down into a tray.
QImage hintFrames(int framePx, int heightPx) {
    QImage img(framePx * 3, heightPx, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(255, 255, 240));
    QPainter p(&img);
    for (int k = 0; k < 3; ++k) {
        const int x0 = k * framePx;
        const int card = framePx / 2;
        const int top = 2 + k * (heightPx / 6);
        // The tray.
        p.setPen(QColor(96, 96, 96));
        p.drawLine(x0 + 3, heightPx - 5, x0 + framePx - 4, heightPx - 5);
        p.drawLine(x0 + 3, heightPx - 9, x0 + 3, heightPx - 5);
        p.drawLine(x0 + framePx - 4, heightPx - 9, x0 + framePx - 4, heightPx - 5);
        // The picture: sky and a green hill.
        const QRect r(x0 + (framePx - card) / 2, top, card, card * 3 / 4);
        p.fillRect(r, QColor(120, 170, 235));
        p.setBrush(QColor(70, 150, 60));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRect(r.left() - 2, r.top() + r.height() / 2, r.width() + 4, r.height()));
        p.setBrush(Qt::NoBrush);
        p.setPen(QColor(40, 40, 40));
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    return img;
}

// The picture's pointer: a dropper whose tip is the hot spot.
QCursor pickCursor() {
    QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    PaintArt(img, 0, 0,
             {"...........KKK", "..........KWWWK", ".........KWWWWK", "........KKWWWK", ".......KWKKKK", "......KWWWK",
              ".....KWWWK", "....KWWWK", "...KWWWK", "..KWWWK", ".KWWK", "KWK", "KK"},
             {{'K', qRgb(0, 0, 0)}, {'W', qRgb(255, 255, 255)}});
    return QCursor(QPixmap::fromImage(img), 0, 12);
}

} // namespace

void UsrPal::createPicker() {
    PictureBox& drop = cDrp.Load(0, Design{.Left = 4635, .Top = 1830, .Width = 480, .Height = 480});
    drop.SetOLEDropMode(true);
    // The keys reach the drop area and the picture too: Space, Enter or Ctrl+V pastes a picture.
    drop.SetTabStop(true);
    PictureBox& hint =
        cDrp.Load(1, Design{.Left = -HintFrame, .Top = 0, .Width = 3 * HintFrame, .Height = HintFrame}, &drop);
    hint.SetBorderStyle(0);
    hint.SetEnabled(false);
    hint.SetPicture(hintFrames(Surface::pxX(HintFrame), Surface::pxY(HintFrame)));

    PictureBox& view = cPic.Load(0, Design{.Left = 120, .Top = 2190, .Width = 4350, .Height = 2625});
    view.SetMousePointer(vbNoDrop);
    PictureBox& shown = cPic.Load(1, Design{.Left = 0, .Top = 0, .Width = 300, .Height = 300}, &view);
    shown.SetBorderStyle(0);
    shown.SetVisible(false);
    shown.SetMouseIcon(pickCursor());
    shown.SetMousePointer(vbCustom);
    shown.SetTabStop(true);
    PictureBox& unscaled = cPic.Load(2, Design{.Left = 0, .Top = 0, .Width = 300, .Height = 300});
    unscaled.SetVisible(false);
    unscaled.SetEnabled(false);

    cScl.SetMin(10);
    cScl.SetMax(150);
    cScl.SetLargeChange(8);
    cScl.SetValue(100);
    cScl.SetVisible(false);
    Label& scale = eLgd.Load(8, Design{.Left = 5235, .Top = 1830, .Width = 600, .Height = 195, .Tag = "7115"});
    scale.SetAutoSize(true);
    scale.SetVisible(false);

    // The thread list lies over the viewport until a picture is loaded.
    if (cPrv.widget()) cPrv.widget()->raise();
}

void UsrPal::connectPicker() {
    cDrp.Connect(&Control::Click, this, &UsrPal::cDrp_Click);
    cDrp.Connect(&Control::OLEDragDrop, this, &UsrPal::cDrp_OLEDragDrop);
    cDrp.Connect(&Control::KeyDown, this, &UsrPal::cDrp_KeyDown);
    cDrp.Connect(&Control::GotFocus, this, &UsrPal::cDrp_GotFocus);
    cDrp.Connect(&Control::LostFocus, this, &UsrPal::cDrp_LostFocus);
    cPic.Connect(&Control::KeyDown, this, &UsrPal::cPic_KeyDown);
    cPic.Connect(&Control::GotFocus, this, &UsrPal::cPic_GotFocus);
    cPic.Connect(&Control::LostFocus, this, &UsrPal::cPic_LostFocus);
    connect(&cScl, &Control::Change, this, &UsrPal::cScl_Change);
    connect(&cScl, &Control::Scroll, this, &UsrPal::cScl_Change);
    cPic.Connect(&Control::MouseDown, this, &UsrPal::cPic_MouseDown);
    cPic.Connect(&Control::MouseMove, this, &UsrPal::cPic_MouseMove);
    connect(&cTim, &Control::Timer, this, &UsrPal::cTim_Timer);
}

void UsrPal::cDrp_Click(int Index) {
    if (Index == 0 && ClipboardHasImage()) LdPickPic("$CLP$");
}

// Ctrl+V pastes, as a click does (Space and Enter click the drop area).
void UsrPal::cDrp_KeyDown(int Index, int& KeyCode, int Shift) {
    if (Index != 0 || KeyCode != 'V' || Shift != vbCtrlMask) return;
    KeyCode = 0;
    cDrp_Click(0);
}

void UsrPal::cDrp_GotFocus(int Index) {
    if (Index == 0) DrawCtlFocus(cDrp(0));
}

void UsrPal::cDrp_LostFocus(int /*Index*/) {
    ClrCtlFocus();
}

// The picture takes another one from the clipboard by the keys; picking a colour in it stays the
// pointer's work, since the colour boxes take typed values.
void UsrPal::cPic_KeyDown(int Index, int& KeyCode, int Shift) {
    const bool paste =
        (KeyCode == 'V' && Shift == vbCtrlMask) || (Shift == 0 && (KeyCode == vbKeySpace || KeyCode == vbKeyReturn));
    if (Index != 1 || !paste) return;
    KeyCode = 0;
    cDrp_Click(0);
}

// The viewport is framed: the picture itself may reach beyond it.
void UsrPal::cPic_GotFocus(int Index) {
    if (Index == 1) DrawCtlFocus(cPic(0));
}

void UsrPal::cPic_LostFocus(int /*Index*/) {
    ClrCtlFocus();
}

void UsrPal::cDrp_OLEDragDrop(int Index, const std::vector<std::filesystem::path>& files) {
    if (Index != 0 || files.empty()) return;
    const std::string path = files.front().string();
    const std::string ext = UCase(GetPathPart(8, path));
    if (ext == "BMP" || ext == "GIF" || ext == "JPG") LdPickPic(path);
}

bool UsrPal::LdPickPic(const std::string& source) {
    QImage img;
    if (source == "$CLP$") {
        img = ClipboardImage();
        if (img.isNull()) return false;
        if (int64_t(img.width()) * img.height() > MaxPickPixels) {
            ShwMsg(0, GetText(0x711C));
            return false;
        }
    } else {
        // Opened through the program's one reader, which refuses a FIFO or a device in the file's
        // place rather than waiting on it, and a file larger than any picture it takes.
        ReadFault why = ReadFault::None;
        QFile device;
        if (!OpenQFile(device, source, MaxPickFileBytes, &why)) {
            ShwMsg(0, GetText(why == ReadFault::TooLarge ? 0x711C : 0x711B));
            return false;
        }
        const QByteArray head = device.peek(64);
        QImageReader reader(&device);
        const QSize size = reader.size();
        int64_t w = size.width(), h = size.height();
        // The reader refuses some huge bitmaps outright; their header still tells their size.
        if (!size.isValid() && !BmpHeaderSize(head.toStdString(), w, h)) w = h = 0;
        if (w * h > MaxPickPixels) {
            ShwMsg(0, GetText(0x711C));
            return false;
        }
        img = reader.read();
        if (img.isNull()) {
            ShwMsg(0, GetText(0x711B));
            return false;
        }
        if (int64_t(img.width()) * img.height() > MaxPickPixels) {
            ShwMsg(0, GetText(0x711C));
            return false;
        }
    }
    img = img.convertToFormat(QImage::Format_RGB32);
    if (img.isNull()) {
        ShwMsg(0, GetText(0x711B));
        return false;
    }

    PictureBox& view = cPic(0);
    PictureBox& shown = cPic(1);
    cPic(2).Move(0, 0, float(img.width()) * TwpX, float(img.height()) * TwpY);
    cPic(2).SetPicture(img);
    const float w = float(img.width()) * TwpX, h = float(img.height()) * TwpY;
    shown.Move((view.ScaleWidth() - w) / 2, (view.ScaleHeight() - h) / 2, w, h);
    shown.SetPicture(img);
    shown.SetVisible(true);
    mPicWide = w > view.ScaleWidth();
    mPicTall = h > view.ScaleHeight();
    mZoom = 1;
    mCornerX = NoAnchor;
    mAnchorX = NoAnchor;

    cPrv.SetHeight(1815);
    cCol.SetHeight(1815);
    VisRows = 9;
    forceSwatches();

    mHintOn = false;
    cDrp(1).SetLeft(-HintFrame);
    {
        EvtBusy = true;
        cScl.SetValue(100);
        EvtBusy = false;
    }
    cScl.SetVisible(true);
    eLgd(8).SetVisible(true);
    return true;
}

void UsrPal::cScl_Change() {
    if (EvtBusy) return;
    const QImage& src = cPic(2).Picture();
    if (src.isNull()) return;
    const float zoom = float(cScl.Value()) / 100;
    const int wPx = MaxV(toPx(CLng(float(src.width()) * TwpX * zoom), TwpX), 1);
    const int hPx = MaxV(toPx(CLng(float(src.height()) * TwpY * zoom), TwpY), 1);
    // Always from the picture at 100 percent, so that repeated zooming loses nothing.
    QImage scaled = src.scaled(wPx, hPx, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.isNull()) return; // no memory for it: the picture keeps its size
    mZoom = zoom;
    PictureBox& view = cPic(0);
    PictureBox& shown = cPic(1);
    const float w = float(wPx) * TwpX, h = float(hPx) * TwpY;
    shown.SetVisible(false);
    shown.Move((view.ScaleWidth() - w) / 2, (view.ScaleHeight() - h) / 2, w, h);
    mPicWide = w > view.ScaleWidth();
    mPicTall = h > view.ScaleHeight();
    mCornerX = NoAnchor;
    shown.SetPicture(scaled);
    shown.SetVisible(true);
    shown.Refresh();
    view.Refresh();
}

void UsrPal::cPic_MouseDown(int Index, int Button, int Shift, float X, float Y) {
    cPic_MouseMove(Index, Button, Shift, X, Y);
}

void UsrPal::cPic_MouseMove(int Index, int Button, int Shift, float X, float Y) {
    if (Index != 1 || mPicking) return;
    PictureBox& shown = cPic(1);
    if (Button == vbLeftButton && Shift != vbCtrlMask) {
        shown.SetMousePointer(vbCrosshair);
        const QImage& pic = shown.Picture();
        const int x = toPx(X, TwpX), y = toPx(Y, TwpY);
        if (x < 0 || y < 0 || x >= pic.width() || y >= pic.height()) return; // off the picture
        mPicking = true;
        takeColour(FromQColor(QColor(pic.pixel(x, y))));
        DoEvents();
        mPicking = false;
    } else if (Button == vbLeftButton) {
        shown.SetMousePointer(vbCrosshair);
        if (mAnchorX == NoAnchor) {
            mAnchorX = X;
            mAnchorY = Y;
            return;
        }
        if (mCornerX != NoAnchor) drawBand();
        mCornerX = X;
        mCornerY = Y;
        drawBand();
    } else if (Button == vbRightButton) {
        if (!mPicWide && !mPicTall) {
            shown.SetMousePointer(vbNoDrop);
            return;
        }
        shown.SetMousePointer(vbSizeAll);
        if (mAnchorX == NoAnchor) {
            mAnchorX = X;
            mAnchorY = Y;
            return;
        }
        const PictureBox& view = cPic(0);
        float left = shown.Left(), top = shown.Top();
        if (mPicWide) left = Clamp(left + (X - mAnchorX), view.ScaleWidth() - shown.Width(), 0.0f);
        if (mPicTall) top = Clamp(top + (Y - mAnchorY), view.ScaleHeight() - shown.Height(), 0.0f);
        shown.Move(left, top);
        mAnchorX = NoAnchor;
    } else if (Button == 0) {
        shown.SetMousePointer(vbCustom);
        if (mCornerX != NoAnchor) {
            mPicking = true;
            drawBand();
            int32_t rgb = 0;
            if (averageRect(toPx(mAnchorX, TwpX), toPx(mAnchorY, TwpY), toPx(mCornerX, TwpX), toPx(mCornerY, TwpY),
                            rgb))
                takeColour(rgb);
            mCornerX = NoAnchor;
            mPicking = false;
        }
        mAnchorX = NoAnchor;
    }
}

void UsrPal::drawBand() {
    const int x1 = toPx(mAnchorX, TwpX), y1 = toPx(mAnchorY, TwpY);
    const int x2 = toPx(mCornerX, TwpX), y2 = toPx(mCornerY, TwpY);
    cPic(1).InvertFrame(QRect(QPoint(MinV(x1, x2), MinV(y1, y2)), QPoint(MaxV(x1, x2), MaxV(y1, y2))));
}

bool UsrPal::averageRect(int x1, int y1, int x2, int y2, int32_t& rgb) const {
    const QImage& pic = cPic(1).Picture();
    const int left = MaxV(MinV(x1, x2), 0), right = MinV(MaxV(x1, x2), pic.width() - 1);
    const int top = MaxV(MinV(y1, y2), 0), bottom = MinV(MaxV(y1, y2), pic.height() - 1);
    if (left > right || top > bottom) return false;
    // Whole sums: floats lose levels over large rectangles.
    int64_t r = 0, g = 0, b = 0, n = 0;
    for (int y = top; y <= bottom; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pic.constScanLine(y));
        for (int x = left; x <= right; ++x) {
            r += qRed(line[x]);
            g += qGreen(line[x]);
            b += qBlue(line[x]);
            ++n;
        }
    }
    auto avg = [n](int64_t sum) { return static_cast<int32_t>(RoundHalfEven(double(sum) / double(n))); };
    rgb = (avg(b) << 16) | (avg(g) << 8) | avg(r);
    return true;
}

void UsrPal::takeColour(int32_t rgb) {
    SplitRgb(rgb);
    mRed = ClrR;
    mGreen = ClrG;
    mBlue = ClrB;
    ShowPalClr();
    mUnknown = false;
    EnaPalClr(true);
}

void UsrPal::cTim_Timer() {
    std::string tip = GetText(0x7113, {}, {}, {}, {}, false, true);
    if (ClipboardHasImage()) tip += LTrimStr(GetText(0x7116, {}, {}, {}, {}, false, true));
    if (cDrp(0).ToolTipText() != tip) cDrp(0).SetToolTipText(tip);
    if (!mHintOn) return;
    if (mHintStep == 0) mHintStep = static_cast<int16_t>(HintFrame);
    // On whole frames, whatever the pixel size rounded the strip's place to.
    const float left = std::round(cDrp(1).Left() / HintFrame) * HintFrame;
    if (left == 0 || left == -2 * HintFrame) mHintStep = static_cast<int16_t>(-mHintStep);
    cDrp(1).SetLeft(left + float(mHintStep));
}

} // namespace tf
