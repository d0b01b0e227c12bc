#include "platform/ui/Surface.h"

#include "platform/Desktop.h"
#include "platform/QtConvert.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QWidget>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

namespace tf {

namespace {

uint32_t rgbOf(int32_t bgr) {
    return ToQColor(bgr).rgb();
}

int32_t bgrOf(QRgb rgb) {
    return qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16);
}

// Memory never touched before costs a page fault for every 4 KiB at its first touch, which for the
// pictures of a window adds up to milliseconds before it shows. The first window's pictures come
// from a block set aside at the start, whose pages a thread touches while the program starts; the
// block serves once the thread is through, front to back, on the GUI thread.
struct ImageMemory {
    uchar* next = nullptr;
    uchar* end = nullptr;
    std::atomic<bool> ready = false;

    uchar* take(qsizetype bytes) {
        bytes = (bytes + 63) & ~qsizetype(63);
        if (!ready.load(std::memory_order_acquire) || end - next < bytes) return nullptr;
        return std::exchange(next, next + bytes);
    }
};
ImageMemory g_imageMemory;

// A fresh picture of w x h pixels. Outside the start-up block its pages are asked for in one go
// (memory that the heap hands out again is there already).
QImage newImage(int w, int h) {
    const qsizetype bytesPerLine = qsizetype(w) * 4;
    if (w > 0 && h > 0)
        if (uchar* memory = g_imageMemory.take(bytesPerLine * h))
            return QImage(memory, w, h, bytesPerLine, QImage::Format_RGB32);
    QImage image(w, h, QImage::Format_RGB32);
    const auto page = uintptr_t(::sysconf(_SC_PAGESIZE));
    const auto first = (uintptr_t(image.bits()) + page - 1) & ~(page - 1);
    const auto last = (uintptr_t(image.bits()) + size_t(image.sizeInBytes())) & ~(page - 1);
    if (image.bits() && last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
    return image;
}

} // namespace

void ReserveImageMemory(size_t bytes) {
    void* block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return;
    ::madvise(block, bytes, MADV_DONTFORK);
    g_imageMemory.next = static_cast<uchar*>(block);
    g_imageMemory.end = g_imageMemory.next + bytes;
}

void FaultInImageMemory() {
    uchar* const block = g_imageMemory.next;
    const size_t bytes = size_t(g_imageMemory.end - block);
    if (!block) return;
    // Asking for the pages is not enough on every machine: some also pay at the first touch from
    // the program's own code, so every page is written too (it holds zeros either way).
    ::madvise(block, bytes, MADV_POPULATE_WRITE);
    for (size_t at = 0; at < bytes; at += size_t(::sysconf(_SC_PAGESIZE))) block[at] = 0;
    g_imageMemory.ready.store(true, std::memory_order_release);
}

int Surface::pxX(float twips) {
    return int(std::lround(twips / TwpX));
}
int Surface::pxY(float twips) {
    return int(std::lround(twips / TwpY));
}

void Surface::ensureImage() {
    QWidget* w = surfaceWidget();
    const QSize want = w ? w->size() : QSize(1, 1);
    if (!m_image.isNull() && m_image.width() >= want.width() && m_image.height() >= want.height()) return;
    QImage grown = newImage(std::max(want.width(), m_image.width()), std::max(want.height(), m_image.height()));
    grown.fill(rgbOf(surfaceBackColor()));
    if (!m_image.isNull()) {
        QPainter p(&grown);
        p.drawImage(0, 0, m_image);
    }
    m_image = grown;
}

void Surface::changed() {
    if (QWidget* w = surfaceWidget()) w->update();
}

void Surface::paintSurface(QPainter& painter, const QRect& area) {
    ensureImage();
    painter.drawImage(area.topLeft(), m_image, area);
}

void Surface::SetPicture(const QImage& picture) {
    m_picture = picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_RGB32);
    Cls();
}

void Surface::ImageToPicture() {
    ensureImage();
    m_picture = m_image;
}

