// Counts the files and folders the benchmark process opens, by standing in for the C library's
// open functions (the executable's definitions come first in symbol lookup, so calls from the
// program's own libraries and from the C++ library's file streams and folder listings land here)
// and passing each call on to the real function.

#include "bench/OpenCount.h"

#include <atomic>
#include <cstdarg>
#include <dirent.h>
#include <dlfcn.h>
#include <cstdio>
#include <sys/types.h>

namespace {

std::atomic<uint64_t> opens{0};

template <typename F> F real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// O_CREAT and O_TMPFILE of Linux: only then does a mode argument follow.
constexpr int CreatFlags = 0100 | 020000000;

} // namespace

uint64_t FileOpens() {
    return opens.load();
}

extern "C" {

int open(const char* path, int flags, ...) {
    static auto f = real<int (*)(const char*, int, ...)>("open");
    ++opens;
    unsigned mode = 0;
    if (flags & CreatFlags) {
        va_list ap;
        va_start(ap, flags);
        mode = va_arg(ap, unsigned);
        va_end(ap);
    }
    return f(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    static auto f = real<int (*)(const char*, int, ...)>("open64");
    ++opens;
    unsigned mode = 0;
    if (flags & CreatFlags) {
        va_list ap;
        va_start(ap, flags);
        mode = va_arg(ap, unsigned);
        va_end(ap);
    }
    return f(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
    static auto f = real<int (*)(int, const char*, int, ...)>("openat");
    ++opens;
    unsigned mode = 0;
    if (flags & CreatFlags) {
        va_list ap;
        va_start(ap, flags);
        mode = va_arg(ap, unsigned);
        va_end(ap);
    }
    return f(dir, path, flags, mode);
}

FILE* fopen(const char* path, const char* mode) {
    static auto f = real<FILE* (*)(const char*, const char*)>("fopen");
    ++opens;
    return f(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
    static auto f = real<FILE* (*)(const char*, const char*)>("fopen64");
    ++opens;
    return f(path, mode);
}

DIR* opendir(const char* path) {
    static auto f = real<DIR* (*)(const char*)>("opendir");
    ++opens;
    return f(path);
}

} // extern "C"
