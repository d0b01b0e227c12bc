#include "platform/Opener.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <vector>

namespace tf {

namespace {

// Openers still running when OpenUrl returned: they are never stopped (the program they started
// may be the browser itself) and are deleted once they end. The list outlives the program's end.
std::vector<QProcess*>& runningOpeners() {
    static auto* running = new std::vector<QProcess*>;
    return *running;
}

void forget(QProcess* process) {
    std::vector<QProcess*>& running = runningOpeners();
    std::erase(running, process);
    process->deleteLater();
}

} // namespace

bool OpenUrl(const QUrl& url) {
    if (OpenUrlHook) return OpenUrlHook(url);
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) return QDesktopServices::openUrl(url);

    auto* process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    QEventLoop loop;
    QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(OpenerWaitMs, &loop, &QEventLoop::quit);
    // One argument, never read by a shell: the address cannot add options of its own.
    process->start(opener, {QString::fromLatin1(url.toEncoded())});
    if (process->state() != QProcess::NotRunning) loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (process->state() == QProcess::NotRunning) {
        const bool ok = process->error() == QProcess::UnknownError && process->exitStatus() == QProcess::NormalExit &&
                        process->exitCode() == 0;
        delete process;
        return ok;
    }
    runningOpeners().push_back(process);
    QObject::connect(process, &QProcess::finished, process, [process] { forget(process); });
    return true;
}

} // namespace tf