void Surface::Cls() {
    ensureImage();
    m_image.fill(rgbOf(surfaceBackColor()));
    if (!m_picture.isNull()) {
        QPainter p(&m_image);
        p.drawImage(0, 0, m_picture);
    }
    CurrentX = CurrentY = 0;
    changed();
}

QPainter* Surface::begin(QPainter& p) {
    ensureImage();
    p.begin(&m_image);
    p.setRenderHint(QPainter::Antialiasing, false);
    return &p;
}

void Surface::plot(int x, int y, uint32_t rgb) {
    if (x >= 0 && y >= 0 && x < m_image.width() && y < m_image.height())
        reinterpret_cast<QRgb*>(m_image.scanLine(y))[x] = rgb;
}

void Surface::Line(float x1, float y1, float x2, float y2, int32_t colour) {
    const int32_t c = colour >= 0 ? colour : surfaceForeColor();
    if (DrawWidth <= 1) {
        MoveToEx(pxX(x1), pxY(y1));
        LineTo(pxX(x2), pxY(y2), c);
    } else {
        QPainter p;
        begin(p);
        p.setPen(QPen(ToQColor(c), DrawWidth));
        p.drawLine(pxX(x1), pxY(y1), pxX(x2), pxY(y2));
        changed();
    }
    CurrentX = x2;
    CurrentY = y2;
}

void Surface::LineBox(float x1, float y1, float x2, float y2, int32_t colour, bool fill) {
    const int32_t c = colour >= 0 ? colour : surfaceForeColor();
    const QRect r = QRect(QPoint(pxX(x1), pxY(y1)), QPoint(pxX(x2), pxY(y2))).normalized();
    QPainter p;
    begin(p);
    if (fill) {
        p.fillRect(r, ToQColor(c));
    } else {
        p.setPen(QPen(ToQColor(c), DrawWidth));
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    changed();
    CurrentX = x2;
    CurrentY = y2;
}

void Surface::Circle(float x, float y, float radius, int32_t colour) {
    const int32_t c = colour >= 0 ? colour : surfaceForeColor();
    // On whole pixels, as the device draws it: a centre between pixels gives the outline a stray
    // pixel at the bottom.
    const QPointF centre(pxX(x), pxY(y));
    const double rx = radius / TwpX, ry = radius / TwpY;
    QPainter p;
    begin(p);
    p.setPen(QPen(ToQColor(c), DrawWidth));
    p.setBrush(FillStyle == 0 ? QBrush(ToQColor(FillColor)) : Qt::NoBrush);
    p.drawEllipse(centre, rx, ry);
    changed();
    CurrentX = x;
    CurrentY = y;
}

void Surface::PSet(float x, float y, int32_t colour) {
    ensureImage();
    plot(pxX(x), pxY(y), rgbOf(colour >= 0 ? colour : surfaceForeColor()));
    CurrentX = x;
    CurrentY = y;
    changed();
}

int32_t Surface::Point(float x, float y) const {
    return GetPixel(pxX(x), pxY(y));
}

void Surface::Print(std::string_view text) {
    const QFont f = surfaceFont();
    const QFontMetricsF fm(f);
    const QString t = ToQ(text);
    QPainter p;
    begin(p);
    p.setFont(f);
    p.setPen(ToQColor(surfaceForeColor()));
    const QPointF at(CurrentX / TwpX, CurrentY / TwpY + fm.ascent());
    p.drawText(at, t);
    changed();
    CurrentX = 0;
    CurrentY += TextHeight(text);
}

float Surface::TextWidth(std::string_view text) const {
    return static_cast<float>(QFontMetricsF(surfaceFont()).horizontalAdvance(ToQ(text))) * TwpX;
}

float Surface::TextHeight(std::string_view /*text*/) const {
    return static_cast<float>(QFontMetricsF(surfaceFont()).height()) * TwpY;
}

void Surface::PaintPicture(const QImage& src, float x, float y, float width, float height, float srcX, float srcY,
                           float srcWidth, float srcHeight) {
    if (src.isNull()) return;
    const QRectF source(srcX / TwpX, srcY / TwpY, srcWidth >= 0 ? srcWidth / TwpX : src.width() - srcX / TwpX,
                        srcHeight >= 0 ? srcHeight / TwpY : src.height() - srcY / TwpY);
    const QRectF target(pxX(x), pxY(y), width >= 0 ? pxX(width) : source.width(),
                        height >= 0 ? pxY(height) : source.height());
    const QImage copy = &src == &m_image ? src.copy() : src;
    QPainter p;
    begin(p);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(target, copy, source);
    changed();
}

void Surface::BitBlt(int x, int y, int width, int height, const QImage& src, int srcX, int srcY) {
    if (src.isNull() || width <= 0 || height <= 0) return;
    const QRect from(srcX, srcY, width, height);
    QPainter p;
    begin(p);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // Straight from the source, sparing a copy, unless the source is this surface's own picture or
    // the rectangle reaches past it (a copy's pixels outside the source are zero).
    if (src.rect().contains(from) && src.cacheKey() != m_image.cacheKey())
        p.drawImage(QPoint(x, y), src, from);
    else
        p.drawImage(x, y, src.copy(from));
    changed();
}

void Surface::StretchBlt(int x, int y, int width, int height, const QImage& src, int srcX, int srcY, int srcWidth,
                         int srcHeight, bool halftone) {
    if (src.isNull() || width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0) return;
    const QImage part = src.copy(srcX, srcY, srcWidth, srcHeight);
    QPainter p;
    begin(p);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setRenderHint(QPainter::SmoothPixmapTransform, halftone);
    p.drawImage(QRect(x, y, width, height), part);
    changed();
}

int32_t Surface::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_image.width() || y >= m_image.height()) return -1;
    return bgrOf(m_image.pixel(x, y));
}

