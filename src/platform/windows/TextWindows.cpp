// How the programs' text reaches the user on Windows: a console is written
// in UTF-16, whatever its code page; redirected, text for people gets CR LF
// line ends and an expansion's bytes stay as they are.
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "CodePage.h"
#include "Console.h"
#include "Errors.h"
#include "ShellWords.h"
#include "System.h"

namespace platform {

namespace {

std::FILE* CStream(EStream stream) { return stream == EStream::Out ? stdout : stderr; }

HANDLE Handle(EStream stream) { return GetStdHandle(stream == EStream::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE); }

std::string Put(std::FILE* stream, std::string_view bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size()) return "";
    return std::strerror(errno);
}

// Shows bytes on a console, after what its C stream holds.
std::string ToConsole(EStream stream, HANDLE console, std::string_view bytes) {
    std::fflush(CStream(stream));
    if (WriteConsoleText(console, bytes)) return "";
    return classgen::InOutErrorMessage(static_cast<int>(GetLastError()));
}

// Lines ending in LF alone end in CR LF.
std::string WithCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

}  // namespace

std::string WriteText(EStream stream, std::string_view text) {
    const HANDLE handle = Handle(stream);
    if (IsConsole(handle)) return ToConsole(stream, handle, text);
    return Put(CStream(stream), WithCrLf(text));
}

std::string WriteBytes(std::string_view bytes) {
    const HANDLE handle = Handle(EStream::Out);
    if (IsConsole(handle)) return ToConsole(EStream::Out, handle, bytes);
    return Put(stdout, bytes);
}

bool ReadTerminalLine(std::string& line) {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (!IsConsole(input)) return static_cast<bool>(std::getline(std::cin, line));
    // Once ended, the input stays ended, as a C stream's does.
    static bool ended = false;
    if (ended) return false;
    std::wstring typed;
    wchar_t buffer[256];
    DWORD n = 0;
    while (typed.find(L'\n') == std::wstring::npos) {
        if (!ReadConsoleW(input, buffer, 256, &n, nullptr) || n == 0) break;
        typed.append(buffer, n);
    }
    // Ctrl+Z at the start of a line ends the input, as it does for cmd.
    if (typed.empty() || typed[0] == L'\x1a') {
        ended = true;
        return false;
    }
    const size_t end = typed.find_first_of(L"\r\n");
    line = Narrow(std::wstring_view(typed).substr(0, end));
    return true;
}

bool IsHelpWord(std::string_view argument) { return argument == "/?"; }

std::string ShellWord(const std::string& word) { return CmdShellWord(word); }

// File names are bytes in the ANSI code page.
std::filesystem::path PathOf(const std::string& name) { return Wide(name); }

std::string NameOf(const std::filesystem::path& path) { return Narrow(path.native()); }

}  // namespace platform
