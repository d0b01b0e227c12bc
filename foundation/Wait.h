#pragma once
// Waiting while the interface goes on running. The core cannot run the event loop itself: the
// platform layer installs a hook that processes pending events, and the clock is a seam for tests.

#include <chrono>
#include <functional>

namespace tf {

// Processes pending events of the interface; empty in the core and in core tests.
inline std::function<void()> ProcessEventsHook;

// Lets pending events run (through ProcessEventsHook) when the hook is installed.
void DoEvents();
// Returns once at least `seconds` have elapsed, processing events all the while.
void WaitSecs(float seconds);

} // namespace tf