void Surface::SetPixelV(int x, int y, int32_t colour) {
    ensureImage();
    plot(x, y, rgbOf(colour));
    changed();
}

void Surface::MoveToEx(int x, int y) {
    m_penPos = QPoint(x, y);
}

void Surface::LineTo(int x, int y, int32_t colour) {
    ensureImage();
    const uint32_t rgb = rgbOf(colour);
    // Bresenham from the current point, the end point left out.
    int x0 = m_penPos.x(), y0 = m_penPos.y();
    const int dx = std::abs(x - x0), dy = -std::abs(y - y0);
    const int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
    int err = dx + dy;
    while (x0 != x || y0 != y) {
        plot(x0, y0, rgb);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
    m_penPos = QPoint(x, y);
    changed();
}

void Surface::invertPixel(int x, int y) {
    if (x >= 0 && y >= 0 && x < m_image.width() && y < m_image.height()) {
        QRgb& px = reinterpret_cast<QRgb*>(m_image.scanLine(y))[x];
        px = (px & 0xFF000000u) | (~px & 0x00FFFFFFu);
    }
}

void Surface::invertOutline(const QRect& rect, int step) {
    ensureImage();
    const int l = rect.left(), t = rect.top(), r = rect.left() + rect.width() - 1, b = rect.top() + rect.height() - 1;
    // Each pixel of the outline once (every `step`-th), the pattern starting at the top-left corner.
    for (int x = l; x <= r; ++x)
        if ((x - l) % step == 0) {
            invertPixel(x, t);
            if (b != t) invertPixel(x, b);
        }
    for (int y = t + 1; y < b; ++y)
        if ((y - t) % step == 0) {
            invertPixel(l, y);
            if (r != l) invertPixel(r, y);
        }
    changed();
}

void Surface::DrawFocusRect(const QRect& rect) {
    invertOutline(rect, 2);
}

void Surface::InvertFrame(const QRect& pixels) {
    const QRect r = pixels.normalized();
    if (r.isEmpty()) return;
    invertOutline(r, 1);
}

} // namespace tf
