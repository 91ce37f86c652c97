// Converts between the programs' bytes in the ANSI code page and Windows'
// UTF-16.
#include "CodePage.h"

#include <windows.h>

namespace platform {

std::wstring Wide(std::string_view bytes) {
    // MultiByteToWideChar fails on a length of zero, so empty text returns before it.
    if (bytes.empty()) return {};
    const int size = static_cast<int>(bytes.size());
    // With no buffer the call only counts, and the explicit length keeps a terminator out: two
    // UTF-8 bytes of "é" give n = 1.
    const int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, wide.data(), n);
    return wide;
}

std::string Narrow(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    // Counted first, as in Wide: under UTF-8 a surrogate pair, size 2, gives n = 4.
    const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), size, bytes.data(), n, nullptr, nullptr);
    return bytes;
}

}  // namespace platform
