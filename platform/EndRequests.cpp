#include "platform/EndRequests.h"

#include <QGuiApplication>
#ifndef QT_NO_SESSIONMANAGER
#include <QSessionManager>
#endif
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace tf {
namespace {

int endPipe[2] = {-1, -1};

// Only what a signal handler may do: one write, errno kept for the code it interrupted. A full
// pipe already holds a request, so a failed write loses nothing.
void onSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(endPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

void WatchEndRequests(std::function<void()> onEnd, std::function<void()> onCommit) {
    auto* app = qGuiApp;
    if (!app || endPipe[0] >= 0 || ::pipe2(endPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(endPipe[0], QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, [onEnd = std::move(onEnd)] {
        char buf[64];
        while (::read(endPipe[0], buf, sizeof buf) > 0) {
        }
        onEnd();
    });
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);

#ifndef QT_NO_SESSIONMANAGER
    QObject::connect(app, &QGuiApplication::commitDataRequest, app, [onCommit](QSessionManager&) { onCommit(); });
#endif
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, onCommit);
}

} // namespace tf
