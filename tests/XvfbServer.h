#pragma once
// An X server of the caller's own for programs started by fork and exec: Xvfb on the first free
// display, without a window manager, a watch of the windows mapped on it, and the small process
// helpers that go with such starts. Plain C++, POSIX and xcb, so that a test or a benchmark can
// start the built program on it without Qt.

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tf::test {

// True once the child has ended (and is reaped).
inline bool Exited(pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == pid;
}

// Ends a child: politely first, then for good.
inline void Stop(pid_t pid) {
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (Exited(pid)) return;
        ::usleep(10000);
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

// Sends the calling (child) process's output to `file`, or nowhere when it is empty.
inline void RedirectOutput(const std::string& file = {}) {
    const int fd =
        file.empty() ? ::open("/dev/null", O_WRONLY) : ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, STDOUT_FILENO);
    ::dup2(fd, STDERR_FILENO);
}

// Starts `exe` without arguments in the caller's environment, in which each of `env` ("NAME=value")
// replaces or adds its variable and the variables named in `unset` are left out. Its output goes
// to `output`, or nowhere when that is empty. The child's pid, -1 when it cannot be started.
inline pid_t StartProgram(const std::string& exe, std::vector<std::string> env,
                          const std::vector<std::string>& unset = {}, const std::string& output = {}) {
    const size_t own = env.size();
    for (char** e = environ; *e; ++e) {
        const std::string_view v(*e);
        bool dropped = false;
        for (const std::string& name : unset) dropped = dropped || v.starts_with(name + "=");
        for (size_t i = 0; i < own; ++i) dropped = dropped || v.starts_with(env[i].substr(0, env[i].find('=') + 1));
        if (!dropped) env.emplace_back(v);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(exe.c_str()), nullptr};
    const pid_t pid = ::fork();
    if (pid == 0) {
        RedirectOutput(output);
        ::execve(exe.c_str(), argv, envp.data());
        ::_exit(127);
    }
    return pid;
}

// Xvfb of 1280 x 1024 pixels; `display` (":N") is empty when Xvfb is missing or does not start.
struct XvfbServer {
    pid_t pid = -1;
    std::string display;

    XvfbServer() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            RedirectOutput();
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                     "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char ch = 0;
        while (pid > 0 && ::poll(&p, 1, 10000) > 0 && ::read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
        ::close(fds[0]);
        if (!number.empty()) display = ":" + number;
    }
    ~XvfbServer() {
        if (pid > 0) Stop(pid);
    }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;
};

// A connection to the display that sees every top-level window mapped or unmapped on it (the root
// window's substructure events, selected before any start).
class RootWatch {
public:
    explicit RootWatch(const std::string& display) {
        m_c = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(m_c)) return;
        root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, root, XCB_CW_EVENT_MASK, &mask);
        m_pidAtom = Atom("_NET_WM_PID");
        m_ok = m_pidAtom != XCB_NONE;
    }
    ~RootWatch() { xcb_disconnect(m_c); }
    RootWatch(const RootWatch&) = delete;
    RootWatch& operator=(const RootWatch&) = delete;

    bool Ok() const { return m_ok; }
    xcb_connection_t* Connection() const { return m_c; }

    xcb_atom_t Atom(const char* name) {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t atom = r ? r->atom : XCB_NONE;
        std::free(r);
        return atom;
    }

    // The process that says it owns `window` (its _NET_WM_PID), 0 when it says nothing.
    pid_t OwnerOf(xcb_window_t window) {
        xcb_get_property_reply_t* r =
            xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        pid_t pid = 0;
        if (r && xcb_get_property_value_length(r) == 4) pid = *static_cast<uint32_t*>(xcb_get_property_value(r));
        std::free(r);
        return pid;
    }

    // The first window of `pid` mapped from now on, a plain one or (with `popup`) one that bypasses
    // the window manager, such as a menu; XCB_NONE when the process ends or `timeoutMs` passes first.
    xcb_window_t WaitForMap(pid_t pid, double timeoutMs, bool popup = false) {
        const auto t0 = std::chrono::steady_clock::now();
        const int fd = xcb_get_file_descriptor(m_c);
        while (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() < timeoutMs) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(m_c)) {
                xcb_window_t found = XCB_NONE;
                if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                    const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(e);
                    if (bool(map->override_redirect) == popup && OwnerOf(map->window) == pid) found = map->window;
                }
                std::free(e);
                if (found != XCB_NONE) return found;
            }
            if (xcb_connection_has_error(m_c) || Exited(pid)) return XCB_NONE;
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, 100);
        }
        return XCB_NONE;
    }

    // Forgets the events so far (of earlier starts, say).
    void Drain() {
        while (xcb_generic_event_t* e = xcb_poll_for_event(m_c)) std::free(e);
    }

    xcb_window_t root = XCB_NONE;

private:
    xcb_connection_t* m_c = nullptr;
    xcb_atom_t m_pidAtom = XCB_NONE;
    bool m_ok = false;
};

} // namespace tf::test
