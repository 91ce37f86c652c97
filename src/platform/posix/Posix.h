// Every system call of the POSIX platform, behind one table so tests can
// make any of them fail on cue (a full disk, a failing fsync, a refused
// signal action ...). A call belongs here when it touches a file, a
// descriptor, a signal or a process; calls that only compute or read this
// process's own state (strerror, getenv, sigemptyset on a local set, the
// locale's texts) are made directly, and so is text on the C streams,
// whose buffers stand between the programs and the descriptor.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace platform {

struct TPosixOps {
    // Files by name.
    int (*Open)(const char* path, int flags, mode_t mode);
    int (*Openat)(int dirfd, const char* path, int flags, mode_t mode);
    int (*Stat)(const char* path, struct stat* st);
    int (*Lstat)(const char* path, struct stat* st);
    int (*Fstatat)(int dirfd, const char* path, struct stat* st, int flags);
    ssize_t (*Readlink)(const char* path, char* buf, size_t size);
    int (*Linkat)(int fromDir, const char* from, int toDir, const char* to, int flags);
    // renameat2: flags 0, RENAME_NOREPLACE or RENAME_EXCHANGE.
    int (*Renameat)(int fromDir, const char* from, int toDir, const char* to, unsigned flags);
    int (*Unlinkat)(int dirfd, const char* path, int flags);
    int (*Mkostemp)(char* pattern, int flags);
    char* (*Mkdtemp)(char* pattern);
    int (*Chdir)(const char* path);

    // Descriptors.
    ssize_t (*Read)(int fd, void* buf, size_t count);
    ssize_t (*Pread)(int fd, void* buf, size_t count, off_t at);
    ssize_t (*Write)(int fd, const void* buf, size_t count);
    ssize_t (*Sendfile)(int to, int from, off_t* at, size_t count);
    off_t (*Lseek)(int fd, off_t offset, int whence);
    int (*Fsync)(int fd);
    int (*Ftruncate)(int fd, off_t length);
    int (*Fstat)(int fd, struct stat* st);
    int (*Fchmod)(int fd, mode_t mode);
    int (*Fchown)(int fd, uid_t owner, gid_t group);
    // fcntl with an int argument (F_GETFL, F_SETFL ...).
    int (*Fcntl)(int fd, int command, int arg);
    int (*Ioctl)(int fd, unsigned long request, void* arg);
    int (*Flock)(int fd, int operation);
    long (*Fpathconf)(int fd, int name);
    int (*Isatty)(int fd);
    int (*Pipe2)(int ends[2], int flags);
    int (*Close)(int fd);

    // The process and its children.
    mode_t (*Umask)(mode_t mask);
    uid_t (*Geteuid)();
    int (*Spawnp)(pid_t* child, const char* file, const posix_spawn_file_actions_t* actions,
                  const posix_spawnattr_t* attributes, char* const argv[], char* const envp[]);
    pid_t (*Waitpid)(pid_t child, int* status, int options);

    // Signals. The handler that undoes a run calls through this table too:
    // plain function pointers, read without a lock.
    int (*Sigaction)(int sig, const struct sigaction* action, struct sigaction* old);
    int (*Sigmask)(int how, const sigset_t* set, sigset_t* old);  // pthread_sigmask
    int (*Raise)(int sig);
};

// The operations in use. Tests replace entries and restore them afterwards.
TPosixOps& Posix();

// The real system calls.
const TPosixOps& RealPosix();

}  // namespace platform
