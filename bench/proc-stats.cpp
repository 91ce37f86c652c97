// proc-stats RUNS OUTPUT COMMAND ARGS...: runs COMMAND RUNS times, its
// standard output going to the file OUTPUT, and prints the median CPU
// seconds (user + system, from the kernel's accounting in microseconds)
// and the largest peak resident memory in KiB. Started from this small
// process, the memory figure is the command's own.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: proc-stats RUNS OUTPUT COMMAND [ARGS...]\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    std::vector<double> cpu;
    long peak = 0;
    for (int i = 0; i < runs; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            const int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0 || dup2(out, STDOUT_FILENO) < 0) _exit(126);
            execvp(argv[3], argv + 3);
            _exit(127);
        }
        int status = 0;
        struct rusage usage {};
        if (pid < 0 || wait4(pid, &status, 0, &usage) < 0) return 125;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "proc-stats: %s failed\n", argv[3]);
            return 1;
        }
        const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
        cpu.push_back(seconds(usage.ru_utime) + seconds(usage.ru_stime));
        peak = std::max(peak, usage.ru_maxrss);
    }
    std::sort(cpu.begin(), cpu.end());
    const size_t n = cpu.size();
    const double median = n % 2 ? cpu[n / 2] : (cpu[n / 2 - 1] + cpu[n / 2]) / 2;
    std::printf("%.6f %ld\n", median, peak);
    return 0;
}
