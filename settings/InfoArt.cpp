#include "settings/InfoArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tf {

namespace {

const QColor Cloth(0xF3, 0xEC, 0xDC);
const QColor ClothLight(0xFA, 0xF6, 0xEC);
const QColor ClothHole(0xB9, 0xAE, 0x98);
const QColor Floss(0xC2, 0x2E, 0x4C);
const QColor FlossLight(0xEA, 0x6E, 0x86);

// The weave: raised blocks with holes at their corners, `pitch` pixels apart, the first hole at
// half a pitch from the origin.
void paintAida(QPainter& p, const QRectF& area, double pitch) {
    p.fillRect(area, Cloth);
    const double hole = std::max(1.5, pitch / 8);
    for (double y = area.top() - pitch / 2; y < area.bottom(); y += pitch)
        for (double x = area.left() - pitch / 2; x < area.right(); x += pitch) {
            const QRectF block(x + hole, y + hole, pitch - 2 * hole, pitch - 2 * hole);
            p.fillRect(block.adjusted(pitch / 6, pitch / 6, -pitch / 6, -pitch / 6), ClothLight);
        }
    p.setPen(Qt::NoPen);
    p.setBrush(ClothHole);
    for (double y = area.top() + pitch / 2; y < area.bottom() + pitch; y += pitch)
        for (double x = area.left() + pitch / 2; x < area.right() + pitch; x += pitch)
            p.drawEllipse(QPointF(x, y), hole, hole);
}

// A leg of thread between two points, with its shine.
void paintLeg(QPainter& p, const QPainterPath& path, double width) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0, 60), width, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(path.translated(0.8, 1.0));
    p.setPen(QPen(Floss, width, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(path);
    p.setPen(QPen(FlossLight, width / 3, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(path.translated(-width / 5, -width / 5));
}

void paintGlint(QPainter& p, QPointF at, double r) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 230));
    QPainterPath star;
    star.moveTo(at.x(), at.y() - r);
    star.quadTo(at, QPointF(at.x() + r, at.y()));
    star.quadTo(at, QPointF(at.x(), at.y() + r));
    star.quadTo(at, QPointF(at.x() - r, at.y()));
    star.quadTo(at, QPointF(at.x(), at.y() - r));
    p.drawPath(star);
    p.drawEllipse(at, r / 5, r / 5);
}

} // namespace

