// Texts between the programs' bytes and Windows' UTF-16: names and texts
// are bytes in the ANSI code page (UTF-8 by the programs' manifest), and a
// console shows UTF-16 whatever code page it was given.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace platform {

// Bytes in the ANSI code page as UTF-16, and back. Bytes that are no
// character become U+FFFD, as in the A calls.
std::wstring Wide(std::string_view bytes);
std::string Narrow(std::wstring_view wide);

// True when `handle` is a console (not a file, a pipe or the NUL device).
bool IsConsole(HANDLE handle);

// Shows bytes in the ANSI code page on a console. A character whose bytes
// are split between two calls is shown whole by the second. False, with the
// code for GetLastError, when the console refuses them.
bool WriteConsoleText(HANDLE console, std::string_view bytes);

}  // namespace platform
