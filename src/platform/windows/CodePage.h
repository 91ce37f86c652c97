// Texts between the programs' bytes and Windows' UTF-16: names and texts
// are bytes in the ANSI code page (UTF-8 by the programs' manifest).
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Bytes in the ANSI code page as UTF-16, and back. Bytes that are no
// character become U+FFFD, as in the A calls.
std::wstring Wide(std::string_view bytes);
std::string Narrow(std::wstring_view wide);

}  // namespace platform
