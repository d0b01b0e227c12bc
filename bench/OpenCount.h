#pragma once
// The number of files and folders this process has opened so far (open, openat, fopen, opendir and
// their 64-bit forms), for benchmarks that report file opens per call. Linked only into benchmarks.

#include <cstdint>

uint64_t FileOpens();
