// Tessoraine Floss: the program starts by loading its main window, whose start-up does the rest;
// unloading the main window ends it.

#include "foundation/Folders.h"
#include "foundation/Options.h"
#include "mainwin/Main.h"
#include "mainwin/StartUp.h"
#include "platform/Desktop.h"
#include "platform/EndRequests.h"
#include "platform/SoundPlayer.h"
#include "platform/ui/Surface.h"
#include "platform/ui/Theme.h"

#include <QApplication>

#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
    // Until the QApplication exists, only plain C and C++ work may run on other threads: Qt takes
    // the first thread that calls it for the program's main thread, and a QApplication made on any
    // other then never wakes for the display's events.
    tf::PrepareFonts();
    // The main window's pictures at its usual size: the window's own and the two lists' swatches.
    tf::ReserveImageMemory(size_t(2) << 20);
    const std::jthread pages(tf::FaultInImageMemory);
    QApplication app(argc, argv);
    // The installed desktop entry's name: Wayland compositors find the program's menu entry and icon
    // by it.
    QGuiApplication::setDesktopFileName(QStringLiteral(TF_APP_ID));
    tf::InitPlatform();
    tf::PrepareSoundAtFirstPress();
    tf::PrepareTexture(tf::TexturesOf(tf::FindPrgDir()) / tf::DefaultBckImage);
    const std::vector<std::string> args(argv + 1, argv + argc);
    tf::Main main(tf::JoinCmdLine(args));
    tf::WatchEndRequests([&main] { main.EndRun(); }, [&main] { main.KeepRunData(); });
    main.Show();
    return app.exec();
}
