// Running the user's compiler for check --compile: a program found on PATH
// and started with CreateProcessW, no shell, its arguments quoted by the C
// runtime's rules, its output and error read through one pipe.
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "ProgramArguments.h"
#include "System.h"
#include "CodePage.h"

namespace platform {

namespace {

// A handle closed however the run ends.
class THandle {
public:
    explicit THandle(HANDLE h = nullptr) : h_(h) {}
    ~THandle() {
        if (h_ && h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    HANDLE Get() const { return h_; }
    void Close() {
        if (h_ && h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
        h_ = nullptr;
    }

private:
    HANDLE h_;
};

bool IsProgramFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool EndsWith(const std::wstring& name, std::wstring_view end) {
    return name.size() >= end.size() &&
           CompareStringOrdinal(name.c_str() + name.size() - end.size(), static_cast<int>(end.size()), end.data(),
                                static_cast<int>(end.size()), TRUE) == CSTR_EQUAL;
}

// The program's file, as posix_spawnp finds it: a name with a folder as it
// stands, else the first match in PATH's folders (not the current folder,
// which CreateProcess would search first). Only a program runs: a name
// without ".exe" or ".com" gets ".exe", so no batch file, which would run
// through cmd, is started. Empty when there is none.
std::wstring FindProgram(const std::string& name) {
    std::wstring file = Wide(name);
    if (!EndsWith(file, L".exe") && !EndsWith(file, L".com")) file += L".exe";
    if (file.find_first_of(L"\\/:") != std::wstring::npos) return IsProgramFile(file) ? file : L"";
    const DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
    std::wstring path(size, L'\0');
    path.resize(GetEnvironmentVariableW(L"PATH", path.data(), size));
    for (size_t start = 0; start <= path.size();) {
        size_t end = path.find(L';', start);
        if (end == std::wstring::npos) end = path.size();
        std::wstring folder = path.substr(start, end - start);
        start = end + 1;
        std::erase(folder, L'"');  // PATH may quote a folder
        if (folder.empty()) continue;
        if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
        if (IsProgramFile(folder + file)) return folder + file;
    }
    return L"";
}

// Why a start failed, in the words the C runtime uses for the like errno.
std::string StartFailure(DWORD code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return std::strerror(ENOENT);
    case ERROR_ACCESS_DENIED:
        return std::strerror(EACCES);
    case ERROR_BAD_EXE_FORMAT:
        return std::strerror(ENOEXEC);
    default:
        return "Windows error " + std::to_string(code);
    }
}

}  // namespace

int RunProgram(const std::vector<std::string>& arguments, std::string& output) {
    if (arguments.empty()) throw std::runtime_error("no program to run");
    const auto cannotRun = [&](DWORD code) {
        return std::runtime_error("cannot run '" + arguments[0] + "': " + StartFailure(code));
    };
    const std::wstring program = FindProgram(arguments[0]);
    if (program.empty()) throw cannotRun(ERROR_FILE_NOT_FOUND);

    std::vector<std::wstring> words;
    for (const std::string& a : arguments) words.push_back(Wide(a));
    std::wstring commandLine = ProgramCommandLine(words);

    // Only the child's ends are inheritable; the reading end stays here, or
    // the pipe would never report its end.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        throw std::runtime_error("cannot make a pipe: Windows error " + std::to_string(GetLastError()));
    THandle reader(readEnd), writer(writeEnd);
    SetHandleInformation(reader.Get(), HANDLE_FLAG_INHERIT, 0);
    THandle input(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                              nullptr));

    STARTUPINFOEXW si{};
    si.StartupInfo.cb = sizeof si;
    si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    si.StartupInfo.hStdInput = input.Get();
    si.StartupInfo.hStdOutput = writer.Get();  // output and error merged, as on POSIX
    si.StartupInfo.hStdError = writer.Get();
    // The compiler inherits these two handles and no other this program
    // holds inheritable (its own standard streams among them).
    HANDLE inherited[] = {input.Get(), writer.Get()};
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<char> attributes(size);
    si.lpAttributeList = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
    if (!InitializeProcThreadAttributeList(si.lpAttributeList, 1, 0, &size) ||
        !UpdateProcThreadAttribute(si.lpAttributeList, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                   sizeof inherited, nullptr, nullptr))
        throw std::runtime_error("cannot prepare the compiler's start: Windows error " +
                                 std::to_string(GetLastError()));
    PROCESS_INFORMATION pi{};
    const BOOL started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                                        &si.StartupInfo, &pi);
    const DWORD startError = GetLastError();
    DeleteProcThreadAttributeList(si.lpAttributeList);
    if (!started) throw cannotRun(startError);
    THandle process(pi.hProcess), thread(pi.hThread);
    writer.Close();
    input.Close();

    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(reader.Get(), buffer, sizeof buffer, &n, nullptr) && n > 0) output.append(buffer, n);
    // The loop ends when the last writer, the compiler and its children, has
    // closed the pipe (ERROR_BROKEN_PIPE).
    WaitForSingleObject(process.Get(), INFINITE);
    // A compiler's text ends its lines in CR LF here: LF, as on POSIX.
    for (size_t at = output.find("\r\n"); at != std::string::npos; at = output.find("\r\n", at))
        output.erase(at, 1);
    DWORD status = 0;
    if (!GetExitCodeProcess(process.Get(), &status))
        throw std::runtime_error("cannot learn the compiler's exit status: Windows error " +
                                 std::to_string(GetLastError()));
    return static_cast<int>(status);
}

}  // namespace platform
