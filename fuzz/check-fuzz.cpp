// libFuzzer target: morvane-cli check against the expansion.
#include <cstdio>
#include <cstdlib>

#include "FuzzChecks.h"
#include "FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string problem = fuzzchecks::Check(bytes, fuzzfile::Write(bytes));
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
