#include "platform/Opener.h"

#include <QDesktopServices>

namespace tf {

bool OpenUrl(const QUrl& url) {
    if (OpenUrlHook) return OpenUrlHook(url);
    return QDesktopServices::openUrl(url);
}

} // namespace tf
