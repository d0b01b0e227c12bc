// The built program, started again and again on an X display of its own (Xvfb without a window
// manager, the xcb platform), with a fresh home each time: every start opens a window that answers
// clicks on "+" from the moment it maps (its menu opens, once the window is filled), prints no
// warning of Qt's about its main thread, and ends at Quit,
// with no session bus, with a bus address that names none, and with a running bus. A fault that
// shows in one start of five is missed by 40 starts about once in ten thousand runs. Skipped where
// Xvfb is missing; TF_START_PROGRAM names another build of the program to start instead. Under a
// window manager (openbox) the pointer the program moves to Quit lands on it.

#include "tests/XvfbServer.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace tf::test;

namespace {

constexpr int Starts = 40;
// Generous, for a build with sanitizers on a busy machine: a start that fails does not answer at all.
constexpr double MapTimeoutMs = 30000, AnswerTimeoutMs = 20000, QuitTimeoutMs = 20000;
// A click on "+" that opens no menu within this time is made again.
constexpr double RetryMs = 1000;

// The environment of a start of the program on `display` in the throw-away home `home`: its own
// data, configuration and runtime folders (the runtime folder made here, private).
std::vector<std::string> programEnv(const std::string& display, const fs::path& home) {
    const fs::path runtime = home / "runtime";
    fs::create_directories(runtime);
    ::chmod(runtime.c_str(), 0700);
    return {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb", "HOME=" + home.string(),
            "XDG_DATA_HOME=" + (home / "data").string(), "XDG_CONFIG_HOME=" + (home / "config").string(),
            "XDG_RUNTIME_DIR=" + runtime.string(),
            // The X and D-Bus libraries keep some memory to the end.
            "ASAN_OPTIONS=detect_leaks=0"};
}
constexpr uint8_t LeftButton = 1;
constexpr xcb_keysym_t EscapeSym = 0xff1b;

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A folder of its own, removed at the end.
struct TempFolder {
    fs::path path;
    TempFolder() {
        std::string name = (fs::temp_directory_path() / "tf-start-XXXXXX").string();
        if (::mkdtemp(name.data())) path = name;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// A session bus of the test's own, when dbus-daemon is installed.
struct SessionBus {
    TempFolder folder;
    pid_t pid = -1;
    std::string address;

    SessionBus() {
        const fs::path socket = folder.path / "bus";
        pid = ::fork();
        if (pid == 0) {
            RedirectOutput();
            const std::string listen = "--address=unix:path=" + socket.string();
            ::execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile", listen.c_str(),
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        for (int i = 0; pid > 0 && i < 500 && !Exited(pid); ++i) {
            std::error_code ec;
            if (fs::exists(socket, ec)) {
                address = "unix:path=" + socket.string();
                return;
            }
            ::usleep(10000);
        }
    }
    ~SessionBus() {
        if (pid > 0) Stop(pid);
    }
};

class Desktop {
public:
    explicit Desktop(const std::string& display) : m_display(display), m_watch(display) {
        if (!m_watch.Ok()) return;
        m_tipType = m_watch.Atom("_NET_WM_WINDOW_TYPE_TOOLTIP");
        m_typeAtom = m_watch.Atom("_NET_WM_WINDOW_TYPE");
        m_escape = keycodeOf(EscapeSym);
    }
    bool Ok() const { return m_watch.Ok() && m_escape != 0; }

    // One start with `bus` as the session bus address (none when empty); the fault seen, or nothing.
    std::optional<std::string> Start(const std::string& bus) {
        TempFolder home;
        const fs::path log = home.path / "output.txt";
        std::vector<std::string> env = programEnv(m_display, home.path);
        if (!bus.empty()) env.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus);
        // Another build of the program may be named, to compare one with the other.
        const char* other = std::getenv("TF_START_PROGRAM");
        moveTo(0, 0);
        m_watch.Drain();
        const pid_t pid = StartProgram(other && *other ? other : TF_PROGRAM, env,
                                       {"WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"}, log.string());
        if (pid < 0) return "no fork";
        std::optional<std::string> fault = answer(pid);
        if (!fault && !endsWithin(pid, QuitTimeoutMs)) fault = "it went on after Quit";
        if (fault) Stop(pid);
        const std::string output = readFile(log);
        if (output.find("not created in the main() thread") != std::string::npos)
            fault = fault.value_or("") + "; Qt warned that the application was not created in the main thread";
        if (fault && !output.empty()) *fault += "; it printed:\n" + output.substr(0, 2000);
        return fault;
    }

    // One start under the window manager already running: once the program has moved the pointer
    // (to Quit, as its window activates), a click where the pointer is ends it. The fault seen, or
    // nothing.
    std::optional<std::string> QuitWhereThePointerWent() {
        TempFolder home;
        const std::vector<std::string> env = programEnv(m_display, home.path);
        moveTo(0, 0);
        const pid_t pid = StartProgram(TF_PROGRAM, env, {"WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"});
        if (pid < 0) return "no fork";
        bool moved = false;
        for (double waited = 0; !moved && waited < MapTimeoutMs && !Exited(pid); waited += 50) {
            ::usleep(50000);
            xcb_query_pointer_reply_t* p = xcb_query_pointer_reply(c(), xcb_query_pointer(c(), m_watch.root), nullptr);
            moved = p && (p->root_x != 0 || p->root_y != 0);
            std::free(p);
        }
        std::optional<std::string> fault;
        if (!moved) fault = "the pointer never moved";
        // Quit does not begin while the window is still being filled: the click is made again each
        // second, where the pointer is.
        bool ended = false;
        for (double waited = 0; moved && !ended && waited < QuitTimeoutMs; waited += RetryMs) {
            xcb_test_fake_input(c(), XCB_BUTTON_PRESS, LeftButton, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
            xcb_test_fake_input(c(), XCB_BUTTON_RELEASE, LeftButton, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
            xcb_flush(c());
            ended = endsWithin(pid, RetryMs);
        }
        if (moved && !ended) fault = "no click where the pointer went quit";
        if (fault) Stop(pid);
        return fault;
    }

    // True once a window manager runs on the display (it has set _NET_SUPPORTING_WM_CHECK on the
    // root window), waiting up to `ms` for it.
    bool WaitForWindowManager(double ms) {
        const xcb_atom_t check = m_watch.Atom("_NET_SUPPORTING_WM_CHECK");
        for (double waited = 0; waited < ms; waited += 50) {
            xcb_get_property_reply_t* r = xcb_get_property_reply(
                c(), xcb_get_property(c(), 0, m_watch.root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
            const bool set = r && xcb_get_property_value_length(r) == 4;
            std::free(r);
            if (set) return true;
            ::usleep(50000);
        }
        return false;
    }

private:
    // Clicks "+" as soon as the window maps, while the program may still be filling it, and again
    // each second until its menu opens; closes the menu with Esc and clicks Quit.
    std::optional<std::string> answer(pid_t pid) {
        const xcb_window_t window = m_watch.WaitForMap(pid, MapTimeoutMs);
        if (window == XCB_NONE) return "no window";
        bool menu = false;
        for (double waited = 0; !menu && waited < AnswerTimeoutMs; waited += RetryMs) {
            click(window, bottomRow(window, false));
            menu = waitForMenu(pid, RetryMs) != XCB_NONE;
            // Once the wait has reaped it, the program is no longer its child to wait for.
            if (!menu && ::kill(pid, 0) != 0) return "it ended before its \"+\" menu opened";
        }
        if (!menu) return "no \"+\" menu at a click";
        press(m_escape);
        click(window, bottomRow(window, true));
        return std::nullopt;
    }

    // The middle of "+" (at the left) or of Quit (at the right) on the window's bottom row: both
    // 345 twips (23 pixels) high with their tops 465 twips above the bottom, "+" 375 twips wide and
    // Quit 900, each a margin of a 64th of the window's larger side in from its edge.
    xcb_point_t bottomRow(xcb_window_t window, bool quit) {
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c(), xcb_get_geometry(c(), window), nullptr);
        const int width = g ? g->width : 0, height = g ? g->height : 0;
        std::free(g);
        const int margin = (std::max(width, height) + 32) / 64;
        return {int16_t(quit ? width - margin - 30 : margin + 12), int16_t(height - 20)};
    }

    // The next menu of `pid` to map within `ms`, or XCB_NONE.
    xcb_window_t waitForMenu(pid_t pid, double ms) {
        xcb_window_t menu = XCB_NONE;
        while ((menu = m_watch.WaitForMap(pid, ms, true)) != XCB_NONE && !isMenu(menu)) {
        }
        return menu;
    }

    bool endsWithin(pid_t pid, double ms) {
        for (double waited = 0; waited < ms; waited += 20) {
            if (Exited(pid)) return true;
            ::usleep(20000);
        }
        return false;
    }

    // Tooltips too bypass the window manager; the program's menus say they are normal windows.
    bool isMenu(xcb_window_t window) {
        xcb_get_property_reply_t* r =
            xcb_get_property_reply(c(), xcb_get_property(c(), 0, window, m_typeAtom, XCB_ATOM_ATOM, 0, 8), nullptr);
        bool tip = false;
        if (r) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
            for (int i = 0, n = xcb_get_property_value_length(r) / 4; i < n; ++i) tip = tip || atoms[i] == m_tipType;
        }
        std::free(r);
        return !tip;
    }

    // A press and release of the left button at `at` in `window`, as a user's, through the server.
    void click(xcb_window_t window, xcb_point_t at) {
        xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
            c(), xcb_translate_coordinates(c(), window, m_watch.root, at.x, at.y), nullptr);
        if (!t) return;
        // The program moves the pointer to Quit when its window activates: the move and the click go
        // in one grab of the server, so that the program's move cannot come between them and turn a
        // click on "+" into one on Quit.
        xcb_grab_server(c());
        xcb_test_fake_input(c(), XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_watch.root, t->dst_x, t->dst_y, 0);
        xcb_test_fake_input(c(), XCB_BUTTON_PRESS, LeftButton, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c(), XCB_BUTTON_RELEASE, LeftButton, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_ungrab_server(c());
        xcb_flush(c());
        std::free(t);
        ::usleep(50000);
    }

    void moveTo(int16_t rootX, int16_t rootY) {
        xcb_test_fake_input(c(), XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_watch.root, rootX, rootY, 0);
        xcb_flush(c());
        ::usleep(50000);
    }

    void press(xcb_keycode_t key) {
        xcb_test_fake_input(c(), XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c(), XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(c());
        ::usleep(200000);
    }

    xcb_keycode_t keycodeOf(xcb_keysym_t sym) {
        const xcb_setup_t* setup = xcb_get_setup(c());
        const uint8_t first = setup->min_keycode, count = uint8_t(setup->max_keycode - first + 1);
        xcb_get_keyboard_mapping_reply_t* r =
            xcb_get_keyboard_mapping_reply(c(), xcb_get_keyboard_mapping(c(), first, count), nullptr);
        xcb_keycode_t found = 0;
        if (r) {
            const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r);
            for (int i = 0, n = xcb_get_keyboard_mapping_keysyms_length(r); i < n && !found; ++i)
                if (syms[i] == sym) found = xcb_keycode_t(first + i / r->keysyms_per_keycode);
        }
        std::free(r);
        return found;
    }

    xcb_connection_t* c() const { return m_watch.Connection(); }

    std::string m_display;
    RootWatch m_watch;
    xcb_atom_t m_tipType = XCB_NONE, m_typeAtom = XCB_NONE;
    xcb_keycode_t m_escape = 0;
};

} // namespace

TEST(StartUpOnX11, EveryStartAnswersAClickAndEndsAtQuit) {
    XvfbServer xvfb;
    if (xvfb.display.empty()) GTEST_SKIP() << "no Xvfb";
    Desktop desktop(xvfb.display);
    ASSERT_TRUE(desktop.Ok()) << "no connection to Xvfb, or no Escape key";
    SessionBus running;
    TempFolder nowhere;
    const std::vector<std::string> buses = {"", "unix:path=" + (nowhere.path / "no-bus-here").string(),
                                            running.address};
    std::vector<std::string> faults;
    for (int i = 0; i < Starts; ++i) {
        const std::string& bus = buses[size_t(i) % buses.size()];
        if (const std::optional<std::string> fault = desktop.Start(bus))
            faults.push_back("start " + std::to_string(i + 1) + " (bus \"" + bus + "\"): " + *fault);
    }
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " of " << Starts << " starts failed:\n" << all;
}

TEST(StartUpOnX11, SigtermRunsTheQuitSequenceAtAnyMomentOfTheRun) {
    XvfbServer xvfb;
    if (xvfb.display.empty()) GTEST_SKIP() << "no Xvfb";
    RootWatch watch(xvfb.display);
    ASSERT_TRUE(watch.Ok());
    // From the moment the window maps (the first activation may still be filling it) to a run at rest.
    for (const int delayMs : {0, 300, 1500, 0, 300, 1500}) {
        SCOPED_TRACE("SIGTERM " + std::to_string(delayMs) + " ms after the window mapped");
        TempFolder home;
        const fs::path runtime = home.path / "runtime", data = home.path / "data" / "TessoraineFloss";
        fs::create_directories(data);
        std::ofstream(data / "TessoraineFloss.cfg", std::ios::binary) << "FontSize=2\r\n";
        const std::vector<std::string> env = programEnv(xvfb.display, home.path);
        watch.Drain();
        const pid_t pid = StartProgram(TF_PROGRAM, env, {"WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"});
        ASSERT_GT(pid, 0);
        if (watch.WaitForMap(pid, MapTimeoutMs) == XCB_NONE) {
            Stop(pid);
            FAIL() << "no window";
        }
        ::usleep(useconds_t(delayMs) * 1000);
        ::kill(pid, SIGTERM);
        int status = -1;
        for (double waited = 0; waited < QuitTimeoutMs && ::waitpid(pid, &status, WNOHANG) != pid; waited += 20)
            ::usleep(20000);
        if (status == -1) {
            Stop(pid);
            FAIL() << "it went on after SIGTERM";
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        // The options file as the quit sequence writes it: whole, with what it read kept.
        const std::string cfg = readFile(data / "TessoraineFloss.cfg");
        EXPECT_EQ(std::count(cfg.begin(), cfg.end(), '\n'), 42) << cfg;
        EXPECT_NE(cfg.find("FontSize=2\r\n"), std::string::npos);
        // The run's own work folder went with it.
        std::error_code ec;
        const fs::path work = runtime / "TessoraineFloss";
        EXPECT_TRUE(!fs::exists(work, ec) || fs::is_empty(work, ec));
    }
}

// A window manager that draws a title bar places the window lower than the program asked: the
// pointer still goes to the middle of Quit. Skipped where openbox is missing.
TEST(StartUpOnX11, UnderAWindowManagerThePointerGoesToQuit) {
    XvfbServer xvfb;
    if (xvfb.display.empty()) GTEST_SKIP() << "no Xvfb";
    Desktop desktop(xvfb.display);
    ASSERT_TRUE(desktop.Ok()) << "no connection to Xvfb, or no Escape key";
    const pid_t wm = StartProgram("/usr/bin/openbox", {"DISPLAY=" + xvfb.display}, {"WAYLAND_DISPLAY"});
    if (wm < 0 || !desktop.WaitForWindowManager(10000)) {
        if (wm > 0) Stop(wm);
        GTEST_SKIP() << "no openbox";
    }
    for (int i = 0; i < 2; ++i) {
        const std::optional<std::string> fault = desktop.QuitWhereThePointerWent();
        EXPECT_FALSE(fault) << "start " << i + 1 << ": " << fault.value_or("");
    }
    Stop(wm);
}
