#pragma once
// Files that are not what their names promise, for the tests of the readers: a sparse file far
// larger than any of the program's formats holds, and a FIFO, whose opening for reading waits for a
// writer unless the reader asks not to wait.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tf::test {

// A file of `size` bytes that begins with `head` and takes no room on disk beyond it.
inline bool SparseFile(const std::filesystem::path& path, off_t size, std::string_view head = {}) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool ok = ::write(fd, head.data(), head.size()) == ssize_t(head.size()) && ::ftruncate(fd, size) == 0;
    ::close(fd);
    return ok;
}

inline bool Fifo(const std::filesystem::path& path) {
    return ::mkfifo(path.c_str(), 0644) == 0;
}

// True when `read`, run on this thread, returns within `seconds`. A reader still waiting for a
// writer then is released by one that opens the FIFO and closes it again, so that the test fails
// rather than hangs.
inline bool ReturnsWithin(const std::filesystem::path& fifo, const std::function<void()>& read, int seconds = 5) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + std::chrono::seconds(seconds);
    std::atomic<bool> done = false;
    std::thread watchdog([&] {
        while (!done) {
            if (Clock::now() >= until) {
                const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    read();
    const bool inTime = Clock::now() < until;
    done = true;
    watchdog.join();
    return inTime;
}

} // namespace tf::test
