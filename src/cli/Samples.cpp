// Where morvane-cli finds the sample templates that "init" copies.
#include "Samples.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "System.h"

namespace cli {

namespace {

namespace fs = std::filesystem;

bool HoldsSamples(const fs::path& folder) {
    std::error_code ec;
    return fs::is_regular_file(folder / "Morvane.h", ec) && fs::is_regular_file(folder / "Morvane.c", ec);
}

}  // namespace

std::string SampleTemplatesFolder(const std::string& programFolder) {
    // Names go through the system's own conversion, so a folder of any
    // name works (on Windows the ANSI code page, not the C library's).
    const fs::path program = platform::PathOf(programFolder);
    const fs::path installed = (program / MORVANE_SAMPLES_FROM_BINDIR).lexically_normal();
    if (HoldsSamples(installed)) return platform::NameOf(installed);
    // The Windows download keeps them in a folder beside the program, and
    // so does the build folder.
    const fs::path beside = program / "templates";
    if (HoldsSamples(beside)) return platform::NameOf(beside);
    // Named where this system's package puts them.
#ifdef _WIN32
    const fs::path expected = beside;
#else
    const fs::path expected = installed;
#endif
    throw std::runtime_error("cannot find the sample templates Morvane.h and Morvane.c in " +
                             platform::NameOf(expected));
}

}  // namespace cli
