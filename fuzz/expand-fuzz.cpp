// libFuzzer target: the engine against the reference, from memory, from a
// file and through uneven reads.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "FuzzChecks.h"
#include "FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string diff = fuzzchecks::Expand(bytes, fuzzfile::Write(bytes));
    if (!diff.empty()) {
        std::fprintf(stderr, "%s\n", diff.c_str());
        std::abort();
    }
    return 0;
}
