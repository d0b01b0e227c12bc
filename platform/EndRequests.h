#pragma once
// The system's requests that the program end: SIGTERM, which a logout or a shutdown sends to every
// program of the session, and the desktop session's own end (its session manager). Both reach the
// program in its event loop, never inside the signal handler, which only writes one byte to a pipe
// that the event loop watches.

#include <functional>

namespace tf {

// From the next run of the event loop on: `onEnd` is called for each SIGTERM, and `onCommit` when
// the desktop session asks its programs to keep their data before it may end (the session can still
// be cancelled, so the program goes on). `onCommit` is called too when the event loop is about to
// stop for a reason of its own. Called once, before the event loop starts, after the QApplication.
void WatchEndRequests(std::function<void()> onEnd, std::function<void()> onCommit);

} // namespace tf
