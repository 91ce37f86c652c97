// What the programs need of the operating system beyond the core's seam, one implementation
// per system (SystemPosix.cpp, SystemWindows.cpp); the logic that uses them
// stays the same everywhere.
#pragma once

#include <string>

#include "Regional.h"

namespace platform {

// Makes standard output and standard error carry bytes exactly as written
// (on Windows: no CR added before LF).
void UseBinaryOutput();

// True when standard input is an interactive terminal (on Windows a
// console; a redirected input, the NUL device included, is none).
bool StandardInputIsTerminal();

// Makes `folder` the current one; on failure, the system's reason
// ("No such file or directory"), otherwise "".
std::string ChangeFolder(const std::string& folder);

// Why a template the expansion cannot open fails, in the system's words or
// as "it is a folder" / "it is held open for writing by another program"
// (on POSIX also "it is also standard output ..." or "it is not a regular
// file").
std::string OpenFailureReason(const std::string& name);

// The folder of the running program, links resolved. Throws
// std::runtime_error when the system does not tell.
std::string ProgramFolder();

// The regional date and time settings of the user: the POSIX locale for
// LC_TIME, or the user's Windows locale.
classgen::TRegionalSettings UserRegionalSettings();

}  // namespace platform
