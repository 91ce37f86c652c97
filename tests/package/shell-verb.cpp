// shell-verb CLASS VERB FOLDER: runs a folder's Explorer verb as Explorer
// does, for the installer's tests under wine, whose shell runs no verbs of a
// folder: the verb's command from HKEY_CLASSES_ROOT\CLASS\shell\VERB\command,
// with FOLDER put in for %1, %L and %V, started as it stands (no shell reads
// it again) from the system folder. Prints the command line (UTF-8), waits
// for the program and returns its exit code; 125 if it could not be started.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwctype>
#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size - 1 : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
    return out;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "shell-verb: %s\n", message.c_str());
    return 125;
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr || argc != 4) return Fail("usage: shell-verb CLASS VERB FOLDER");
    const std::wstring key = std::wstring(argv[1]) + L"\\shell\\" + argv[2] + L"\\command";
    const std::wstring folder = argv[3];

    wchar_t stored[4096];
    DWORD size = sizeof stored;
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, stored, &size) != ERROR_SUCCESS)
        return Fail("no command under HKEY_CLASSES_ROOT\\" + Utf8(key));

    // The placeholders a folder's verb may hold; any other is a fault of the
    // registered command, which Explorer would not fill in either.
    std::wstring command;
    for (const wchar_t* p = stored; *p != L'\0'; ++p) {
        if (*p != L'%') {
            command += *p;
            continue;
        }
        const wchar_t name = std::towupper(p[1]);
        if (name != L'1' && name != L'L' && name != L'V')
            return Fail("unexpected placeholder in " + Utf8(stored));
        command += folder;
        ++p;
    }
    std::printf("%s\n", Utf8(command).c_str());
    std::fflush(stdout);

    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, system, &startup, &process))
        return Fail("cannot start it: error " + std::to_string(GetLastError()));
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 125;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}
