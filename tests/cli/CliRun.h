// Runs the built morvane-cli as a child process and collects what it did.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace clitest {

struct TRunResult {
    int Status = -1;  // exit status; 128 + signal number when killed
    std::string Out;  // standard output bytes
    std::string Err;  // standard error bytes
    long PeakKiB = 0; // peak resident memory, with TRunOptions::MeasurePeak
};

struct TRunOptions {
    std::string Folder{};  // working folder; empty: the test's own
    // Environment changes after the defaults (the test's environment without
    // any locale variable or SOURCE_DATE_EPOCH, plus LC_ALL=C): "NAME=VALUE"
    // sets, a bare "NAME" removes.
    std::vector<std::string> Env{};
    // Standard input is a terminal that has been fed these bytes; without
    // them it is /dev/null.
    std::optional<std::string> TerminalInput{};
    // Measure the program's peak resident memory (TRunResult::PeakKiB).
    // POSIX only.
    bool MeasurePeak = false;
    // Standard output goes to this file instead of being collected, opened
    // as a shell's "> file", ">> file" or "1<> file" opens it. POSIX only.
    std::string Stdout{};
    enum class EOpen { Truncate, Append, ReadWrite } StdoutOpen = EOpen::Truncate;
};

TRunResult RunCli(const std::vector<std::string>& args, const TRunOptions& options = {});

// A run's three results, for failure messages.
inline std::string Describe(const TRunResult& r) {
    return "status " + std::to_string(r.Status) + "\n--- stdout ---\n" + r.Out + "\n--- stderr ---\n" + r.Err;
}

}  // namespace clitest
