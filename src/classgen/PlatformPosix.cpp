// The POSIX side of the platform seam. Every system call goes through the
// Posix() table, so tests can make any of them fail on cue.
#include <fcntl.h>
#include <sys/file.h>
#if defined(__linux__)
#include <sys/sendfile.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>
#include <string_view>

#include "Errors.h"
#include "Platform.h"
#include "Posix.h"

namespace classgen {

namespace {

[[noreturn]] void ThrowErrno(int err) { throw EInOutError::FromErrno(err); }

std::string DirName(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows a chain of symbolic links to the path that is finally written.
std::string ResolveLinks(std::string path) {
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        if (hops == 40) ThrowErrno(ELOOP);
        char target[PATH_MAX];
        const ssize_t n = readlink(path.c_str(), target, sizeof target);
        if (n < 0) ThrowErrno(errno);
        if (static_cast<size_t>(n) == sizeof target) ThrowErrno(ENAMETOOLONG);
        std::string next(target, static_cast<size_t>(n));
        path = (next.front() == '/' || path.find('/') == std::string::npos)
                   ? next
                   : DirName(path) + "/" + next;
    }
}

mode_t CurrentUmask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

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

// A private temporary file in the output's folder, renamed over the output
// by Commit and removed unless committed.
class TPosixOutputFile : public TOutputFile {
public:
    TPosixOutputFile(std::string target, const struct stat* existing)
        : target_(std::move(target)), dir_(DirName(target_)), hasExisting_(existing != nullptr) {
        if (existing) existing_ = *existing;
        static std::minstd_rand rng(std::random_device{}());
        static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = ".morvane-";
            for (int i = 0; i < 8; ++i) name += kChars[rng() % (sizeof kChars - 1)];
            path_ = dir_ + "/" + name + ".tmp";
            // Exclusive and readable by nobody else until it is complete.
            fd_ = Posix().Open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                               0600);
            if (fd_ >= 0) return;
            if (errno != EEXIST) ThrowErrno(errno);
        }
        ThrowErrno(EEXIST);
    }

    ~TPosixOutputFile() override {
        if (fd_ >= 0) Posix().Close(fd_);
        if (!committed_) Posix().Unlink(path_.c_str());
    }

    TPosixOutputFile(const TPosixOutputFile&) = delete;
    TPosixOutputFile& operator=(const TPosixOutputFile&) = delete;

    void Write(std::string_view bytes) override {
        while (!bytes.empty()) {
            const ssize_t n = Posix().Write(fd_, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) ThrowErrno(errno);
            if (n == 0) ThrowErrno(ENOSPC);
            bytes.remove_prefix(static_cast<size_t>(n));
        }
    }

    void Commit() override {
        TakeOwnerAndMode();
        if (Posix().Fsync(fd_) != 0) ThrowErrno(errno);
        const int fd = fd_;
        fd_ = -1;
        if (Posix().Close(fd) != 0) ThrowErrno(errno);
        if (Posix().Rename(path_.c_str(), target_.c_str()) != 0) ThrowErrno(errno);
        committed_ = true;
        SyncFolder();
    }

private:
    void TakeOwnerAndMode() {
        if (hasExisting_) {
            // Only root can give a file away; for anyone else this fails harmlessly.
            if (fchown(fd_, existing_.st_uid, existing_.st_gid) != 0) {
            }
        }
        const mode_t mode = hasExisting_ ? (existing_.st_mode & 07777) : (0666 & ~CurrentUmask());
        if (Posix().Fchmod(fd_, mode) != 0) ThrowErrno(errno);
    }

    // Makes the rename itself durable. The new file is already in place, so a
    // folder that cannot be opened or does not support syncing is no failure.
    void SyncFolder() {
        const int fd = Posix().Open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
        if (fd < 0) return;
        const int rc = Posix().Fsync(fd);
        const int err = errno;
        Posix().Close(fd);
        if (rc != 0 && err != EINVAL && err != EROFS) ThrowErrno(err);
    }

    std::string target_;
    std::string dir_;
    std::string path_;
    bool hasExisting_;
    struct stat existing_ {};
    int fd_ = -1;
    bool committed_ = false;
};

// ---- Scratch file (morvane-cli expand holds its output here) ----
// Unnamed where the file system allows it (O_TMPFILE), so not even SIGKILL
// leaves it behind; elsewhere a mkstemp file unlinked at once.

