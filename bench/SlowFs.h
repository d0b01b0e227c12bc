#pragma once
// A slow file system without a mount: every call of this process that names a path below a chosen
// folder (stat, lstat, fstatat, statx, access, open, openat, fopen, opendir, readlink, realpath and their
// 64-bit forms) waits a fixed time first, as on a network or FUSE mount with that latency per call.
// Calls are counted, those of the main thread apart. Linked only into benchmarks.

#include <chrono>
#include <cstdint>
#include <string>

// From now on calls below `root` wait `latency`; an empty root makes every call fast again.
void SetSlowFs(const std::string& root, std::chrono::microseconds latency);
// The slow calls made so far, by any thread and by the thread that called SetSlowFs.
uint64_t SlowFsCalls();
uint64_t SlowFsMainCalls();
