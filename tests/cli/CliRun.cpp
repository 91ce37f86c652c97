// What CliRun.h declares.
#include "CliRun.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace clitest {

namespace {

std::vector<std::string> ChildEnvironment(const std::vector<std::string>& changes) {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const size_t eq = entry.find('=');
        if (eq == std::string::npos) continue;
        const std::string name = entry.substr(0, eq);
        if (name == "LANG" || name == "LANGUAGE" || name.rfind("LC_", 0) == 0 ||
            name == "SOURCE_DATE_EPOCH" || name == "LOCPATH")
            continue;
        env[name] = entry.substr(eq + 1);
    }
    env["LC_ALL"] = "C";
    for (const std::string& change : changes) {
        const size_t eq = change.find('=');
        if (eq == std::string::npos) env.erase(change);
        else env[change.substr(0, eq)] = change.substr(eq + 1);
    }
    std::vector<std::string> out;
    for (const auto& [name, value] : env) out.push_back(name + "=" + value);
    return out;
}

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

}  // namespace

TRunResult RunCli(const std::vector<std::string>& args, const TRunOptions& options) {
    std::vector<std::string> argvStrings{MORVANE_CLI};
    std::string peakFile;
    if (options.MeasurePeak) {
        char name[] = "/tmp/morvane-peak-XXXXXX";
        const int fd = mkstemp(name);
        Check(fd >= 0, "mkstemp");
        close(fd);
        peakFile = name;
        argvStrings = {MORVANE_PEAK_RSS, peakFile, MORVANE_CLI};
    }
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argvStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings = ChildEnvironment(options.Env);
    std::vector<char*> envp;
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);

    int input = -1, master = -1;
    if (options.TerminalInput) {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        Check(master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0, "pseudo-terminal");
        input = open(ptsname(master), O_RDWR | O_NOCTTY);
        Check(input >= 0, "open terminal");
        // Typed ahead: the terminal keeps the lines until the program reads them.
        const std::string& typed = *options.TerminalInput;
        Check(write(master, typed.data(), typed.size()) == static_cast<ssize_t>(typed.size()), "type");
    } else {
        input = open("/dev/null", O_RDONLY);
        Check(input >= 0, "open /dev/null");
    }
    int out[2], err[2];
    Check(pipe(out) == 0 && pipe(err) == 0, "pipe");

    const pid_t pid = fork();
    Check(pid >= 0, "fork");
    if (pid == 0) {
        if (!options.Folder.empty() && chdir(options.Folder.c_str()) != 0) _exit(126);
        dup2(input, 0);
        if (options.Stdout.empty()) {
            dup2(out[1], 1);
        } else {
            using EOpen = TRunOptions::EOpen;
            const int mode = options.StdoutOpen == EOpen::Truncate ? O_WRONLY | O_TRUNC | O_CREAT
                             : options.StdoutOpen == EOpen::Append ? O_WRONLY | O_APPEND | O_CREAT
                             : options.StdoutOpen == EOpen::ReadWrite ? O_RDWR | O_CREAT
                                                                      : O_RDONLY;
            const int sink = open(options.Stdout.c_str(), mode, 0644);
            if (sink < 0 || dup2(sink, 1) < 0) _exit(125);
        }
        if (options.FileSizeLimit >= 0) {
            const rlimit limit{static_cast<rlim_t>(options.FileSizeLimit), static_cast<rlim_t>(options.FileSizeLimit)};
            signal(SIGXFSZ, SIG_DFL);
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(124);
        }
        dup2(err[1], 2);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(input);
    close(out[1]);
    close(err[1]);
    if (options.WhileRunning) options.WhileRunning(pid);

    TRunResult result;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.Out, &result.Err};
    int openPipes = 2;
    while (openPipes > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            Check(false, "poll");
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buf[4096];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --openPipes;
            }
        }
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (options.MeasurePeak) {
        std::FILE* f = std::fopen(peakFile.c_str(), "r");
        if (f) {
            if (std::fscanf(f, "%ld", &result.PeakKiB) != 1) result.PeakKiB = -1;
            std::fclose(f);
        }
        std::remove(peakFile.c_str());
    }
    if (master >= 0) close(master);
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

bool WaitFor(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

bool Ended(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const size_t name = line.rfind(')');  // the state follows the command's name
    return name == std::string::npos || line.compare(name, 3, ") Z") == 0;
}

bool BlockedIn(int pid, long number) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
    std::string call;
    return static_cast<bool>(in >> call) && call == std::to_string(number);
}

TFifoWriter::TFifoWriter(std::string path) : path_(std::move(path)) {
    Check(mkfifo(path_.c_str(), 0600) == 0, "mkfifo");
}

TFifoWriter::~TFifoWriter() { Close(); }

bool TFifoWriter::Open() {
    fd_ = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return false;
    fcntl(fd_, F_SETFL, 0);  // from now on, writes wait for the reader
    return true;
}

void TFifoWriter::Write(const std::string& bytes) {
    // Without a reader a write raises SIGPIPE, which must not end the test.
    struct sigaction ignore {}, saved{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &saved);
    for (size_t done = 0; fd_ >= 0 && done < bytes.size();) {
        const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    sigaction(SIGPIPE, &saved, nullptr);
}

void TFifoWriter::Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

}  // namespace clitest
