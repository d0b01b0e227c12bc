// On a real X display (Xvfb without a window manager, the xcb platform) the palette drop-down of
// the main window draws its rows. The test runs itself again under xvfb-run; it is skipped where
// Xvfb is missing.

#include "mainwin/Main.h"

#include "tests/GuiTest.h"
#include "tests/TempDir.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <map>

using namespace tf;
using tf::test::WaitUntil;

namespace {

// The part run on the X display: opens "Convert from" and reads the screen where its list lies.
void checkDropDownOnTheDisplay() {
    Main main;
    main.Show();
    ASSERT_TRUE(WaitUntil([&] { return main.cD0Frm.ListCount() > 1 && main.cD0Frm.ListIndex() >= 0; }, 20000));
    auto* combo = static_cast<QComboBox*>(main.cD0Frm.widget());
    combo->showPopup();
    QWidget* popup = combo->view()->window();
    ASSERT_TRUE(WaitUntil([&] { return popup->isVisible(); }, 5000));
    QTest::qWait(500);
    const QRect r = popup->geometry();
    // What the X server shows there: one read of the screen (the root window).
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
    ASSERT_FALSE(shot.isNull());
    std::map<QRgb, int> colours;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) ++colours[shot.pixel(x, y) & 0xFFFFFF];
    int most = 0;
    for (const auto& [c, n] : colours) most = std::max(most, n);
    const int all = shot.width() * shot.height();
    EXPECT_GE(colours.size(), 3u) << "the rows' text, the selected row and the background";
    EXPECT_LT(most, all * 95 / 100) << "not one colour";
    const int rows = combo->count();
    EXPECT_GT(r.height(), rows > 1 ? 20 : 0);
    combo->hidePopup();
}

} // namespace

TEST(DropDownOnX11, ThePaletteDropDownDrawsItsRows) {
    if (qEnvironmentVariableIsSet("TF_XCB_CHILD")) {
        checkDropDownOnTheDisplay();
        return;
    }
    const QString xvfbRun = QStandardPaths::findExecutable("xvfb-run");
    if (xvfbRun.isEmpty() || QStandardPaths::findExecutable("Xvfb").isEmpty() ||
        QStandardPaths::findExecutable("xauth").isEmpty())
        GTEST_SKIP() << "no Xvfb";
    test::TempDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TF_XCB_CHILD", "1");
    env.insert("TF_TEST_QPA", "xcb");
    env.insert("HOME", QString::fromStdString(home.path().string()));
    env.insert("XDG_DATA_HOME", QString::fromStdString((home / "data").string()));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((home / "config").string()));
    // The X and D-Bus libraries keep some memory to the end of the process.
    env.insert("ASAN_OPTIONS",
               env.value("ASAN_OPTIONS") + (env.contains("ASAN_OPTIONS") ? ":" : "") + "detect_leaks=0");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(xvfbRun, {"-a", "-s", "-screen 0 1280x1024x24", QCoreApplication::applicationFilePath(),
                          "--gtest_filter=DropDownOnX11.ThePaletteDropDownDrawsItsRows"});
    ASSERT_TRUE(child.waitForStarted(10000));
    if (!child.waitForFinished(120000)) child.kill();
    const QString out = QString::fromLocal8Bit(child.readAll());
    if (!out.contains("[ RUN      ] DropDownOnX11")) GTEST_SKIP() << "Xvfb did not start: " << out.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
}
