// What only the Windows runs of morvane-cli offer: the bytes exactly as
// written, and a run on a console.
#pragma once

#include "CliRun.h"

namespace clitest {

// RunCli, with standard output and error as they came: text for people
// with its CR LF line ends.
TRunResult RunCliRaw(const std::vector<std::string>& args, const TRunOptions& options = {});

// RunCliRaw for a copy of the program elsewhere (a UTF-8 name).
TRunResult RunProgramRaw(const std::string& program, const std::vector<std::string>& args,
                         const TRunOptions& options = {});

// Runs with standard input, output and error on a console that uses the
// code page `codePage` (437, US English Windows' own, unless told); fed
// TerminalInput, if given. Out holds what the console showed: its text,
// among terminal escapes. Err stays empty.
TRunResult RunCliOnConsole(const std::vector<std::string>& args, const TRunOptions& options = {},
                           unsigned codePage = 437);

}  // namespace clitest
