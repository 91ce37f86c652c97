// What every libFuzzer target does around its check: one temporary file per
// fuzzing process, rewritten for every input, and the verdict.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// ASan keeps freed blocks out of use for a while, to catch a use after
// free. Its default 256 MiB makes every block of every input fresh memory
// from the kernel (page faults, the fill of new blocks), which cost more
// than the checks themselves; one input allocates well under 1 MiB, so
// 16 MiB still holds back every block freed by the current input and by
// many before it.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

namespace fuzztarget {

inline const std::string& Write(const std::string& bytes) {
    // Opened once: an open and a close per input cost more than the
    // expansions of a small one.
    static int fd = -1;
    static const std::string path = [] {
        char name[] = "/tmp/morvane-fuzz-XXXXXX";
        fd = mkstemp(name);
        if (fd < 0) std::abort();
        return std::string(name);
    }();
    // Written over the last input, then cut to size: truncating to nothing
    // first would free the file's pages only to take them again.
    if (pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()) ||
        ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
        std::abort();
    return path;
}

// A check's result: empty passes; anything else is printed, and the abort
// makes libFuzzer keep the input.
inline int Verdict(const std::string& problem) {
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        std::abort();
    }
    return 0;
}

}  // namespace fuzztarget
