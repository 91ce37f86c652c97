// What the programs need of Windows beyond the platform seam (System.h):
// error texts, folders, the console, and the user's regional formats.
#include "System.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <direct.h>
#include <stdexcept>
#include <string>

#include "WindowsLocale.h"
#include "CodePage.h"

namespace platform {

namespace {

std::string SystemError(int err) { return std::strerror(err); }

// One locale text in the ANSI code page, or "" when Windows gives none.
std::string LocaleText(LCTYPE type) {
    wchar_t wide[128];
    const int n = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, wide, 128);
    return n > 1 ? Narrow(std::wstring_view(wide, static_cast<size_t>(n - 1))) : "";
}

// The user's short date as Windows writes it: in the user's calendar
// (Buddhist, Persian, Hijri ...), with month names in the form their place
// in the picture asks for; "" where Windows cannot.
std::string WindowsShortDate(const classgen::TLocalTime& t) {
    if (t.Year < 1601 || t.Year > 30827) return "";
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(t.Year);
    st.wMonth = static_cast<WORD>(t.Month);
    st.wDay = static_cast<WORD>(t.Day);
    st.wHour = static_cast<WORD>(t.Hour);
    st.wMinute = static_cast<WORD>(t.Minute);
    st.wSecond = static_cast<WORD>(t.Second);
    wchar_t text[256];
    const int n = GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, text, 256, nullptr);
    return n > 1 ? Narrow(std::wstring_view(text, static_cast<size_t>(n - 1))) : "";
}

}  // namespace

void UseBinaryOutput() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

bool StandardInputIsTerminal() {
    // _isatty is true for any character device, the NUL device too: only a
    // console counts.
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

std::string ChangeFolder(const std::string& folder) {
    return _chdir(folder.c_str()) == 0 ? "" : SystemError(errno);
}

std::string OpenFailureReason(const std::string& name) {
    const std::wstring wide = Wide(name);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return "it is a folder";
    // Refused to a reader that lets everyone else do anything: another
    // handle shares no reading.
    const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    else if (GetLastError() == ERROR_SHARING_VIOLATION || GetLastError() == ERROR_LOCK_VIOLATION)
        return "it is in use by another program";
    const int fd = _open(name.c_str(), _O_RDONLY | _O_BINARY);
    if (fd < 0) return SystemError(errno);
    _close(fd);
    return "it is held open for writing by another program";
}

std::string ProgramFolder() {
    // In the ANSI code page, as every name here (UTF-8 by the manifest).
    char path[32768];
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    if (n == 0 || n == sizeof path)
        throw std::runtime_error("cannot find the program's own folder: error " + std::to_string(GetLastError()));
    const std::string self(path, n);
    const size_t sep = self.find_last_of("\\/");
    return sep == std::string::npos ? "." : self.substr(0, sep);
}

classgen::TRegionalSettings UserRegionalSettings() {
    TWindowsLocaleInfo info;
    info.ShortDate = LocaleText(LOCALE_SSHORTDATE);
    info.TimeFormat = LocaleText(LOCALE_STIMEFORMAT);
    info.TimeSeparator = LocaleText(LOCALE_STIME);
    info.AmText = LocaleText(LOCALE_S1159);
    info.PmText = LocaleText(LOCALE_S2359);
    return RegionalFromWindowsLocale(info, WindowsShortDate);
}

}  // namespace platform
