// One temporary file per fuzzing process, rewritten for every input.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace fuzzfile {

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

}  // namespace fuzzfile
