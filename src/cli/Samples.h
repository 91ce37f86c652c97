// Where morvane-cli finds the sample templates that "init" copies: beside
// the program in the installed layout, wherever the installed tree was put.
#pragma once

#include <string>

namespace cli {

// The folder of the running program, links resolved.
std::string ProgramFolder();

// The folder holding the sample Morvane.h and Morvane.c for a program in
// `programFolder`: share/morvane/templates relative to it, or, for the
// program in its build folder, the source tree's templates. Throws
// std::runtime_error naming where they were looked for.
std::string SampleTemplatesFolder(const std::string& programFolder);

}  // namespace cli
