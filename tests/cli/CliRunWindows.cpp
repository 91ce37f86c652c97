// The Windows side of CliRun.h: the program started with CreateProcess, its
// standard output and error read from pipes. A terminal is a console: a
// pseudo console kept alive by a small holder process, to which this process
// attaches while it types into it and runs the program.
//
// Text for people ends its lines in CR LF on Windows. RunCli gives it back
// with LF, as the expectations shared with POSIX write it, and marks a line
// end without CR so that no expectation matches it; RunCliRaw (in
// CliRunWindows.h) gives the bytes as they came.
#include "CliRunWindows.h"

#include <windows.h>

#include <atomic>
#include <cstring>
#include <map>
#include <optional>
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

// Standard output carries an expansion's bytes for expand, text otherwise.
bool OutIsText(const std::vector<std::string>& args) {
    if (args.empty() || args[0] != "expand") return true;
    for (const std::string& arg : args) {
        if (arg == "--") break;
        if (arg == "--help" || arg == "-h" || arg == "/?") return true;
    }
    return false;
}

std::string FromWindowsText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += "<LF without CR>";
        out += text[i];
    }
    return out;
}

// A console with typed-ahead input: Input and Output are inheritable
// handles of it, for the program's standard streams. What it shows, its
// text among terminal escapes, is added to `screen` until it is gone.
class TConsole {
public:
    TConsole(const std::string& typed, std::string* screen, unsigned codePage) {
        HANDLE inRead, outWrite;
        Check(CreatePipe(&inRead, &typing_, nullptr, 0) && CreatePipe(&screen_, &outWrite, nullptr, 0), "pipe");
        const HRESULT created = CreatePseudoConsole({80, 25}, inRead, outWrite, 0, &console_);
        CloseHandle(inRead);
        CloseHandle(outWrite);
        Check(created == S_OK, "pseudo console");
        // What the console shows must be read for it to go on. Polled,
        // since the console's server may outlive its closing for a while.
        drain_ = std::thread([this, screen] {
            char buf[4096];
            DWORD available = 0, n = 0;
            while (PeekNamedPipe(screen_, nullptr, 0, nullptr, &available, nullptr)) {
                if (available > 0) {
                    if (!ReadFile(screen_, buf, sizeof buf, &n, nullptr)) break;
                    if (screen) screen->append(buf, n);
                } else if (closed_) {
                    break;
                } else {
                    Sleep(10);
                }
            }
        });

        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        attributes_.resize(size);
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes_.data());
        Check(InitializeProcThreadAttributeList(list, 1, 0, &size) &&
                  UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE, console_,
                                            sizeof console_, nullptr, nullptr),
              "attribute list");
        STARTUPINFOEXA si{};
        si.StartupInfo.cb = sizeof si;
        si.lpAttributeList = list;
        std::string holder = MORVANE_CONSOLE_HOLDER;
        Check(CreateProcessA(nullptr, holder.data(), nullptr, nullptr, FALSE, EXTENDED_STARTUPINFO_PRESENT,
                             nullptr, nullptr, &si.StartupInfo, &holder_),
              "start the console holder");
        // The holder is attached once it runs.
        FreeConsole();
        for (int tries = 0; !AttachConsole(holder_.dwProcessId); ++tries) {
            Check(tries < 100, "attach to the console");
            Sleep(50);
        }
        // Attached, this process hands the console on to the program it starts.
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        Input = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                            OPEN_EXISTING, 0, nullptr);
        Check(Input != INVALID_HANDLE_VALUE, "open the console's input");
        Output = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             OPEN_EXISTING, 0, nullptr);
        Check(Output != INVALID_HANDLE_VALUE, "open the console's output");
        if (codePage) Check(SetConsoleOutputCP(codePage), "set the console's code page");

        // Enter ends a line; Ctrl+Z, then Enter, ends the input, as Ctrl+D
        // does on a terminal.
        std::string keys;
        for (char c : typed) keys += c == '\n' ? "\r" : c == '\x04' ? "\x1a\r" : std::string(1, c);
        DWORD written = 0;
        Check(WriteFile(typing_, keys.data(), static_cast<DWORD>(keys.size()), &written, nullptr), "type");
    }

    ~TConsole() {
        CloseHandle(Input);
        CloseHandle(Output);
        FreeConsole();
        TerminateProcess(holder_.hProcess, 0);
        WaitForSingleObject(holder_.hProcess, INFINITE);
        CloseHandle(holder_.hProcess);
        CloseHandle(holder_.hThread);
        ClosePseudoConsole(console_);
        CloseHandle(typing_);
        closed_ = true;
        drain_.join();
        CloseHandle(screen_);
        DeleteProcThreadAttributeList(reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes_.data()));
    }

    TConsole(const TConsole&) = delete;
    TConsole& operator=(const TConsole&) = delete;

    HANDLE Input = INVALID_HANDLE_VALUE;
    HANDLE Output = INVALID_HANDLE_VALUE;

