// The scratch file on POSIX, where morvane-cli expand holds its output back:
// unnamed where the file system allows it (O_TMPFILE), so not even SIGKILL
// leaves it behind; elsewhere a mkstemp file unlinked at once.
#include <fcntl.h>
#if defined(__linux__)
#include <sys/sendfile.h>
#endif
#include <unistd.h>

#include <cstdlib>

#include "PlatformPosix.h"
#include "PosixSignals.h"

namespace platform::posix {

namespace {

// Its failures name its folder.
class TPosixScratchFile : public TScratchFile {
public:
    TPosixScratchFile(int fd, std::string where) : fd_(fd), where_(std::move(where)) {}
    ~TPosixScratchFile() override { Posix().Close(fd_); }
    TPosixScratchFile(const TPosixScratchFile&) = delete;
    TPosixScratchFile& operator=(const TPosixScratchFile&) = delete;

    void Write(std::string_view bytes) override {
        if (const int err = TryWriteAll(fd_, bytes)) ThrowInWords(err, where_);
    }

    size_t ReadBack(char* buffer, size_t count) override {
        if (!reading_ && Posix().Lseek(fd_, 0, SEEK_SET) != 0) ThrowInWords(errno, where_);
        reading_ = true;
        for (;;) {
            const ssize_t n = Posix().Read(fd_, buffer, count);
            if (n >= 0) return static_cast<size_t>(n);
            if (errno != EINTR) ThrowInWords(errno, where_);
        }
    }

    void SendToStandardOutput() override {
#if defined(__linux__)
        // In the kernel, without a trip through this process; where the
        // output does not take that (one opened for appending), by reading back.
        off_t from = 0;
        for (;;) {
            const ssize_t n = Posix().Sendfile(STDOUT_FILENO, fd_, &from, 1 << 30);
            if (n > 0) continue;
            if (n == 0) return;
            if (errno == EINTR) continue;
            if (from != 0 || (errno != EINVAL && errno != ENOSYS)) ThrowInWords(errno);
            break;
        }
#endif
        char block[65536];
        while (const size_t n = ReadBack(block, sizeof block))
            if (const int err = TryWriteAll(STDOUT_FILENO, std::string_view(block, n))) ThrowInWords(err);
    }

private:
    TSignalCleanup signals_;  // the file-size limit fails a write here, too
    int fd_;
    std::string where_;  // "the folder DIR", for messages
    bool reading_ = false;
};

}  // namespace

std::unique_ptr<TScratchFile> CreateScratchFile() {
    const char* tmp = std::getenv("TMPDIR");
    const bool fromEnvironment = tmp && *tmp;
    const std::string dir = fromEnvironment ? tmp : "/tmp";
    const std::string where = "the folder " + dir + (fromEnvironment ? " (TMPDIR)" : "");
    // Should the named file fail too, the unnamed one's failure is the one
    // that tells why, unless the file system only lacks unnamed files.
    int first = EOPNOTSUPP;
#ifdef O_TMPFILE
    const int fd = Posix().Open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return std::make_unique<TPosixScratchFile>(fd, where);
    first = errno;
#endif
    std::string path = dir + "/.morvane-XXXXXX";
    const int named = Posix().Mkostemp(path.data(), O_CLOEXEC);
    if (named < 0) {
        const bool unsupported = first == EOPNOTSUPP || first == EISDIR || first == EINVAL;
        ThrowInWords(unsupported ? errno : first, where);
    }
    Posix().Unlinkat(AT_FDCWD, path.c_str(), 0);
    return std::make_unique<TPosixScratchFile>(named, where);
}

}  // namespace platform::posix
