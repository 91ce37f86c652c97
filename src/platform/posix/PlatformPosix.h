// What the files of the POSIX platform share: failures as EInOutError,
// writing all of a buffer, descriptors closed when dropped, and the parts
// that TPosixPlatform (PlatformPosix.cpp) hands out, one file each.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "ErrnoPosix.h"
#include "Errors.h"
#include "Platform.h"
#include "Posix.h"

namespace platform::posix {

// The core's seam, which these files implement.
using classgen::EInOutError;
using classgen::ENotDurableError;
using classgen::TOutputFile;
using classgen::TOutputLook;
using classgen::TRetractableOutput;
using classgen::TScratchFile;
using classgen::TTemplateReader;

// Outputs of Generate fail with the classic messages ("Disk full"); the
// scratch file and standard output, which only the command line uses, in
// the system's words, as every other failure of a command's output.
[[noreturn]] inline void ThrowErrno(int err) { throw InOutErrorOf(err); }

[[noreturn]] inline void ThrowInWords(int err, const std::string& where = "") {
    throw EInOutError(InOutErrorOf(err).ErrorCode(),
                      (where.empty() ? "" : where + ": ") + std::strerror(err));
}

// Writes all of `bytes`, telling `took` each piece the system took; 0, or
// the errno of the failure (a write that takes nothing means a full disk).
template <class TTook>
int TryWriteAll(int fd, std::string_view bytes, TTook took) {
    while (!bytes.empty()) {
        const ssize_t n = Posix().Write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return ENOSPC;
        took(static_cast<size_t>(n));
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

inline int TryWriteAll(int fd, std::string_view bytes) {
    return TryWriteAll(fd, bytes, [](size_t) {});
}

// A descriptor that is closed when dropped.
class TFd {
public:
    explicit TFd(int fd = -1) : fd_(fd) {}
    ~TFd() {
        if (fd_ >= 0) Posix().Close(fd_);
    }
    TFd(TFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    TFd& operator=(TFd&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int Get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

inline bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// TemplateReaderPosix.cpp: opens a template; `wait` lets a FIFO, pipe or
// device be opened and read as cat does.
std::unique_ptr<TTemplateReader> OpenTemplate(const std::string& name, bool wait);

// OutputTargetPosix.cpp: where an output goes, checked, and its new contents
// started (OutputFilePosix.cpp).
std::unique_ptr<TOutputLook> LookAtOutput(const std::string& path);
std::unique_ptr<TOutputFile> ReplaceOutput(const TOutputLook& seen);
std::unique_ptr<TOutputFile> CreateOutput(const std::string& path);
std::unique_ptr<TOutputFile> CreateNewOutput(const std::string& path);

// ScratchFilePosix.cpp.
std::unique_ptr<TScratchFile> CreateScratchFile();

// StandardOutputPosix.cpp. IsStandardOutput: whether the open file `st` is
// the file this process writes as its standard output.
std::unique_ptr<TRetractableOutput> RetractableStandardOutput();
bool IsStandardOutput(const struct stat& st);

}  // namespace platform::posix
