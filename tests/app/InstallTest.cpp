// The program as `cmake --install` puts it into a prefix of the test's own: the desktop's entry,
// icon and metainfo are there and pass the desktop's own validators, and the installed program
// starts on an X display of the test's own (Xvfb, the xcb platform) and draws its window on the
// linen texture of the data installed beside it. Where Xvfb is missing, the start is skipped.

#include "tests/TempDir.h"
#include "tests/XvfbServer.h"

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace tf::test;

namespace {

// Generous, for a build with sanitizers on a busy machine.
constexpr auto InstallTimeout = std::chrono::seconds(180), ToolTimeout = std::chrono::seconds(60);
constexpr double MapTimeoutMs = 30000;
constexpr auto DrawTimeout = std::chrono::seconds(20);

struct Ran {
    int Status = -1; // the exit code; -1 when it did not end in time or could not start
    std::string Output;
};

// Runs `argv` (found on the PATH) to its end, for at most `timeout`, with its output in `log`.
Ran run(const std::vector<std::string>& argv, const fs::path& log, std::chrono::seconds timeout) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        RedirectOutput(log.string());
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    Ran r;
    const auto end = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    bool reaped = false;
    while (pid > 0 && !reaped && std::chrono::steady_clock::now() < end) {
        reaped = ::waitpid(pid, &status, WNOHANG) == pid;
        if (reaped)
            r.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // A child ended by a signal is reaped already: its number may belong to another process now.
    if (pid > 0 && !reaped && !Exited(pid)) Stop(pid);
    r.Output = ReadAll(log);
    return r;
}

// Keeps the build's list of the files it installed, which belongs to the user's own installation
// (its removal reads it), as it was before the test's.
struct KeptManifest {
    fs::path file = fs::path(TF_BUILD_DIR) / "install_manifest.txt";
    bool had = fs::exists(file);
    std::string bytes = ReadAll(file);
    ~KeptManifest() {
        std::error_code ec;
        if (!had) {
            fs::remove(file, ec);
            return;
        }
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
};

// The width and height a PNG file's header gives, 0 for anything else.
std::pair<uint32_t, uint32_t> pngSize(const fs::path& file) {
    const std::string b = ReadAll(file);
    if (b.size() < 24 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || b.compare(12, 4, "IHDR") != 0) return {0, 0};
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(b[at + i]);
        return v;
    };
    return {be32(16), be32(20)};
}

// The mean red minus the mean blue of the window's top rows, where only its background shows:
// some 35 on the linen texture, 0 on a plain grey window.
double warmthOfTop(xcb_connection_t* c, xcb_window_t window) {
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    const uint16_t width = g ? g->width : 0;
    std::free(g);
    if (width == 0) return 0;
    constexpr uint16_t Rows = 4;
    xcb_get_image_reply_t* img =
        xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, width, Rows, ~0u), nullptr);
    double warmth = 0;
    // 24-bit depth: four bytes a pixel, blue first.
    if (img && xcb_get_image_data_length(img) >= int(width) * Rows * 4) {
        const uint8_t* px = xcb_get_image_data(img);
        for (int i = 0; i < width * Rows; ++i) warmth += double(px[4 * i + 2]) - double(px[4 * i]);
        warmth /= width * Rows;
    }
    std::free(img);
    return warmth;
}

} // namespace

TEST(Installed, TheDesktopFindsTheProgramAndTheProgramItsData) {
    TempDir temp, home;
    // A blank in the path, which the entry must quote.
    const fs::path prefix = temp / "Tessoraine Floss";
    Ran install;
    {
        const KeptManifest kept;
        install = run({TF_CMAKE, "--install", TF_BUILD_DIR, "--prefix", prefix.string()}, home / "install.log",
                      InstallTimeout);
    }
    ASSERT_EQ(install.Status, 0) << install.Output;

    const fs::path share = prefix / "share";
    const fs::path entry = share / "applications" / (TF_APP_ID ".desktop");
    const fs::path metainfo = share / "metainfo" / (TF_APP_ID ".metainfo.xml");
    const fs::path program = prefix / "bin/tessoraine-floss";
    for (const fs::path& file : {entry, metainfo, program, share / "tessoraine-floss/Languages/English.lng",
                                 prefix / "lib/tessoraine-floss/libtf-sound.so"})
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
    for (uint32_t size : {16u, 22u, 24u, 32u, 48u, 64u, 128u, 256u}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        EXPECT_EQ(pngSize(share / "icons/hicolor" / folder / "apps" / (TF_APP_ID ".png")), std::pair(size, size))
            << folder;
    }
    // The entry starts the installed program by its path, and shows the installed icon.
    const std::string text = ReadAll(entry);
    EXPECT_NE(text.find("\nExec=\"" + program.string() + "\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nIcon=" TF_APP_ID "\n"), std::string::npos) << text;

    const Ran entryCheck = run({"desktop-file-validate", entry.string()}, home / "entry.log", ToolTimeout);
    EXPECT_EQ(entryCheck.Status, 0) << "desktop-file-validate (scripts/deps installs it): " << entryCheck.Output;
    const Ran metainfoCheck =
        run({"appstreamcli", "validate", "--no-net", metainfo.string()}, home / "metainfo.log", ToolTimeout);
    EXPECT_EQ(metainfoCheck.Status, 0) << "appstreamcli (scripts/deps installs it): " << metainfoCheck.Output;

    XvfbServer xvfb;
    if (xvfb.display.empty()) GTEST_SKIP() << "no Xvfb";
    RootWatch watch(xvfb.display);
    ASSERT_TRUE(watch.Ok()) << "no connection to Xvfb";
    const std::string h = home.path().string();
    const pid_t pid = StartProgram(program.string(),
                                   {"DISPLAY=" + xvfb.display, "QT_QPA_PLATFORM=xcb", "HOME=" + h,
                                    "XDG_DATA_HOME=" + h + "/data", "XDG_CONFIG_HOME=" + h + "/config",
                                    // The X libraries keep some memory to the end of the process.
                                    "ASAN_OPTIONS=detect_leaks=0"},
                                   {"WAYLAND_DISPLAY", "QT_QPA_PLATFORMTHEME", "QT_SCALE_FACTOR"}, h + "/program.log");
    ASSERT_GT(pid, 0);
    const xcb_window_t window = watch.WaitForMap(pid, MapTimeoutMs);
    double warmth = 0;
    for (auto end = std::chrono::steady_clock::now() + DrawTimeout;
         window != XCB_NONE && warmth < 15 && std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(std::chrono::milliseconds(200)))
        warmth = warmthOfTop(watch.Connection(), window);
    Stop(pid);
    ASSERT_NE(window, XCB_NONE) << "no window; it printed:\n" << ReadAll(h + "/program.log");
    EXPECT_GE(warmth, 15) << "the window is not drawn on the installed linen texture";
}