QImage DrawAida(int width, int height, int frame) {
    QImage img(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    paintAida(p, QRectF(0, 0, width, height), frame / 4.0);
    return img;
}

QImage DrawStrip(int frame) {
    const int s = std::max(8, frame);
    QImage img(s * StripFrames, s, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double pitch = s / 4.0;
    // The stitch covers the block between the second and third holes of each way.
    const double a = pitch * 1.5, b = pitch * 2.5, thread = std::max(2.0, pitch / 5);
    const QPointF topLeft(a, a), topRight(b, a), bottomLeft(a, b), bottomRight(b, b);
    // The needle comes down steeply into the bottom-right hole, its eye towards the top-left hole
    // where the thread came up, so that the thread it pulls lies down as the second leg.
    const QPointF axis(-0.45, -0.893);
    const QPointF across(0.893, -0.45);
    const double length = s * 0.55, needle = std::max(3.0, pitch / 5);
    for (int k = 1; k <= StripFrames; ++k) {
        p.save();
        p.translate((k - 1) * s, 0);
        p.setClipRect(QRectF(0, 0, s, s));
        paintAida(p, QRectF(0, 0, s, s), pitch);
        QPainterPath first;
        first.moveTo(bottomLeft);
        first.lineTo(topRight);
        paintLeg(p, first, thread);

        // How far the needle has gone in (0 until frame 4, 1 at frame 17), and how high its point
        // still is above the hole (frames 1 to 3).
        const double through = k <= 4 ? 0.0 : (k - 4) / 13.0;
        const double hover = k <= 3 ? pitch * 0.4 : 0.0;
        const QPointF point = bottomRight + axis * hover;
        const QPointF eye = point + axis * (length * (1 - through) - needle);

        // The thread from where it came up to the needle's eye, slack at first, taut at the end.
        QPainterPath second;
        second.moveTo(topLeft);
        const QPointF mid = (topLeft + eye) / 2 - across * (pitch * 0.8 * (1 - through));
        second.quadTo(mid, eye);
        paintLeg(p, second, thread);

        if (through < 1) {
            const QPointF blunt = point + axis * (length * (1 - through));
            QLinearGradient steel(point - across * needle, point + across * needle);
            steel.setColorAt(0, QColor(0xFA, 0xFB, 0xFC));
            steel.setColorAt(1, QColor(0x7A, 0x80, 0x8A));
            p.setPen(QPen(QColor(0x4A, 0x4E, 0x56), needle + 1.2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(point, blunt);
            p.setPen(QPen(QBrush(steel), needle, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(point, blunt);
            // The eye, a slot along the needle, with the thread through it.
            p.setPen(QPen(Floss, std::max(1.0, needle / 2.5), Qt::SolidLine, Qt::RoundCap));
            p.drawLine(eye - axis * (needle * 0.6), eye + axis * (needle * 0.6));
        }
        if (k == 2) paintGlint(p, point + axis * (length * 0.25), pitch * 0.4);
        if (k == 3) paintGlint(p, point + axis * (length * 0.6), pitch * 0.5);
        p.restore();
    }
    return img;
}

QImage DrawLogo(int width, int height) {
    const int w = std::max(8, width), h = std::max(8, height);
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, 0, h);
    ground.setColorAt(0, QColor(0xFB, 0xF8, 0xF1));
    ground.setColorAt(1, QColor(0xEE, 0xE6, 0xD6));
    p.fillRect(img.rect(), ground);

    const QColor colours[] = {QColor(0xC2, 0x2E, 0x4C), QColor(0xE0, 0xA2, 0x2A), QColor(0x2C, 0x8C, 0x84),
                              QColor(0x6A, 0x4A, 0x9C)};
    const double sw = w * 0.78, sh = h * 0.17, gap = h * 0.055;
    const double top = (h - 4 * sh - 3 * gap) / 2;
    for (int i = 0; i < 4; ++i) {
        const double x = (w - sw) / 2 + (i % 2 ? w * 0.04 : -w * 0.04);
        const double y = top + i * (sh + gap);
        const QRectF body(x, y, sw, sh);
        const QColor c = colours[i];
        // The hank: a rounded bundle, lighter along its top.
        QLinearGradient shade(body.topLeft(), body.bottomLeft());
        shade.setColorAt(0, c.lighter(150));
        shade.setColorAt(0.45, c);
        shade.setColorAt(1, c.darker(150));
        p.setPen(QPen(c.darker(180), 1));
        p.setBrush(shade);
        p.drawRoundedRect(body, sh / 2, sh / 2);
        // The twist of the strands.
        p.save();
        QPainterPath clip;
        clip.addRoundedRect(body, sh / 2, sh / 2);
        p.setClipPath(clip);
        p.setPen(QPen(c.darker(135), 1));
        for (double t = x - sh; t < x + sw; t += sh / 3.5) p.drawLine(QPointF(t, y + sh), QPointF(t + sh * 0.8, y));
        p.setPen(QPen(QColor(255, 255, 255, 70), 1));
        for (double t = x - sh + 2; t < x + sw; t += sh / 3.5) p.drawLine(QPointF(t, y + sh), QPointF(t + sh * 0.8, y));
        p.restore();
        // The paper bands.
        for (double bx : {x + sw * 0.22, x + sw * 0.62}) {
            const QRectF band(bx, y - 1, sw * 0.16, sh + 2);
            p.setPen(QPen(QColor(0x9A, 0x90, 0x80), 1));
            p.setBrush(QColor(0xFD, 0xFC, 0xF8));
            p.drawRect(band);
            p.setPen(QPen(c.darker(120), std::max(1.0, sh / 10)));
            p.drawLine(QPointF(band.left() + 2, band.center().y()), QPointF(band.right() - 2, band.center().y()));
        }
    }
    p.setPen(QPen(QColor(0x6E, 0x64, 0x55), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    return img;
}

} // namespace tf
