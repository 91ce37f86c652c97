// A private folder for check --compile's files: a new folder under a fresh
// name in the user's folder for temporary files, which only the user may
// enter (its rights come from there).
#include <windows.h>

#include <random>
#include <stdexcept>

#include "System.h"
#include "CodePage.h"

namespace platform {

std::string MakePrivateFolder() {
    wchar_t temp[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    if (n == 0 || n > MAX_PATH)
        throw std::runtime_error("cannot find the folder for temporary files: Windows error " +
                                 std::to_string(GetLastError()));
    const std::string where = Narrow(std::wstring_view(temp, n - 1));  // without its final backslash
    std::random_device random;
    const wchar_t digits[] = L"0123456789abcdefghijklmnopqrstuvwxyz";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring folder = std::wstring(temp, n) + L"morvane-";
        for (int i = 0; i < 10; ++i) folder += digits[random() % 36];
        // Fails when the name is taken: the folder is ours alone.
        if (CreateDirectoryW(folder.c_str(), nullptr)) return Narrow(folder);
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            throw std::runtime_error("cannot make a temporary folder in " + where + ": Windows error " +
                                     std::to_string(GetLastError()));
    }
    throw std::runtime_error("cannot make a temporary folder in " + where + ": every name tried is taken");
}

}  // namespace platform
