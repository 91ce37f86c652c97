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
#include <cstring>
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

// Outputs of Generate fail with the classic messages ("Disk full"); the
// scratch file and standard output, which only the command line uses, in
// the system's words, as every other failure of a command's output.
[[noreturn]] void ThrowErrno(int err) { throw EInOutError::FromErrno(err); }

[[noreturn]] void ThrowInWords(int err, const std::string& where = "") {
    throw EInOutError(EInOutError::FromErrno(err).ErrorCode(),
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

int TryWriteAll(int fd, std::string_view bytes) {
    return TryWriteAll(fd, bytes, [](size_t) {});
}

void WriteAll(int fd, std::string_view bytes) {
    if (const int err = TryWriteAll(fd, bytes)) ThrowErrno(err);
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
        if (kind_ == kExisting) {
            Replace();
        } else {
            Create();
            if (kind_ == kThroughLink && !LeadsTo(path_, made_)) {
                // The link changed meanwhile: the new file is taken back.
                struct stat st {};
                const char* name = place_.name.c_str();
                if (fstatat(Dir(), name, &st, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(st, made_))
                    Posix().Unlinkat(Dir(), name, 0);
                ThrowErrno(EACCES);
            }
        }
    }

    // Whether `path`, its links followed as the kernel follows them, leads
    // to the file `st`.
    static bool LeadsTo(const std::string& path, const struct stat& st) {
        const TFd fd(Posix().Open(path.c_str(), O_PATH | O_CLOEXEC, 0));
        struct stat now {};
        return fd.Get() >= 0 && fstat(fd.Get(), &now) == 0 && SameFile(now, st);
    }

    // Replaces the very file that was checked, only while it is one, and only
    // while the output's name, through its links, still leads there: a link
    // turned to another file meanwhile is another program's change.
    void Replace() {
        const char* name = place_.name.c_str();
        struct stat now {};
        if (fstatat(Dir(), name, &now, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(now, existing_) ||
            !LeadsTo(path_, existing_))
            ThrowErrno(EACCES);
        if (Posix().Renameat(Dir(), tempName_.c_str(), Dir(), name, 0) != 0) ThrowErrno(errno);
        Placed();
    }

    // Puts a new output in place without ever replacing what appeared there
    // meanwhile (a file, a link): that stays, and the run is refused.
    void Create() {
        const char* name = place_.name.c_str();
        if (Posix().Renameat(Dir(), tempName_.c_str(), Dir(), name, RENAME_NOREPLACE) == 0) {
            Placed();
            return;
        }
        if (errno == EEXIST) ThrowErrno(EACCES);
        if (errno != EINVAL && errno != ENOSYS) ThrowErrno(errno);
        // The file system cannot rename without replacing (FUSE mounts say
        // EINVAL): a hard link is made only where nothing stands, then the
        // temporary name goes. A system without hard links refuses.
        if (Posix().Linkat(Dir(), tempName_.c_str(), Dir(), name, 0) != 0)
            ThrowErrno(errno == EEXIST ? EACCES : errno);
        // Should the unlink fail, the name stays tracked and the destructor
        // tries again.
        if (Posix().Unlinkat(Dir(), tempName_.c_str(), 0) == 0) Placed();
    }

    void Placed() {
        signals_.Untrack();
        tempName_.clear();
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
// leaves it behind; elsewhere a mkstemp file unlinked at once. Its failures
// name its folder.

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
        if (!reading_ && lseek(fd_, 0, SEEK_SET) != 0) ThrowInWords(errno, where_);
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
            const ssize_t n = sendfile(STDOUT_FILENO, fd_, &from, 1 << 30);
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

std::unique_ptr<TScratchFile> CreatePosixScratchFile() {
    const char* tmp = std::getenv("TMPDIR");
    const bool fromEnvironment = tmp && *tmp;
    const std::string dir = fromEnvironment ? tmp : "/tmp";
    const std::string where = "the folder " + dir + (fromEnvironment ? " (TMPDIR)" : "");
#ifdef O_TMPFILE
    const int fd = Posix().Open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return std::make_unique<TPosixScratchFile>(fd, where);
#endif
    std::string path = dir + "/.morvane-XXXXXX";
    const int named = mkostemp(path.data(), O_CLOEXEC);
    if (named < 0) ThrowInWords(errno, where);
    Posix().Unlinkat(AT_FDCWD, path.c_str(), 0);
    return std::make_unique<TPosixScratchFile>(named, where);
}

// ---- end of scratch file ----

// Standard output, a regular file written at its end. Only what was written
// here is ever cut back, and only while the file holds exactly that after
// its old bytes: another program's bytes, appended or in place of ours
// after a rotation, are never cut. A fatal signal cuts back by that rule.
class TPosixRetractableOutput : public TRetractableOutput {
public:
    TPosixRetractableOutput(off_t start, bool appending) : start_(start), appending_(appending) {
        signals_.TrackOutput(STDOUT_FILENO, start);
    }

    bool Appending() const override { return appending_; }

    void Write(std::string_view bytes) override {
        const int err = TryWriteAll(STDOUT_FILENO, bytes, [this](size_t n) {
            written_ += static_cast<off_t>(n);
            signals_.CountOutput(n);
        });
        if (err) ThrowInWords(err);
    }

    void Retract() override {
        if (written_ == 0) return;  // nothing to take back: the file is not touched
        struct stat st {};
        if (fstat(STDOUT_FILENO, &st) != 0) ThrowInWords(errno);
        if (st.st_size != start_ + written_)
            throw EInOutError(EInOutError::FromErrno(EBUSY).ErrorCode(),
                              "another program changed the file meanwhile");
        if (ftruncate(STDOUT_FILENO, start_) != 0) ThrowInWords(errno);
        written_ = 0;
        signals_.ResetOutputCount();
        // Writing on (without O_APPEND) continues where the file now ends.
        if (!appending_ && lseek(STDOUT_FILENO, start_, SEEK_SET) < 0) ThrowInWords(errno);
    }

private:
    TSignalCleanup signals_;
    off_t start_;
    bool appending_;
    off_t written_ = 0;
};

std::unique_ptr<TRetractableOutput> PosixRetractableStandardOutput() {
    struct stat st {};
    if (fstat(STDOUT_FILENO, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    const int flags = fcntl(STDOUT_FILENO, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) return nullptr;
    // Written at its end: appending, or positioned there. Anywhere else a
    // cut would lose the bytes after the position.
    const bool appending = flags & O_APPEND;
    if (!appending && lseek(STDOUT_FILENO, 0, SEEK_CUR) != st.st_size) return nullptr;
    return std::make_unique<TPosixRetractableOutput>(st.st_size, appending);
}

// Whether the open template `st` is the file this process writes as its
// standard output ("expand T.h >> T.h"): reading it would read the output.
bool IsStandardOutput(const struct stat& st) {
    struct stat out {};
    const int flags = fcntl(STDOUT_FILENO, F_GETFL);
    return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY && fstat(STDOUT_FILENO, &out) == 0 &&
           S_ISREG(out.st_mode) && SameFile(out, st);
}

class TPosixPlatform : public TPlatform {
public:
    std::unique_ptr<TTemplateReader> OpenTemplate(const std::string& name) override {
        return Open(name, false);
    }

    std::unique_ptr<TTemplateReader> OpenTemplateStream(const std::string& name) override {
        return Open(name, true);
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

    std::unique_ptr<TOutputFile> CreateNewOutput(const std::string& path) override {
        struct stat st {};
        // Something came meanwhile, with nobody asked about it: a file, a
        // link, a folder; it stays as it is.
        if (lstat(path.c_str(), &st) == 0) ThrowErrno(S_ISDIR(st.st_mode) ? EISDIR : EACCES);
        if (errno != ENOENT) ThrowErrno(errno);
        return Start(path, OpenPlace(path), TPosixOutputFile::kNew, nullptr);
    }

private:
    // Opens a template; `wait` lets a FIFO, pipe or device be opened and read
    // as cat does. Without it O_NONBLOCK keeps the open of a FIFO from
    // waiting for a writer, and only a regular file is taken.
    static std::unique_ptr<TTemplateReader> Open(const std::string& name, bool wait) {
        const int fd =
            Posix().Open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | (wait ? 0 : O_NONBLOCK), 0);
        if (fd < 0) return nullptr;
        struct stat st {};
        // Others may read the template meanwhile, but not hold it for writing.
        const bool ok = fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode) && (wait || S_ISREG(st.st_mode)) &&
                        !IsStandardOutput(st) && !(flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK);
        if (!ok) {
            Posix().Close(fd);
            return nullptr;
        }
        const int flags = fcntl(fd, F_GETFL);
        if (flags >= 0 && (flags & O_NONBLOCK)) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        return std::make_unique<TPosixTemplateReader>(fd);
    }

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
