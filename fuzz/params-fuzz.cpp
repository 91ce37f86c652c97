// libFuzzer target: the streaming parameter check against the reference's
// split and decoding of whole bodies.
#include "FuzzChecks.h"
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzztarget::Verdict(fuzzchecks::Params(std::string_view(reinterpret_cast<const char*>(data), size)));
}
