// Standard output and error for the commands, and the folder they work in.
#include "CommandOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "System.h"

namespace cli {

[[noreturn]] void StdoutFailed(const std::string& reason) {
    throw std::runtime_error("cannot write to standard output: " + reason);
}

void PutStdout(std::string_view bytes) {
    const std::string failure = platform::WriteBytes(bytes);
    if (!failure.empty()) StdoutFailed(failure);
}

void PutText(std::string_view text) {
    const std::string failure = platform::WriteText(platform::EStream::Out, text);
    if (!failure.empty()) StdoutFailed(failure);
}

void PutError(const std::string& text) { platform::WriteText(platform::EStream::Err, text); }

void FlushStdout() {
    if (std::fflush(stdout) != 0) StdoutFailed(std::strerror(errno));
}

void EnterFolder(const std::string& folder) {
    if (folder.empty()) return;
    const std::string failure = platform::ChangeFolder(folder);
    if (!failure.empty()) throw std::runtime_error("cannot change to folder " + folder + ": " + failure);
}

bool Absent(const std::string& name) {
    std::error_code ec;
    return std::filesystem::symlink_status(name, ec).type() == std::filesystem::file_type::not_found;
}

}  // namespace cli
