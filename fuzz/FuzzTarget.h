// What every libFuzzer target does around its check: one temporary file per
// fuzzing process, rewritten for every input, and the verdict.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzztarget {

inline const std::string& Write(const std::string& bytes) {
    static const std::string path = [] {
        char name[] = "/tmp/morvane-fuzz-XXXXXX";
        const int fd = mkstemp(name);
        close(fd);
        return std::string(name);
    }();
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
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
