#pragma once
// Makes a file or folder immutable while the object lives: nobody, root included, may then change
// or remove it or make anything in it, and the system answers EPERM. Where the file system or the
// process cannot set the flag, Holds() is false and the test skips.

#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace tf::test {

class ImmutableFile {
public:
    explicit ImmutableFile(std::filesystem::path path) : m_path(std::move(path)) { m_on = setFlag(true); }
    ~ImmutableFile() {
        if (m_on) setFlag(false);
    }
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;
    bool Holds() const { return m_on; }

private:
    bool setFlag(bool on) const {
        const int fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }

    std::filesystem::path m_path;
    bool m_on = false;
};

} // namespace tf::test
