// Runs the built morvane-cli as a child process and collects what it did.
#pragma once

#include <functional>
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
    enum class EOpen { Truncate, Append, ReadWrite, ReadOnly } StdoutOpen = EOpen::Truncate;
    // The file-size limit (ulimit -f) in bytes, with SIGXFSZ at its default
    // action; negative: none set. POSIX only.
    long long FileSizeLimit = -1;
    // Called with the program's process id once it has started, before its
    // output is collected: for what another program does meanwhile. POSIX only.
    std::function<void(int pid)> WhileRunning{};
};

TRunResult RunCli(const std::vector<std::string>& args, const TRunOptions& options = {});

#ifndef _WIN32
// Polls `done` until it holds; false if it did not within two minutes (a
// bound for a broken program, far beyond any wait on a busy machine).
bool WaitFor(const std::function<bool()>& done);

// Whether process `pid` (a child not yet waited for) has ended, or sleeps
// in the system call `number` (SYS_openat, SYS_read ...).
bool Ended(int pid);
bool BlockedIn(int pid, long number);

// A FIFO at `path` and its writing end, for a test that feeds a template
// as another program would.
class TFifoWriter {
public:
    explicit TFifoWriter(std::string path);
    ~TFifoWriter();
    TFifoWriter(const TFifoWriter&) = delete;
    TFifoWriter& operator=(const TFifoWriter&) = delete;

    // Opens the writing end; false while no reader has the FIFO open.
    bool Open();
    // Writes all of `bytes`, waiting for the reader; a reader that has gone
    // is no error.
    void Write(const std::string& bytes);
    void Close();

private:
    std::string path_;
    int fd_ = -1;
};
#endif

// A run's three results, for failure messages.
inline std::string Describe(const TRunResult& r) {
    return "status " + std::to_string(r.Status) + "\n--- stdout ---\n" + r.Out + "\n--- stderr ---\n" + r.Err;
}

}  // namespace clitest
