// A console on Windows shows UTF-16 whatever code page it was given: the
// programs' bytes reach it converted, in whole characters.
#pragma once

#include <windows.h>

#include <string_view>

namespace platform {

// True when `handle` is a console (not a file, a pipe or the NUL device).
bool IsConsole(HANDLE handle);

// Shows bytes in the ANSI code page on a console. A character whose bytes
// are split between two calls is shown whole by the second. False, with the
// code for GetLastError, when the console refuses them.
bool WriteConsoleText(HANDLE console, std::string_view bytes);

}  // namespace platform
