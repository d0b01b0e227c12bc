#pragma once
// Runs one test of this test program again on an X display of its own: xvfb-run starts Xvfb (no
// window manager) and the program with the xcb platform, a fresh home and TF_XCB_CHILD set, so that
// the test knows it is the child and does its work there.

#include "tests/TempDir.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace tf::test {

// True in the child, which then does the test's work on the display.
inline bool IsXvfbChild() {
    return qEnvironmentVariableIsSet("TF_XCB_CHILD");
}

// Runs the test `name` ("Suite.Test") in the child and checks that it passed; skips the test when
// Xvfb is missing or does not start.
inline void RunInXvfbChild(const QString& name) {
    const QString xvfbRun = QStandardPaths::findExecutable("xvfb-run");
    if (xvfbRun.isEmpty() || QStandardPaths::findExecutable("Xvfb").isEmpty() ||
        QStandardPaths::findExecutable("xauth").isEmpty())
        GTEST_SKIP() << "no Xvfb";
    TempDir home;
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
                          "--gtest_filter=" + name});
    ASSERT_TRUE(child.waitForStarted(10000));
    if (!child.waitForFinished(120000)) child.kill();
    const QString out = QString::fromLocal8Bit(child.readAll());
    if (!out.contains("[ RUN      ] " + name)) GTEST_SKIP() << "Xvfb did not start: " << out.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
}

} // namespace tf::test
