/*
 * Turns a thread colour into pictures. RenderThreadImg copies the recoloured template's pixels row
 * by row into a QImage. framedOf lays that image on the button face inside a raised bevel, and
 * bmpBytes encodes an image as bitmap bytes. MkThreadPic shows the plain image in ThreadPic; with
 * a save path it also writes ThreadBmp, shows the framed image and saves it, and any failure on
 * either path clears optRealView. FramedThreadImg and SaveThreadImg give the framed image and its
 * file without touching ThreadPic or any option.
 */
#include "platform/ui/ThreadPic.h"

#include "foundation/BinaryIo.h"
#include "foundation/Folders.h"
#include "foundation/Options.h"
#include "foundation/ThreadImage.h"
#include "platform/Desktop.h"
#include "platform/QtConvert.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FormUtil.h"

#include <QBuffer>
#include <QPainter>

#include <cstring>

namespace tf {

namespace {

// The image as a bitmap file's bytes; empty when it cannot be encoded.
std::string bmpBytes(const QImage& img) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed encoding returns an empty string, and both callers treat empty bytes as a failed
    // write.
    if (!img.save(&buffer, "BMP")) return {};
    return bytes.toStdString();
}

// The thread image on the button face, 63 x 26 pixels, in its raised frame.
QImage framedOf(const QImage& img) {
    QImage framed(ThreadPicW, ThreadPicH, QImage::Format_RGB32);
    framed.fill(ToQColor(GetSysColor(COLOR_BTNFACE)));
    {
        QPainter p(&framed);
        // The image is drawn at the origin without scaling. A template larger than 63 x 26 is
        // cropped, and a smaller one leaves button face to its right and below.
        p.drawImage(0, 0, img);
    }
    DrawBevel(framed, RECT{0, 0, ThreadPicW - 1, ThreadPicH - 1}, DrawBevelRaised | DrawBevelFixed);
    return framed;
}

} // namespace

QImage RenderThreadImg(int32_t colour) {
    const ThreadTemplate* tpl = ReadyThreadTpl();
    if (!tpl) return {};
    const std::vector<uint32_t> px = ThreadPixels(*tpl, colour);
    QImage img(tpl->Width, tpl->Height, QImage::Format_RGB32);
    for (int y = 0; y < tpl->Height; ++y)
        std::memcpy(img.scanLine(y), px.data() + size_t(y) * size_t(tpl->Width), size_t(tpl->Width) * 4);
    return img;
}

void MkThreadPic(int32_t colour, const std::filesystem::path& savePath) {
    QImage img = RenderThreadImg(colour);
    // Both a missing template and an unpublished ThreadPic end here, before anything is shown or
    // written.
    if (img.isNull() || !ThreadPic) {
        optRealView = false;
        return;
    }
    PictureBox& pic = *ThreadPic;
    // Auto-size makes ThreadPic take the size of whichever image it is given next: the template's
    // size here, or 63 x 26 once framed.
    pic.SetAutoSize(true);
    if (savePath.empty()) {
        pic.SetPicture(img);
        return;
    }
    // The working copy of the recoloured template, for whoever reads it from the file.
    if (!WriteFileAtomic(ThreadBmp, PatchThreadBmp(*ReadyThreadTpl(), colour))) {
        optRealView = false;
        return;
    }
    const QImage framed = framedOf(img);
    pic.SetPicture(framed);
    const std::string bytes = bmpBytes(framed);
    if (bytes.empty() || !WriteFileAtomic(savePath, bytes)) optRealView = false;
}

QImage FramedThreadImg(int32_t colour) {
    const QImage img = RenderThreadImg(colour);
    return img.isNull() ? QImage() : framedOf(img);
}

bool SaveThreadImg(int32_t colour, const std::filesystem::path& path) {
    const QImage framed = FramedThreadImg(colour);
    if (framed.isNull()) return false;
    const std::string bytes = bmpBytes(framed);
    // This write passes false, unlike MkThreadPic's writes, so it does not wait for the disk.
    return !bytes.empty() && WriteFileAtomic(path, bytes, false);
}

} // namespace tf
