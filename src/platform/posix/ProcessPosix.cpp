// Running the user's compiler for check --compile: a program started without
// a shell, its output read through a pipe, and a private folder for the
// files it reads.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "Posix.h"
#include "System.h"

// Runs a child program to its end and gives back its output and a shell-style status. RunProgram
// drains the pipe before it waits, because a child with much to say would block on a full pipe and
// never exit. The two functions share no state and report failed setup as std::runtime_error.
extern char** environ;

namespace platform {

// Appends to `output` without clearing it, standard output and error mixed as they were written.
int RunProgram(const std::vector<std::string>& arguments, std::string& output) {
    if (arguments.empty()) throw std::runtime_error("no program to run");
    int pipeEnds[2];
    // Close-on-exec drops both pipe ends in the child; the dup2 copies on 1 and 2 stay open.
    if (Posix().Pipe2(pipeEnds, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("cannot make a pipe: ") + std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    // The spawn call returns its error number, so `error` is tested, not errno.
    const int error = Posix().Spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this write end stayed open, the read loop would never see end of file.
    Posix().Close(pipeEnds[1]);
    if (error != 0) {
        Posix().Close(pipeEnds[0]);
        throw std::runtime_error("cannot run '" + arguments[0] + "': " + std::strerror(error));
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = Posix().Read(pipeEnds[0], buffer, sizeof buffer);
        if (n > 0) {
            output.append(buffer, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    Posix().Close(pipeEnds[0]);
    int status = 0;
    while (Posix().Waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error(std::string("cannot wait for the compiler: ") + std::strerror(errno));
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // Death by SIGKILL (9) gives 137.
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

std::string MakePrivateFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/morvane-XXXXXX";
    // Fills in the X's inside `pattern` itself, which then names the new folder.
    if (!Posix().Mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder in " + pattern.substr(0, pattern.rfind('/')) +
                                 ": " + std::strerror(errno));
    return pattern;
}

}  // namespace platform
