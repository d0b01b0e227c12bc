// The one main of the GUI tests: a QApplication on the offscreen platform, set up as the program
// sets itself up, then every test.

#include "platform/Desktop.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Whatever the desktop, the tests draw offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    tf::InitPlatform();
    return RUN_ALL_TESTS();
}
