// A child process stopped at a point of the test's choosing, then ended by a
// signal: for the tests of what a signal leaves behind at that point.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace stoppedchild {

inline int notify = -1;  // the child's end of the pipe its parent waits on

// Called in the child where it is to stop: tells the parent, then waits
// for the signal.
[[noreturn]] inline void StopHere() {
    (void)!write(notify, "s", 1);
    for (;;) pause();
}

// Signals whose default action ends the process (SIGXFSZ aside, which is
// ignored while writing): Ctrl-C, Ctrl-\\, kill, a closed pipe, timers, the
// user's own and the real-time ones.
inline const std::vector<int>& EndingSignals() {
    static const std::vector<int> signals = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1,  SIGUSR2,
                                             SIGALRM, SIGPIPE,   SIGPOLL, SIGPROF, SIGVTALRM, SIGXCPU,
                                             SIGPWR,  SIGSTKFLT, SIGSYS,  SIGTRAP, SIGRTMIN,  SIGRTMAX};
    return signals;
}

struct TChild {
    pid_t Pid;
    bool Stopped;  // it reached StopHere (and did not end before)
};

// Forks a child that runs `body`, with every ending signal at its default
// action and no core file (SIGQUIT would leave one in the folder); returns
// once the child has called StopHere or has ended.
inline TChild Start(const std::function<void()>& body) {
    int p[2];
    if (pipe(p) != 0) return {-1, false};
    const pid_t child = fork();
    if (child == 0) {
        close(p[0]);
        notify = p[1];
        for (const int sig : EndingSignals()) signal(sig, SIG_DFL);
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        body();
        _exit(0);
    }
    close(p[1]);
    char byte;
    const bool stopped = child > 0 && read(p[0], &byte, 1) == 1;
    close(p[0]);
    return {child, stopped};
}

// Kills the child with `sig`: "" when it ended by that signal, else how it
// ended.
inline std::string KillAndReap(pid_t child, int sig) {
    if (child <= 0) return "no child";
    kill(child, sig);
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 12000 && (done = waitpid(child, &status, WNOHANG)) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (done == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return "the signal did not end the child";
    }
    if (!WIFSIGNALED(status) || WTERMSIG(status) != sig) return "status " + std::to_string(status);
    return "";
}

}  // namespace stoppedchild
