// The real system calls behind the Posix() table, which tests may change.
#include "Posix.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

constexpr TPosixOps kReal = {
    .Open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    .Openat = [](int dirfd, const char* path, int flags, mode_t mode) {
        return ::openat(dirfd, path, flags, mode);
    },
    .Stat = ::stat,
    .Lstat = ::lstat,
    .Fstatat = ::fstatat,
    .Readlink = ::readlink,
    .Linkat = ::linkat,
    .Renameat = ::renameat2,
    .Unlinkat = ::unlinkat,
    .Mkostemp = ::mkostemp,
    .Mkdtemp = ::mkdtemp,
    .Chdir = ::chdir,
    .Read = ::read,
    .Pread = ::pread,
    .Write = ::write,
    .Sendfile = ::sendfile,
    .Lseek = ::lseek,
    .Fsync = ::fsync,
    .Ftruncate = ::ftruncate,
    .Fstat = ::fstat,
    .Fchmod = ::fchmod,
    .Fchown = ::fchown,
    .Fcntl = [](int fd, int command, int arg) { return ::fcntl(fd, command, arg); },
    .Ioctl = [](int fd, unsigned long request, void* arg) { return ::ioctl(fd, request, arg); },
    .Flock = ::flock,
    .Fpathconf = ::fpathconf,
    .Isatty = ::isatty,
    .Pipe2 = ::pipe2,
    .Close = ::close,
    .Umask = ::umask,
    .Geteuid = ::geteuid,
    .Spawnp = ::posix_spawnp,
    .Waitpid = ::waitpid,
    .Sigaction = ::sigaction,
    .Sigmask = ::pthread_sigmask,
    .Raise = ::raise,
};

// Set before any code runs, so a signal handler reads it without the guard
// a function-local static would take.
constinit TPosixOps ops = kReal;

}  // namespace

const TPosixOps& RealPosix() { return kReal; }

TPosixOps& Posix() { return ops; }

}  // namespace platform
