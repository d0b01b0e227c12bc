/*
 * Waits in 2 ms sleeps, running the installed event hook between them; a wait of zero or less
 * returns without processing events.
 */
#include "foundation/Wait.h"

#include <thread>

namespace tf {

void DoEvents() {
    if (ProcessEventsHook) ProcessEventsHook();
}

void WaitSecs(float seconds) {
    using Clock = std::chrono::steady_clock;
    auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(seconds));
    while (Clock::now() < end) {
        DoEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace tf
