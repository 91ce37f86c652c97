// The POSIX side of the platform seam. Every system call goes through the
// Posix() table, so tests can make any of them fail on cue.
#include <fcntl.h>
#include <stdio.h>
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
#include <string>
#include <string_view>
#include <utility>

#include "Errors.h"
#include "Platform.h"
#include "Posix.h"
#include "PosixSignals.h"

namespace classgen {

namespace {

[[noreturn]] void ThrowErrno(int err) { throw EInOutError::FromErrno(err); }

// Writes all of `bytes`; a write that takes nothing means a full disk.
void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = Posix().Write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ThrowErrno(errno);
        if (n == 0) ThrowErrno(ENOSPC);
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

std::string DirName(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows a chain of symbolic links to the path that is finally written.
// Only a guess at where the kernel would go: callers check its answer
// against what the kernel itself opens.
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

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Where an output's bytes really go: its folder, held open so that every
// later step acts in the folder that was checked, and its name there.
struct TPlace {
    TFd dir;
    std::string name;
};

TPlace OpenPlace(const std::string& path) {
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // "x/", "x/." and "x/.." name folders, not files.
    if (name.empty() || name == "." || name == "..") ThrowErrno(EISDIR);
    TFd dir(Posix().Open(DirName(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC, 0));
    if (dir.Get() < 0) ThrowErrno(errno);
    return {std::move(dir), std::move(name)};
}

// The temporary name is short, so test here what creating the output itself
// would have refused: a name longer than its folder allows.
void CheckNameLength(const TPlace& place) {
    const long nameMax = fpathconf(place.dir.Get(), _PC_NAME_MAX);
    if (place.name.size() > static_cast<size_t>(nameMax > 0 ? nameMax : NAME_MAX))
        ThrowErrno(ENAMETOOLONG);
}

// Whether the kernel lets us follow the link `path` (fs.protected_symlinks
// among others): throws when not, and tells whether it leads to something.
bool FollowLink(const std::string& path) {
    const int fd = Posix().Open(path.c_str(), O_PATH | O_CLOEXEC, 0);
    if (fd >= 0) {
        Posix().Close(fd);
        return true;
    }
    if (errno != ENOENT) ThrowErrno(errno);
    return false;
}

// Asks the kernel whether `path` may be opened for writing as it stands,
// through its links, so that every protection applies (permissions,
// fs.protected_symlinks, fs.protected_regular, immutable files ...), and
// checks that what it opened is `expected`, the file that will be replaced.
// O_CREAT brings in the checks of a creating open; mode 0 marks a file that
// the probe itself created should the output vanish meanwhile. O_NONBLOCK:
// a FIFO swapped in meanwhile cannot hang the open.
void ProbeForWriting(const std::string& path, const TPlace& place, const struct stat& expected) {
    TFd fd(Posix().Open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
    if (fd.Get() < 0) ThrowErrno(errno);
    struct stat opened {};
    if (fstat(fd.Get(), &opened) != 0) ThrowErrno(errno);
    if (SameFile(opened, expected)) return;
    // Something else stands there now. Take back an empty file the probe made.
    struct stat here {};
    if (S_ISREG(opened.st_mode) && opened.st_size == 0 && (opened.st_mode & 07777) == 0 &&
        opened.st_uid == geteuid() &&
        fstatat(place.dir.Get(), place.name.c_str(), &here, AT_SYMLINK_NOFOLLOW) == 0 &&
        SameFile(here, opened))
        Posix().Unlinkat(place.dir.Get(), place.name.c_str(), 0);
    ThrowErrno(EACCES);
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

// The new contents of an output, in a temporary file in the folder of the
// file they replace. Where the file system allows, the temporary file has
// no name (O_TMPFILE) until Commit links it in, complete and synced, just
// before renaming it over the output, so that not even SIGKILL leaves it
// behind; elsewhere it is a named file, removed unless committed and by
// TSignalCleanup when a signal ends the process.
class TPosixOutputFile : public TOutputFile {
public:
    enum EKind {
        kNew,          // nothing of that name: the output is created
        kExisting,     // a regular file, perhaps through links: it is replaced
        kThroughLink,  // a link to a missing file: that file is created
    };

    TPosixOutputFile(std::string path, TPlace place, EKind kind, const struct stat* existing)
        : path_(std::move(path)), place_(std::move(place)), kind_(kind) {
        if (existing) existing_ = *existing;
        if (!OpenUnnamed()) OpenNamed();
    }

    ~TPosixOutputFile() override {
        if (!tempName_.empty()) Posix().Unlinkat(place_.dir.Get(), tempName_.c_str(), 0);
    }

    TPosixOutputFile(const TPosixOutputFile&) = delete;
    TPosixOutputFile& operator=(const TPosixOutputFile&) = delete;

    void Write(std::string_view bytes) override { WriteAll(fd_.Get(), bytes); }

    void Commit() override {
        TakeOwnerAndMode();
        if (fstat(fd_.Get(), &made_) != 0) ThrowErrno(errno);
        if (Posix().Fsync(fd_.Get()) != 0) ThrowErrno(errno);
        if (tempName_.empty()) LinkUnnamed();
        if (Posix().Close(fd_.Release()) != 0) ThrowErrno(errno);
        PutInPlace();
        SyncFolder();
    }

private:
    int Dir() const { return place_.dir.Get(); }

    static std::string TempName() {
        static std::minstd_rand rng(std::random_device{}());
        static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        std::string name = ".morvane-";
        for (int i = 0; i < 8; ++i) name += kChars[rng() % (sizeof kChars - 1)];
        return name + ".tmp";
    }

    std::string ProcPath() const { return "/proc/self/fd/" + std::to_string(fd_.Get()); }

    // False when the file system (or the kernel) has no unnamed files, or
    // /proc, through which one is linked in, is missing.
    bool OpenUnnamed() {
        // Readable by nobody else until it is complete.
        const int fd = Posix().Openat(Dir(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return false;
            ThrowErrno(errno);
        }
        fd_ = TFd(fd);
        struct stat st {};
        if (lstat(ProcPath().c_str(), &st) == 0) return true;
        fd_ = TFd();
        return false;
    }

    void OpenNamed() {
        MakeUnderFreshName([this](const char* name) {
            // Exclusive and readable by nobody else until it is complete.
            const int fd = Posix().Openat(Dir(), name,
                                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
            if (fd < 0) return false;
            fd_ = TFd(fd);
            return true;
        });
    }

    void LinkUnnamed() {
        MakeUnderFreshName([this](const char* name) {
            return Posix().Linkat(AT_FDCWD, ProcPath().c_str(), Dir(), name,
                                  AT_SYMLINK_FOLLOW) == 0;
        });
    }

    // Makes the temporary file's name with `make` (false and errno when it
    // fails), trying fresh names while the one tried is taken. The name is
    // tracked before it exists, so no moment is left uncovered.
    template <class TMake>
    void MakeUnderFreshName(TMake make) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = TempName();
            signals_.Track(Dir(), name.c_str());
            if (make(name.c_str())) {
                tempName_ = name;
                return;
            }
            signals_.Untrack();
            if (errno != EEXIST) ThrowErrno(errno);
        }
        ThrowErrno(EEXIST);
    }

    void TakeOwnerAndMode() {
        mode_t mode = 0666 & ~CurrentUmask();
        if (kind_ == kExisting) {
            // Only root can give a file away; anyone else keeps the file and
            // may at best pass on the group.
            if (fchown(fd_.Get(), existing_.st_uid, existing_.st_gid) != 0 &&
                fchown(fd_.Get(), static_cast<uid_t>(-1), existing_.st_gid) != 0) {
            }
            // fchown cleared the set-user-ID and set-group-ID bits. They come
            // back where the owner or group they stand for came along.
            struct stat now {};
            if (fstat(fd_.Get(), &now) != 0) ThrowErrno(errno);
            mode = existing_.st_mode & 07777;
            if (now.st_uid != existing_.st_uid) mode &= ~S_ISUID;
            if (now.st_gid != existing_.st_gid) mode &= ~S_ISGID;
        }
        if (Posix().Fchmod(fd_.Get(), mode) != 0) ThrowErrno(errno);
    }

    void PutInPlace() {
        const char* name = place_.name.c_str();
        if (kind_ == kExisting) {
            // Replace the very file that was checked, and only while it is one.
            struct stat now {};
            if (fstatat(Dir(), name, &now, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(now, existing_))
                ThrowErrno(EACCES);
        }
        // Through a link the file is only ever created, never replaced: what
        // appeared there meanwhile stays (EEXIST), and a file system that
        // cannot rename without replacing (EINVAL) is refused.
        const bool create = kind_ == kThroughLink;
        if (Posix().Renameat(Dir(), tempName_.c_str(), Dir(), name, create ? RENAME_NOREPLACE : 0))
            ThrowErrno(create && (errno == EEXIST || errno == EINVAL) ? EACCES : errno);
        signals_.Untrack();
        tempName_.clear();
        if (kind_ == kThroughLink) CheckReachedThroughLink();
    }

    // The link must now lead, as the kernel follows it, to the new file;
    // otherwise it changed meanwhile, and the new file is taken back.
    void CheckReachedThroughLink() {
        const TFd fd(Posix().Open(path_.c_str(), O_PATH | O_CLOEXEC, 0));
        struct stat st {};
        if (fd.Get() >= 0 && fstat(fd.Get(), &st) == 0 && SameFile(st, made_)) return;
        const char* name = place_.name.c_str();
        if (fstatat(Dir(), name, &st, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(st, made_))
            Posix().Unlinkat(Dir(), name, 0);
        ThrowErrno(EACCES);
    }

    // Makes the rename itself durable. The new file is already in place, so a
    // folder that cannot be opened or does not support syncing is no failure.
    void SyncFolder() {
        const int fd = Posix().Openat(Dir(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
        if (fd < 0) return;
        const int rc = Posix().Fsync(fd);
        const int err = errno;
        Posix().Close(fd);
        if (rc != 0 && err != EINVAL && err != EROFS) ThrowErrno(err);
    }

    TSignalCleanup signals_;  // first in, last out: covers the whole life
    std::string path_;
    TPlace place_;
    EKind kind_;
    struct stat existing_ {};
    struct stat made_ {};
    TFd fd_;
    std::string tempName_;  // the temporary file's name while it has one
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

    void Write(std::string_view bytes) override { WriteAll(fd_, bytes); }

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
        while (const size_t n = ReadBack(block, sizeof block))
            WriteAll(STDOUT_FILENO, std::string_view(block, n));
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
    Posix().Unlinkat(AT_FDCWD, path.c_str(), 0);
    return std::make_unique<TPosixScratchFile>(named);
}

// ---- end of scratch file ----

class TPosixRetractableOutput : public TRetractableOutput {
public:
    explicit TPosixRetractableOutput(off_t start) : start_(start) {}

    void Write(std::string_view bytes) override { WriteAll(STDOUT_FILENO, bytes); }

    void Retract() override {
        if (ftruncate(STDOUT_FILENO, start_) != 0) ThrowErrno(errno);
        // Writing on (without O_APPEND) continues where the file now ends.
        if (lseek(STDOUT_FILENO, start_, SEEK_SET) < 0) ThrowErrno(errno);
    }

private:
    off_t start_;
};

std::unique_ptr<TRetractableOutput> PosixRetractableStandardOutput() {
    struct stat st {};
    if (fstat(STDOUT_FILENO, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    const int flags = fcntl(STDOUT_FILENO, F_GETFL);
    if (flags < 0) return nullptr;
    // Written at its end: appending, or positioned there. Anywhere else a
    // cut would lose the bytes after the position.
    if (!(flags & O_APPEND) && lseek(STDOUT_FILENO, 0, SEEK_CUR) != st.st_size) return nullptr;
    return std::make_unique<TPosixRetractableOutput>(st.st_size);
}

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

    // A link counts by what it leads to, and a dangling link as a file: the
    // output then creates its target, so the user is asked first.
    bool OutputFileExists(const std::string& path) override {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0) return false;
        if (S_ISLNK(st.st_mode)) return stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode);
        return !S_ISDIR(st.st_mode);
    }

    std::unique_ptr<TScratchFile> CreateScratchFile() override { return CreatePosixScratchFile(); }

    std::unique_ptr<TRetractableOutput> RetractableStandardOutput() override {
        return PosixRetractableStandardOutput();
    }

    std::unique_ptr<TOutputFile> CreateOutput(const std::string& path) override {
        using EKind = TPosixOutputFile::EKind;
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0) {
            if (errno != ENOENT) ThrowErrno(errno);
            return Start(path, OpenPlace(path), EKind::kNew, nullptr);
        }
        const bool isLink = S_ISLNK(st.st_mode);
        // A link is followed only where the kernel follows it for us, to
        // the place that the kernel reaches (checked below or at Commit).
        const bool leadsSomewhere = isLink && FollowLink(path);
        TPlace place = OpenPlace(isLink ? ResolveLinks(path) : path);
        if (fstatat(place.dir.Get(), place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) ThrowErrno(errno);
            if (leadsSomewhere) ThrowErrno(EACCES);  // not where we looked: cannot tell
            return Start(path, std::move(place), isLink ? EKind::kThroughLink : EKind::kNew,
                         nullptr);
        }
        if (S_ISDIR(st.st_mode)) ThrowErrno(EISDIR);
        // Only regular files are replaced, never a device, FIFO or socket.
        if (!S_ISREG(st.st_mode)) ThrowErrno(EACCES);
        // With no write bit at all a file is read-only for everyone, root too.
        if ((st.st_mode & 0222) == 0) ThrowErrno(EACCES);
        ProbeForWriting(path, place, st);
        return Start(path, std::move(place), EKind::kExisting, &st);
    }

private:
    static std::unique_ptr<TOutputFile> Start(const std::string& path, TPlace place,
                                              TPosixOutputFile::EKind kind,
                                              const struct stat* existing) {
        CheckNameLength(place);
        return std::make_unique<TPosixOutputFile>(path, std::move(place), kind, existing);
    }
};

}  // namespace

TPlatform& Platform() {
    static TPosixPlatform platform;
    return platform;
}

}  // namespace classgen
