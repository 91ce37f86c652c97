// The Windows side of CliRun.h: the program started with CreateProcess, its
// standard output and error read from pipes.
#include "CliRun.h"

#include <windows.h>

#include <cstring>
#include <map>
#include <stdexcept>
#include <thread>

namespace clitest {

namespace {

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string(what) + ": error " + std::to_string(GetLastError()));
}

// One argument as the C runtime's parser reads it back.
std::string Quote(const std::string& arg) {
    if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) return arg;
    std::string out = "\"";
    size_t slashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++slashes;
            continue;
        }
        out.append(c == '"' ? 2 * slashes + 1 : slashes, '\\');
        slashes = 0;
        out += c;
    }
    out.append(2 * slashes, '\\');
    return out + "\"";
}

// The caller's environment without locale settings or SOURCE_DATE_EPOCH,
// then the changes, as a block for CreateProcess.
std::string EnvironmentBlock(const std::vector<std::string>& changes) {
    std::map<std::string, std::string> env;
    char* strings = GetEnvironmentStringsA();
    for (const char* e = strings; *e; e += strlen(e) + 1) {
        const std::string entry = e;
        const size_t eq = entry.find('=', 1);  // "=C:=C:\..." entries start with "="
        if (eq == std::string::npos) continue;
        const std::string name = entry.substr(0, eq);
        if (name == "LANG" || name == "LANGUAGE" || name.rfind("LC_", 0) == 0 || name == "SOURCE_DATE_EPOCH")
            continue;
        env[name] = entry.substr(eq + 1);
    }
    FreeEnvironmentStringsA(strings);
    for (const std::string& change : changes) {
        const size_t eq = change.find('=');
        if (eq == std::string::npos) env.erase(change);
        else env[change.substr(0, eq)] = change.substr(eq + 1);
    }
    std::string block;
    for (const auto& [name, value] : env) block += name + "=" + value + '\0';
    return block + '\0';
}

std::string ReadAll(HANDLE pipe) {
    std::string out;
    char buf[4096];
    DWORD n = 0;
    while (ReadFile(pipe, buf, sizeof buf, &n, nullptr) && n > 0) out.append(buf, n);
    return out;
}

}  // namespace

TRunResult RunCli(const std::vector<std::string>& args, const TRunOptions& options) {
    if (options.TerminalInput) throw std::runtime_error("no console to type into on this system");
    std::string commandLine = Quote(MORVANE_CLI);
    for (const std::string& a : args) commandLine += " " + Quote(a);
    std::string env = EnvironmentBlock(options.Env);

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE outRead, outWrite, errRead, errWrite;
    Check(CreatePipe(&outRead, &outWrite, &inherit, 0) && CreatePipe(&errRead, &errWrite, &inherit, 0), "pipe");
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    const HANDLE input = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                     OPEN_EXISTING, 0, nullptr);
    Check(input != INVALID_HANDLE_VALUE, "open NUL");

    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = input;
    si.hStdOutput = outWrite;
    si.hStdError = errWrite;
    PROCESS_INFORMATION pi{};
    const BOOL started = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, env.data(),
                                        options.Folder.empty() ? nullptr : options.Folder.c_str(), &si, &pi);
    const DWORD startError = GetLastError();
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    CloseHandle(input);
    TRunResult result;
    if (!started) {
        CloseHandle(outRead);
        CloseHandle(errRead);
        SetLastError(startError);
        Check(false, "CreateProcess");
    }
    std::thread errReader([&] { result.Err = ReadAll(errRead); });
    result.Out = ReadAll(outRead);
    errReader.join();
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    result.Status = static_cast<int>(code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    CloseHandle(outRead);
    CloseHandle(errRead);
    return result;
}

std::string Describe(const TRunResult& r) {
    return "status " + std::to_string(r.Status) + "\n--- stdout ---\n" + r.Out + "\n--- stderr ---\n" + r.Err;
}

}  // namespace clitest
