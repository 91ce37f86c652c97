// Text between the window's UTF-16 and the programs' byte strings: UTF-8
// for the rules' texts, the ANSI code page (UTF-8 too, by the manifest) for
// what the core reads and writes.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace win32 {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view text);

// The core's bytes: the system's ANSI code page, as the command line has them.
std::string Ansi(std::wstring_view text);
std::wstring FromAnsi(std::string_view bytes);

std::wstring WindowText(HWND window);

}  // namespace win32
