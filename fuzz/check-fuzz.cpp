// libFuzzer target: morvane-cli check against the expansion.
#include "FuzzChecks.h"
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    return fuzztarget::Verdict(fuzzchecks::Check(bytes, fuzztarget::Write(bytes)));
}
