// Shows the programs' bytes on a console in whole characters, converted to
// the UTF-16 a console takes.
#include "Console.h"

#include <string>
#include <utility>
#include <vector>

#include "CodePage.h"

namespace platform {

namespace {

// How many bytes at the start of `bytes` are whole characters; the rest
// begins a character the next bytes complete.
size_t WholeCharacters(std::string_view bytes) {
    const UINT codePage = GetACP();
    if (codePage == CP_UTF8) {
        // Only the last three bytes can start an unfinished sequence.
        for (size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
            const auto c = static_cast<unsigned char>(bytes[bytes.size() - back]);
            if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
            const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            return length > back ? bytes.size() - back : bytes.size();
        }
        return bytes.size();
    }
    // A double-byte code page: walk from the start, since a trail byte may
    // look like a lead byte.
    size_t i = 0;
    while (i < bytes.size()) {
        const size_t step = IsDBCSLeadByteEx(codePage, static_cast<BYTE>(bytes[i])) ? 2 : 1;
        if (i + step > bytes.size()) return i;
        i += step;
    }
    return i;
}

// The unfinished character last written to each console handle.
std::string& Pending(HANDLE console) {
    static std::vector<std::pair<HANDLE, std::string>> pending;
    for (auto& [handle, bytes] : pending)
        if (handle == console) return bytes;
    return pending.emplace_back(console, std::string()).second;
}

}  // namespace

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

bool WriteConsoleText(HANDLE console, std::string_view bytes) {
    std::string& pending = Pending(console);
    std::string text = std::exchange(pending, std::string());
    text += bytes;
    const size_t whole = WholeCharacters(text);
    pending = text.substr(whole);
    const std::wstring wide = Wide(std::string_view(text).substr(0, whole));
    // In pieces a console takes at once, never between the two halves of a
    // surrogate pair.
    constexpr size_t kPiece = 8192;
    for (size_t at = 0; at < wide.size();) {
        size_t n = wide.size() - at < kPiece ? wide.size() - at : kPiece;
        if (n == kPiece && IS_HIGH_SURROGATE(wide[at + n - 1])) --n;
        DWORD written = 0;
        if (!WriteConsoleW(console, wide.data() + at, static_cast<DWORD>(n), &written, nullptr)) return false;
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        at += written;
    }
    return true;
}

}  // namespace platform
