// Templates on POSIX: opened only where reading cannot read this process's
// own output nor wait where no waiting is wanted, locked against writers,
// and read to the end.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "PlatformPosix.h"

namespace platform::posix {

namespace {

class TPosixTemplateReader : public TTemplateReader {
public:
    explicit TPosixTemplateReader(int fd) : fd_(fd) {}
    ~TPosixTemplateReader() override { Posix().Close(fd_); }  // closing also drops the lock
    TPosixTemplateReader(const TPosixTemplateReader&) = delete;
    TPosixTemplateReader& operator=(const TPosixTemplateReader&) = delete;

    size_t Read(char* buffer, size_t count) override {
        for (;;) {
            const ssize_t n = Posix().Read(fd_, buffer, count);
            if (n >= 0) return static_cast<size_t>(n);
            if (errno != EINTR) return 0;  // a read error counts as the end of the file
        }
    }

private:
    int fd_;
};

}  // namespace

// Without `wait` O_NONBLOCK keeps the open of a FIFO from waiting for a
// writer, and only a regular file is taken.
std::unique_ptr<TTemplateReader> OpenTemplate(const std::string& name, bool wait) {
    const int fd =
        Posix().Open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | (wait ? 0 : O_NONBLOCK), 0);
    if (fd < 0) return nullptr;
    struct stat st {};
    // Others may read the template meanwhile, but not hold it for writing.
    const bool ok = Posix().Fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode) && (wait || S_ISREG(st.st_mode)) &&
                    !IsStandardOutput(st) && !(Posix().Flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK);
    if (!ok) {
        Posix().Close(fd);
        return nullptr;
    }
    const int flags = Posix().Fcntl(fd, F_GETFL, 0);
    if (flags >= 0 && (flags & O_NONBLOCK)) Posix().Fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return std::make_unique<TPosixTemplateReader>(fd);
}

}  // namespace platform::posix
