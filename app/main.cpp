// Tessoraine Floss: the program starts by loading its main window, whose start-up does the rest;
// unloading the main window ends it.

#include "foundation/Folders.h"
#include "foundation/Options.h"
#include "mainwin/Main.h"
#include "mainwin/StartUp.h"
#include "platform/Desktop.h"
#include "platform/SoundPlayer.h"
#include "platform/ui/Theme.h"

#include <QApplication>

#include <string>
#include <vector>

int main(int argc, char** argv) {
    tf::PrepareFonts();
    QApplication app(argc, argv);
    tf::InitPlatform();
    tf::PrepareSoundAtFirstPress();
    tf::PrepareTexture(tf::TexturesOf(tf::FindPrgDir()) / tf::DefaultBckImage);
    const std::vector<std::string> args(argv + 1, argv + argc);
    tf::Main main(tf::JoinCmdLine(args));
    main.Show();
    return app.exec();
}
