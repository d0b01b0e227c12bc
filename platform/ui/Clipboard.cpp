#include "platform/ui/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace tf {

namespace {

bool g_watching = false;
bool g_hasImage = false;

void readState() {
    const QMimeData* m = QGuiApplication::clipboard()->mimeData();
    g_hasImage = m && m->hasImage();
}

// From the first use on, the state follows the clipboard's changes.
void watch() {
    if (g_watching || !qApp) return;
    g_watching = true;
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, qApp, readState);
    readState();
}

} // namespace

bool ClipboardHasImage() {
    watch();
    return g_hasImage;
}

QImage ClipboardImage() {
    watch();
    if (!g_hasImage) return {};
    return QGuiApplication::clipboard()->image();
}

} // namespace tf
