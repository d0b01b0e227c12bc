// The desktop's opener as the program starts it: xdg-open from the PATH, its answer awaited.

#include "platform/Opener.h"
#include "tests/GuiTest.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace tf;

namespace {

class OpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* path = std::getenv("PATH");
        m_oldPath = path ? path : "";
        setenv("PATH", (dir / "bin").c_str(), 1);
        std::filesystem::create_directories(dir / "bin");
    }
    void TearDown() override {
        setenv("PATH", m_oldPath.c_str(), 1);
        OpenerWaitMs = 2000;
    }
    // An xdg-open that notes its arguments beside itself and then runs `then`.
    void opener(const std::string& then) {
        const std::filesystem::path file = dir.write("bin/xdg-open", "#!/bin/sh\n"
                                                                     "printf '%s|' \"$@\" > \"${0%/*}/args\"\n" +
                                                                         then + "\n");
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    }
    std::string args() const {
        std::ifstream in(dir / "bin/args");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    test::TempDir dir;
    std::string m_oldPath;
};

} // namespace

TEST_F(OpenerTest, TheOpenersFailureIsTheResult) {
    const QUrl page = QUrl::fromLocalFile("/tmp/a page; $(touch x).htm");
    struct Case {
        const char* what;
        std::string then; // "" no opener at all
        bool opened;
    } cases[] = {
        {"no xdg-open, no browser", "", false},
        {"xdg-open finds no browser", "exit 3", false},
        {"xdg-open ends killed", "kill -9 $$", false},
        {"xdg-open hands it over", "exit 0", true},
        // A browser that xdg-open runs in the foreground keeps it running: it was opened.
        {"xdg-open still runs", "exec /bin/sleep 5", true},
    };
    OpenerWaitMs = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir / "bin/xdg-open");
        std::filesystem::remove(dir / "bin/args");
        if (!c.then.empty()) opener(c.then);
        EXPECT_EQ(OpenUrl(page), c.opened);
        // The address is its one argument, as it stands: no shell reads it.
        if (!c.then.empty()) {
            EXPECT_EQ(args(), page.toEncoded().toStdString() + "|");
        }
    }
}