private:
    HPCON console_{};
    HANDLE typing_{}, screen_{};
    std::thread drain_;
    std::atomic<bool> closed_ = false;
    std::vector<char> attributes_;
    PROCESS_INFORMATION holder_{};
};

// Runs the program; with `screen`, its three streams are a console and
// `screen` receives what it shows.
TRunResult Run(const std::string& program, const std::vector<std::string>& args, const TRunOptions& options,
               std::string* screen, unsigned codePage) {
    std::string commandLine = Quote(program);
    for (const std::string& a : args) commandLine += " " + Quote(a);
    std::string env = EnvironmentBlock(options.Env);

    // The console first: its server inherits what is inheritable, which must
    // not include the ends of the pipes below.
    std::optional<TConsole> console;
    if (options.TerminalInput || screen) console.emplace(options.TerminalInput.value_or(""), screen, codePage);

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE outRead, outWrite, errRead, errWrite;
    Check(CreatePipe(&outRead, &outWrite, &inherit, 0) && CreatePipe(&errRead, &errWrite, &inherit, 0), "pipe");
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    const HANDLE input = console ? console->Input
                                 : CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                               OPEN_EXISTING, 0, nullptr);
    Check(input != INVALID_HANDLE_VALUE, "open NUL");

    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = input;
    si.hStdOutput = screen ? console->Output : outWrite;
    si.hStdError = screen ? console->Output : errWrite;
    PROCESS_INFORMATION pi{};
    BOOL started = FALSE;
    DWORD startError = 0;
    // Wine, short of resources on a busy machine, may fail a start with an
    // internal error; the start is tried again.
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        if (attempt > 0) Sleep(200);
        started = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, env.data(),
                                 options.Folder.empty() ? nullptr : options.Folder.c_str(), &si, &pi);
        startError = GetLastError();
        if (!started && startError != ERROR_INTERNAL_ERROR) break;
    }
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    if (!console) CloseHandle(input);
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
    if (screen) {
        console.reset();  // all it showed is read once it is gone
        result.Out = *screen;
    }
    return result;
}

}  // namespace

TRunResult RunCliRaw(const std::vector<std::string>& args, const TRunOptions& options) {
    return Run(MORVANE_CLI, args, options, nullptr, 0);
}

TRunResult RunProgramRaw(const std::string& program, const std::vector<std::string>& args,
                         const TRunOptions& options) {
    return Run(program, args, options, nullptr, 0);
}

TRunResult RunCli(const std::vector<std::string>& args, const TRunOptions& options) {
    TRunResult result = RunCliRaw(args, options);
    result.Err = FromWindowsText(result.Err);
    if (OutIsText(args)) result.Out = FromWindowsText(result.Out);
    return result;
}

TRunResult RunCliOnConsole(const std::vector<std::string>& args, const TRunOptions& options, unsigned codePage) {
    std::string screen;
    return Run(MORVANE_CLI, args, options, &screen, codePage);
}

}  // namespace clitest
