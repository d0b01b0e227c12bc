// The one main of the GUI tests: a QApplication on the offscreen platform, set up as the program
// sets itself up, then every test.

#include "platform/Desktop.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Whatever the desktop, the tests draw offscreen; a test that runs itself again on a real X
    // display asks for its platform with TF_TEST_QPA.
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsSet("TF_TEST_QPA") ? qgetenv("TF_TEST_QPA") : "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    tf::PrepareFonts();
    QApplication app(argc, argv);
    tf::InitPlatform();
    return RUN_ALL_TESTS();
}
