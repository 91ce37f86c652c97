// libFuzzer target: the engine against the reference, from memory, from a
// file and through uneven reads.
#include "FuzzChecks.h"
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    return fuzztarget::Verdict(fuzzchecks::Expand(bytes, fuzztarget::Write(bytes)));
}
