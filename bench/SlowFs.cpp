// Stands in for the C library's path functions (the executable's definitions come first in symbol
// lookup, so the program's libraries and the C++ library's file-system calls land here), waits when
// the path lies below the slow folder, and passes each call on to the real function.

#include "bench/SlowFs.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// The mutex guards the root and latency, which SetSlowFs may change while other threads are inside
// wait.
std::mutex g_mutex;
std::string g_root;
std::chrono::microseconds g_latency{0};
// The thread that last called SetSlowFs; its matching calls are also counted in g_mainCalls.
std::thread::id g_main;
// Atomic because any thread of the process may increment them.
std::atomic<uint64_t> g_calls{0}, g_mainCalls{0};

// RTLD_NEXT finds the next definition after this executable, the C library's, so the replacement
// can pass the call on.
template <typename F> F real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// A null path returns at once. The match is a plain prefix comparison over the root's length, so
// root "/tmp/slow" also matches "/tmp/slower", while a relative path never matches an absolute
// root. An empty root matches nothing. The latency is copied under the lock and the sleep comes
// after it is released, so sleeping threads do not hold each other up.
void wait(const char* path) {
    if (!path) return;
    std::chrono::microseconds latency;
    {
        std::lock_guard lock(g_mutex);
        if (g_root.empty() || std::strncmp(path, g_root.c_str(), g_root.size()) != 0) return;
        latency = g_latency;
    }
    ++g_calls;
    if (std::this_thread::get_id() == g_main) ++g_mainCalls;
    std::this_thread::sleep_for(latency);
}

// O_CREAT and O_TMPFILE of Linux: only then does a mode argument follow.
constexpr int CreatFlags = 0100 | 020000000;

} // namespace

// Root, latency and calling thread change together under the lock.
void SetSlowFs(const std::string& root, std::chrono::microseconds latency) {
    std::lock_guard lock(g_mutex);
    g_root = root;
    g_latency = latency;
    g_main = std::this_thread::get_id();
}

uint64_t SlowFsCalls() {
    return g_calls.load();
}
uint64_t SlowFsMainCalls() {
    return g_mainCalls.load();
}

// The mode follows only when O_CREAT or O_TMPFILE is set; otherwise 0 is passed on, so no absent
// variadic argument is read. `last` is the last named parameter.
#define TF_MODE_ARG(last)                                                                                              \
    unsigned mode = 0;                                                                                                 \
    if (flags & CreatFlags) {                                                                                          \
        va_list ap;                                                                                                    \
        va_start(ap, last);                                                                                            \
        mode = va_arg(ap, unsigned);                                                                                   \
        va_end(ap);                                                                                                    \
    }

// A function of the C library whose argument `path` names a path: waits, then calls the real one.
#define TF_SLOW(ret, name, params, args)                                                                               \
    ret name params {                                                                                                  \
        static auto f = real<ret(*) params>(#name);                                                                    \
        wait(path);                                                                                                    \
        return f args;                                                                                                 \
    }

extern "C" {

// Each expansion defines a C-linkage replacement whose real function is looked up once, on its
// first call.
TF_SLOW(int, stat, (const char* path, struct stat* st), (path, st))
TF_SLOW(int, lstat, (const char* path, struct stat* st), (path, st))
TF_SLOW(int, stat64, (const char* path, struct stat64* st), (path, st))
TF_SLOW(int, lstat64, (const char* path, struct stat64* st), (path, st))
TF_SLOW(int, fstatat, (int dir, const char* path, struct stat* st, int flags), (dir, path, st, flags))
TF_SLOW(int, fstatat64, (int dir, const char* path, struct stat64* st, int flags), (dir, path, st, flags))
TF_SLOW(int, statx, (int dir, const char* path, int flags, unsigned mask, struct statx* st),
        (dir, path, flags, mask, st))
TF_SLOW(int, access, (const char* path, int mode), (path, mode))

int open(const char* path, int flags, ...) {
    // The mode is read before the wait and always passed on; the real open uses it only with the
    // create flags.
    static auto f = real<int (*)(const char*, int, ...)>("open");
    TF_MODE_ARG(flags)
    wait(path);
    return f(path, flags, mode);
}
int open64(const char* path, int flags, ...) {
    static auto f = real<int (*)(const char*, int, ...)>("open64");
    TF_MODE_ARG(flags)
    wait(path);
    return f(path, flags, mode);
}
// The path is checked as given, so a path relative to `dir` does not match an absolute root.
int openat(int dir, const char* path, int flags, ...) {
    static auto f = real<int (*)(int, const char*, int, ...)>("openat");
    TF_MODE_ARG(flags)
    wait(path);
    return f(dir, path, flags, mode);
}

// Stream opens, folder listings, link reads and path resolution are slowed by the same prefix
// rule.
TF_SLOW(FILE*, fopen, (const char* path, const char* mode), (path, mode))
TF_SLOW(FILE*, fopen64, (const char* path, const char* mode), (path, mode))
TF_SLOW(DIR*, opendir, (const char* path), (path))
TF_SLOW(ssize_t, readlink, (const char* path, char* buf, size_t size), (path, buf, size))
TF_SLOW(char*, realpath, (const char* path, char* resolved), (path, resolved))

} // extern "C"
