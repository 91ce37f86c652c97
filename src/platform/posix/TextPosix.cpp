// How the programs' text reaches the user on POSIX: bytes as they are, on
// the C streams; and file names, which are bytes here too.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "ShellWords.h"
#include "System.h"

namespace platform {

namespace {

std::string Put(std::FILE* stream, std::string_view bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size()) return "";
    return std::strerror(errno);
}

}  // namespace

std::string WriteText(EStream stream, std::string_view text) {
    return Put(stream == EStream::Out ? stdout : stderr, text);
}

std::string WriteBytes(std::string_view bytes) { return Put(stdout, bytes); }

bool ReadTerminalLine(std::string& line) { return static_cast<bool>(std::getline(std::cin, line)); }

bool IsHelpWord(std::string_view) { return false; }

std::string ShellWord(const std::string& word) { return PosixShellWord(word); }

std::filesystem::path PathOf(const std::string& name) { return name; }

std::string NameOf(const std::filesystem::path& path) { return path.string(); }

}  // namespace platform
