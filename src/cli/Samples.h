// Where morvane-cli finds the sample templates that "init" copies: beside
// the program in the installed layout, wherever the installed tree was put.
// (ProgramFolder, in System.h, tells where the program is.)
#pragma once

#include <string>

namespace cli {

// The folder holding the sample Morvane.h and Morvane.c for a program in
// `programFolder`: share/morvane/templates relative to it, else templates
// beside it (the Windows download), or, for the program in its build
// folder, the source tree's templates. Throws std::runtime_error naming
// where this system's package keeps them (templates beside the program on
// Windows).
std::string SampleTemplatesFolder(const std::string& programFolder);

}  // namespace cli
