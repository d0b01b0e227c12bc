#include "platform/Desktop.h"

#include "foundation/Folders.h"
#include "foundation/Numbers.h"
#include "foundation/Wait.h"
#include "platform/QtConvert.h"

#include <QApplication>
#include <QCursor>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QWidget>
#include <qguiapplication_platform.h>

#include <fontconfig/fontconfig.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <future>
#include <optional>
#include <string>
#include <vector>

namespace tf {

namespace {

// Debian's fonts-wine package ships a Tahoma that fontconfig does not know about.
constexpr const char* WineFontsDir = "/usr/share/wine/fonts";

std::future<std::vector<fs::path>> g_fontsReady;

// Starts fontconfig and adds the Wine Tahoma files to its application fonts, where Qt's font
// database later finds them like installed fonts. Needs no Qt, so that it can run on a thread while
// the QApplication connects to the display. Returns the files added.
std::vector<fs::path> addWineTahoma() {
    std::vector<fs::path> added;
    if (!FcInit()) return added;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(WineFontsDir, ec)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with("tahoma") && name.ends_with(".ttf") && e.is_regular_file(ec) &&
            FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(e.path().c_str())))
            added.push_back(e.path());
    }
    return added;
}

QScreen* screen() {
    return QGuiApplication::primaryScreen();
}

} // namespace

void PrepareFonts() {
    g_fontsReady = std::async(std::launch::async, addWineTahoma);
}

void InitPlatform() {
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(fusion);
        QApplication::setPalette(fusion->standardPalette());
    }
    const std::vector<fs::path> tahoma = g_fontsReady.valid() ? g_fontsReady.get() : addWineTahoma();
    // Qt's database may have been filled before the files were added (a platform theme measuring
    // text while the application started): then Qt registers them itself.
    if (!DetectTahoma() && !tahoma.empty()) {
        for (const fs::path& f : tahoma) QFontDatabase::addApplicationFont(QString::fromStdString(f.string()));
        DetectTahoma();
    }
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

bool CanPlaceWindows() {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void SetCursorPos(const QPoint& global) {
    if (CanMovePointer()) QCursor::setPos(global);
}

namespace {

// The program's connection to the X server; null off X11. Only the xcb platform talks to an X
// server (offscreen may answer the same interface).
xcb_connection_t* xConnection() {
    if (!qApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Where the window manager put a window of the program: its origin on the screen as the X server
// has it, in Qt's pixels; nothing while the window is not shown (a window manager has not placed it
// yet) or off X11.
std::optional<QPoint> placedOrigin(QWidget& top) {
    xcb_connection_t* c = xConnection();
    if (!c || !top.windowHandle()) return std::nullopt;
    const auto window = static_cast<xcb_window_t>(top.winId());
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    const bool shown = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
    if (!shown) return std::nullopt;
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    xcb_translate_coordinates_reply_t* t =
        g ? xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, g->root, 0, 0), nullptr) : nullptr;
    std::optional<QPoint> origin;
    // The server counts device pixels.
    if (t) origin = (QPointF(t->dst_x, t->dst_y) / top.devicePixelRatioF()).toPoint();
    std::free(t);
    std::free(g);
    return origin;
}

} // namespace

void FixWindowInPlace(QWidget* window) {
    xcb_connection_t* c = window ? xConnection() : nullptr;
    if (!c) return;
    const auto atom = [c](const char* name) {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    };
    const xcb_window_t w = xcb_window_t(window->winId());
    const xcb_atom_t motif = atom("_MOTIF_WM_HINTS");
    if (motif == XCB_ATOM_NONE) return;
    // flags (functions and decorations given), functions (none), decorations (border and title),
    // input mode, status.
    const uint32_t hints[5] = {1u | 2u, 0u, 2u | 8u, 0u, 0u};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, motif, motif, 32, 5, hints);
    // Nor in the task bar, from where it could be minimised; Qt keeps these states when it maps it.
    const xcb_atom_t skip[2] = {atom("_NET_WM_STATE_SKIP_TASKBAR"), atom("_NET_WM_STATE_SKIP_PAGER")};
    xcb_change_property(c, XCB_PROP_MODE_APPEND, w, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 2, skip);
    xcb_flush(c);
}

void MovePointerTo(QWidget& widget, const QPoint& local) {
    if (!CanMovePointer()) return;
    auto moveNow = [&widget, local]() -> bool {
        QWidget* top = widget.window();
        const std::optional<QPoint> origin = placedOrigin(*top);
        if (origin) SetCursorPos(*origin + widget.mapTo(top, local));
        return origin.has_value();
    };
    if (moveNow()) return;
    auto* wait = new QTimer(&widget);
    QObject::connect(wait, &QTimer::timeout, wait, [wait, moveNow, tries = 0]() mutable {
        if (moveNow() || ++tries >= 100) {
            wait->stop();
            wait->deleteLater();
        }
    });
    wait->start(10);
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
        return FromQColor(
            QColor(mix(text.red(), window.red()), mix(text.green(), window.green()), mix(text.blue(), window.blue())));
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
