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

std::mutex g_mutex;
std::string g_root;
std::chrono::microseconds g_latency{0};
std::thread::id g_main;
std::atomic<uint64_t> g_calls{0}, g_mainCalls{0};

template <typename F> F real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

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

#define TF_MODE_ARG(last)                                                                                              \
    unsigned mode = 0;                                                                                                 \
    if (flags & CreatFlags) {                                                                                          \
        va_list ap;                                                                                                    \
        va_start(ap, last);                                                                                            \
        mode = va_arg(ap, unsigned);                                                                                   \
        va_end(ap);                                                                                                    \
    }

extern "C" {

int stat(const char* path, struct stat* st) {
    static auto f = real<int (*)(const char*, struct stat*)>("stat");
    wait(path);
    return f(path, st);
}
int lstat(const char* path, struct stat* st) {
    static auto f = real<int (*)(const char*, struct stat*)>("lstat");
    wait(path);
    return f(path, st);
}
int stat64(const char* path, struct stat64* st) {
    static auto f = real<int (*)(const char*, struct stat64*)>("stat64");
    wait(path);
    return f(path, st);
}
int lstat64(const char* path, struct stat64* st) {
    static auto f = real<int (*)(const char*, struct stat64*)>("lstat64");
    wait(path);
    return f(path, st);
}
int fstatat(int dir, const char* path, struct stat* st, int flags) {
    static auto f = real<int (*)(int, const char*, struct stat*, int)>("fstatat");
    wait(path);
    return f(dir, path, st, flags);
}
int fstatat64(int dir, const char* path, struct stat64* st, int flags) {
    static auto f = real<int (*)(int, const char*, struct stat64*, int)>("fstatat64");
    wait(path);
    return f(dir, path, st, flags);
}
int statx(int dir, const char* path, int flags, unsigned mask, struct statx* st) {
    static auto f = real<int (*)(int, const char*, int, unsigned, struct statx*)>("statx");
    wait(path);
    return f(dir, path, flags, mask, st);
}
int access(const char* path, int mode) {
    static auto f = real<int (*)(const char*, int)>("access");
    wait(path);
    return f(path, mode);
}
int open(const char* path, int flags, ...) {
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
int openat(int dir, const char* path, int flags, ...) {
    static auto f = real<int (*)(int, const char*, int, ...)>("openat");
    TF_MODE_ARG(flags)
    wait(path);
    return f(dir, path, flags, mode);
}
FILE* fopen(const char* path, const char* mode) {
    static auto f = real<FILE* (*)(const char*, const char*)>("fopen");
    wait(path);
    return f(path, mode);
}
FILE* fopen64(const char* path, const char* mode) {
    static auto f = real<FILE* (*)(const char*, const char*)>("fopen64");
    wait(path);
    return f(path, mode);
}
DIR* opendir(const char* path) {
    static auto f = real<DIR* (*)(const char*)>("opendir");
    wait(path);
    return f(path);
}
ssize_t readlink(const char* path, char* buf, size_t size) {
    static auto f = real<ssize_t (*)(const char*, char*, size_t)>("readlink");
    wait(path);
    return f(path, buf, size);
}
char* realpath(const char* path, char* resolved) {
    static auto f = real<char* (*)(const char*, char*)>("realpath");
    wait(path);
    return f(path, resolved);
}

} // extern "C"
