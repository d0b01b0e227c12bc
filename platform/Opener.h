#pragma once
// The desktop's opener: hands an address or a local file to the program the desktop associates with
// it (the default browser for web pages). Never through a shell. Tests replace it with OpenUrlHook.

#include <QUrl>

#include <functional>

namespace tf {

// When set, OpenUrl calls it instead of the desktop; its result is OpenUrl's.
inline std::function<bool(const QUrl&)> OpenUrlHook;

// True when the desktop accepted the address. Callers decide what may be opened.
bool OpenUrl(const QUrl& url);

} // namespace tf
