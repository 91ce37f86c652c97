#include "Samples.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace cli {

namespace {

namespace fs = std::filesystem;

bool HoldsSamples(const fs::path& folder) {
    std::error_code ec;
    return fs::is_regular_file(folder / "Morvane.h", ec) && fs::is_regular_file(folder / "Morvane.c", ec);
}

}  // namespace

std::string SampleTemplatesFolder(const std::string& programFolder) {
    const fs::path installed = (fs::path(programFolder) / MORVANE_SAMPLES_FROM_BINDIR).lexically_normal();
    if (HoldsSamples(installed)) return installed.string();
    // The Windows download keeps them in a folder beside the program, and
    // so does the build folder.
    const fs::path beside = fs::path(programFolder) / "templates";
    if (HoldsSamples(beside)) return beside.string();
    throw std::runtime_error("cannot find the sample templates Morvane.h and Morvane.c in " +
                             installed.string());
}

}  // namespace cli
