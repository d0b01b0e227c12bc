#include "platform/Desktop.h"

#include "foundation/Numbers.h"
#include "foundation/Wait.h"
#include "platform/QtConvert.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>

namespace tf {

namespace {

// Debian's fonts-wine package ships a Tahoma that fontconfig does not know about.
constexpr const char* WineFontsDir = "/usr/share/wine/fonts";

void registerWineTahoma() {
    QDir dir(QString::fromLatin1(WineFontsDir));
    if (!dir.exists()) return;
    const QStringList files = dir.entryList({QStringLiteral("tahoma*.ttf")}, QDir::Files, QDir::Name);
    for (const QString& f : files) QFontDatabase::addApplicationFont(dir.filePath(f));
}

QScreen* screen() {
    return QGuiApplication::primaryScreen();
}

} // namespace

void InitPlatform() {
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(fusion);
        QApplication::setPalette(fusion->standardPalette());
    }
    registerWineTahoma();
    DetectTahoma();
    if (QScreen* s = screen()) {
        TwpX = static_cast<float>(1440.0 / s->logicalDotsPerInchX());
        TwpY = static_cast<float>(1440.0 / s->logicalDotsPerInchY());
    }
    QApplication::setFont(QFont(UiFontFamily(), 8));
    ProcessEventsHook = [] { QCoreApplication::processEvents(QEventLoop::AllEvents); };
}

bool DetectTahoma() {
    TahomaOK = QFontDatabase::families().contains(QStringLiteral("Tahoma"), Qt::CaseSensitive);
    return TahomaOK;
}

QString UiFontFamily() {
    if (TahomaOK) return QStringLiteral("Tahoma");
    // Close to Tahoma's width first, so that captions laid out for it still fit.
    static const char* const candidates[] = {"Liberation Sans",       "Arimo",      "Nimbus Sans", "FreeSans",
                                             "DejaVu Sans Condensed", "DejaVu Sans"};
    const QStringList families = QFontDatabase::families();
    for (const char* c : candidates)
        if (families.contains(QString::fromLatin1(c))) return QString::fromLatin1(c);
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QSize ScreenSizePx() {
    return screen() ? screen()->geometry().size() : QSize(1024, 768);
}

QRect WorkAreaPx() {
    return screen() ? screen()->availableGeometry() : QRect(QPoint(0, 0), ScreenSizePx());
}

RECT GetWorkArea() {
    const QRect r = WorkAreaPx();
    // Right and bottom are the first pixel outside the area, as the work area's edges are.
    return RECT{CLng(r.left() * double(TwpX)), CLng(r.top() * double(TwpY)), CLng((r.right() + 1) * double(TwpX)),
                CLng((r.bottom() + 1) * double(TwpY))};
}

bool CanMovePointer() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

void SetCursorPos(const QPoint& global) {
    if (CanMovePointer()) QCursor::setPos(global);
}

int32_t GetSysColor(int index) {
    const QPalette p = QApplication::palette();
    switch (index) {
    case COLOR_WINDOW:
        return FromQColor(p.color(QPalette::Active, QPalette::Base));
    case COLOR_WINDOWTEXT:
        return FromQColor(p.color(QPalette::Active, QPalette::Text));
    case COLOR_BTNFACE:
        return FromQColor(p.color(QPalette::Active, QPalette::Button));
    case COLOR_BTNSHADOW:
        return FromQColor(p.color(QPalette::Active, QPalette::Dark));
    case COLOR_GRAYTEXT: {
        // The style's disabled text is too faint on a texture; greyed captions are meant to stay
        // readable, so take the point a little over halfway from the window colour to its text.
        const QColor text = p.color(QPalette::Active, QPalette::WindowText);
        const QColor window = p.color(QPalette::Active, QPalette::Window);
        auto mix = [](int t, int w) { return (t * 55 + w * 45 + 50) / 100; };
        return FromQColor(QColor(mix(text.red(), window.red()), mix(text.green(), window.green()),
                                 mix(text.blue(), window.blue())));
    }
    case COLOR_BTNTEXT:
        return FromQColor(p.color(QPalette::Active, QPalette::ButtonText));
    case COLOR_BTNHIGHLIGHT:
        return FromQColor(p.color(QPalette::Active, QPalette::Light));
    case COLOR_3DDKSHADOW:
        return FromQColor(p.color(QPalette::Active, QPalette::Shadow));
    case COLOR_3DLIGHT:
        return FromQColor(p.color(QPalette::Active, QPalette::Midlight));
    default:
        return 0;
    }
}

} // namespace tf