class TPosixScratchFile : public TScratchFile {
public:
    explicit TPosixScratchFile(int fd) : fd_(fd) {}
    ~TPosixScratchFile() override { Posix().Close(fd_); }
    TPosixScratchFile(const TPosixScratchFile&) = delete;
    TPosixScratchFile& operator=(const TPosixScratchFile&) = delete;

    void Write(std::string_view bytes) override {
        while (!bytes.empty()) {
            const ssize_t n = Posix().Write(fd_, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) ThrowErrno(errno);
            if (n == 0) ThrowErrno(ENOSPC);
            bytes.remove_prefix(static_cast<size_t>(n));
        }
    }

    size_t ReadBack(char* buffer, size_t count) override {
        if (!reading_ && lseek(fd_, 0, SEEK_SET) != 0) ThrowErrno(errno);
        reading_ = true;
        for (;;) {
            const ssize_t n = Posix().Read(fd_, buffer, count);
            if (n >= 0) return static_cast<size_t>(n);
            if (errno != EINTR) ThrowErrno(errno);
        }
    }

    void SendToStandardOutput() override {
#if defined(__linux__)
        // In the kernel, without a trip through this process; where the
        // output does not take that (one opened for appending), by reading back.
        off_t from = 0;
        for (;;) {
            const ssize_t n = sendfile(STDOUT_FILENO, fd_, &from, 1 << 30);
            if (n > 0) continue;
            if (n == 0) return;
            if (errno == EINTR) continue;
            if (from != 0 || (errno != EINVAL && errno != ENOSYS)) ThrowErrno(errno);
            break;
        }
#endif
        char block[65536];
        while (const size_t n = ReadBack(block, sizeof block)) {
            for (size_t done = 0; done < n;) {
                const ssize_t w = Posix().Write(STDOUT_FILENO, block + done, n - done);
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) ThrowErrno(w < 0 ? errno : ENOSPC);
                done += static_cast<size_t>(w);
            }
        }
    }

private:
    int fd_;
    bool reading_ = false;
};

std::unique_ptr<TScratchFile> CreatePosixScratchFile() {
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = tmp && *tmp ? tmp : "/tmp";
#ifdef O_TMPFILE
    const int fd = Posix().Open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return std::make_unique<TPosixScratchFile>(fd);
#endif
    std::string path = dir + "/.morvane-XXXXXX";
    const int named = mkostemp(path.data(), O_CLOEXEC);
    if (named < 0) ThrowErrno(errno);
    Posix().Unlink(path.c_str());
    return std::make_unique<TPosixScratchFile>(named);
}

// ---- end of scratch file ----

class TPosixPlatform : public TPlatform {
public:
    std::unique_ptr<TTemplateReader> OpenTemplate(const std::string& name) override {
        // O_NONBLOCK only so that opening a FIFO cannot hang; cleared below.
        const int fd = Posix().Open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0);
        if (fd < 0) return nullptr;
        struct stat st {};
        // Others may read the template meanwhile, but not hold it for writing.
        const bool ok = fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode) &&
                        !(flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK);
        if (!ok) {
            Posix().Close(fd);
            return nullptr;
        }
        const int flags = fcntl(fd, F_GETFL);
        if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        return std::make_unique<TPosixTemplateReader>(fd);
    }

    bool OutputFileExists(const std::string& path) override {
        struct stat st {};
        return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
    }

    std::unique_ptr<TOutputFile> CreateOutput(const std::string& path) override {
        const std::string target = ResolveLinks(path);
        struct stat st {};
        const bool exists = stat(target.c_str(), &st) == 0;
        if (exists && S_ISDIR(st.st_mode)) ThrowErrno(EISDIR);
        if (exists) {
            // Replace only what could be written in place: a read-only output stays.
            const int fd =
                Posix().Open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
            if (fd < 0 && errno != ENXIO) ThrowErrno(errno);
            if (fd >= 0) Posix().Close(fd);
        }
        // The temporary name is short, so test here what creating the output
        // itself would have refused: a name longer than its folder allows.
        const std::string dir = DirName(target);
        const long nameMax = pathconf(dir.c_str(), _PC_NAME_MAX);
        if (target.size() - target.rfind('/') - 1 >
            static_cast<size_t>(nameMax > 0 ? nameMax : NAME_MAX))
            ThrowErrno(ENAMETOOLONG);
        return std::make_unique<TPosixOutputFile>(target, exists ? &st : nullptr);
    }

    std::unique_ptr<TScratchFile> CreateScratchFile() override { return CreatePosixScratchFile(); }
};

}  // namespace

TPlatform& Platform() {
    static TPosixPlatform platform;
    return platform;
}

}  // namespace classgen
