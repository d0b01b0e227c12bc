#pragma once
// The desktop's opener: hands an address or a local file to the program the desktop associates with
// it (the default browser for web pages). Never through a shell. Tests replace it with OpenUrlHook.

#include <QUrl>

#include <functional>

namespace tf {

// When set, OpenUrl calls it instead of the desktop; its result is OpenUrl's.
inline std::function<bool(const QUrl&)> OpenUrlHook;

// How long OpenUrl waits for the desktop's opener (xdg-open) to report a failure. An opener that
// still runs then has started a program that shows the address and is left to run.
inline int OpenerWaitMs = 2000;

// True when the desktop accepted the address: its opener started and did not end in failure within
// OpenerWaitMs (the window's events are painted meanwhile; the user's input waits). Without
// xdg-open, Qt's own search for a browser decides. Callers decide what may be opened.
bool OpenUrl(const QUrl& url);

} // namespace tf
