// An output's new contents on POSIX: a temporary file beside the output,
// given the old file's owner and mode, synced, and put in its place only
// while that place still holds what was checked.
#include <fcntl.h>
#include <linux/fs.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <stdio.h>
#include <unistd.h>

#include <random>

#include "OutputFilePosix.h"
#include "PlatformPosix.h"
#include "PosixSignals.h"

namespace platform::posix {

namespace {

void WriteAll(int fd, std::string_view bytes) {
    if (const int err = TryWriteAll(fd, bytes)) ThrowErrno(err);
}

// A temporary file that replaces a file is readable by nobody else until it
// has that file's mode.
constexpr mode_t kPrivate = 0600;

mode_t CurrentUmask() {
    const mode_t mask = Posix().Umask(0);
    Posix().Umask(mask);
    return mask;
}

// Holds back the signals that a process can hold back, while alive.
class TSignalsHeld {
public:
    TSignalsHeld() {
        sigset_t all;
        sigfillset(&all);
        for (const int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) sigdelset(&all, sig);
        Posix().Sigmask(SIG_BLOCK, &all, &saved_);
    }
    ~TSignalsHeld() { Posix().Sigmask(SIG_SETMASK, &saved_, nullptr); }
    TSignalsHeld(const TSignalsHeld&) = delete;
    TSignalsHeld& operator=(const TSignalsHeld&) = delete;

private:
    sigset_t saved_;
};

// The temporary file in the output's folder (`place`, which it holds).
// Where the file system allows, it has no name (O_TMPFILE): a new output is
// linked in under its own name (LinkAs), and one that replaces a file gets a
// temporary name (GiveName), complete and synced, just before it is renamed
// over the output, so that only SIGKILL in that instant leaves it behind;
// elsewhere it is a named file. A name it has is removed when it is
// dropped unless Placed says the name is the output's now, and by
// TSignalCleanup when a signal ends the process. It holds the place so that the folder stays open until the name
// is removed and the signal cover is gone.
class TTempFile {
public:
    // `mode` as open() takes it: the kernel applies the umask or the
    // folder's default ACL.
    TTempFile(TPlace place, mode_t mode) : place_(std::move(place)), mode_(mode) {
        if (!OpenUnnamed()) OpenNamed();
    }
    ~TTempFile() {
        if (!name_.empty()) Posix().Unlinkat(Dir(), name_.c_str(), 0);
    }
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;

    int Dir() const { return place_.dir.Get(); }
    const TPlace& Place() const { return place_; }
    int Fd() const { return fd_.Get(); }
    const std::string& Name() const { return name_; }

    bool Unnamed() const { return name_.empty(); }

    void GiveName() {
        if (name_.empty()) LinkUnnamed();
    }

    // Links the unnamed file in as `name`, never over anything (EEXIST).
    int LinkAs(const char* name) {
        return Posix().Linkat(AT_FDCWD, ProcPath().c_str(), Dir(), name, AT_SYMLINK_FOLLOW);
    }

    void Close() {
        if (Posix().Close(fd_.Release()) != 0) ThrowErrno(errno);
    }

    // Closes the file once it is synced and in place; 0 or the errno.
    int CloseSynced() { return Posix().Close(fd_.Release()) == 0 ? 0 : errno; }

    void Placed() {
        signals_.Untrack();
        name_.clear();
    }

private:
    static std::string TempName() {
        static std::minstd_rand rng(std::random_device{}());
        static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        std::string name = ".morvane-";
        for (int i = 0; i < 8; ++i) name += kChars[rng() % (sizeof kChars - 1)];
        return name + ".tmp";
    }

    bool AppendOnlyFolder() const {
        const TFd dir(Posix().Openat(Dir(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
        int flags = 0;
        return dir.Get() >= 0 && Posix().Ioctl(dir.Get(), FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_APPEND_FL);
    }

    std::string ProcPath() const { return "/proc/self/fd/" + std::to_string(fd_.Get()); }

    // False when the file system (or the kernel) has no unnamed files, or
    // /proc, through which one is linked in, is missing.
    bool OpenUnnamed() {
        const int fd = Posix().Openat(Dir(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode_);
        if (fd < 0) {
            if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return false;
            ThrowErrno(errno);
        }
        fd_ = TFd(fd);
        struct stat st {};
        if (Posix().Lstat(ProcPath().c_str(), &st) == 0) return true;
        fd_ = TFd();
        return false;
    }

    void OpenNamed() {
        MakeUnderFreshName([this](const char* name) {
            const int fd = Posix().Openat(Dir(), name,
                                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode_);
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
        // In an append-only folder (chattr +a) a name can be made but never
        // removed or renamed over the output: make none.
        if (AppendOnlyFolder()) ThrowErrno(EPERM);
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = TempName();
            signals_.Track(Dir(), name.c_str());
            if (make(name.c_str())) {
                name_ = name;
                return;
            }
            signals_.Untrack();
            if (errno != EEXIST) ThrowErrno(errno);
        }
        ThrowErrno(EEXIST);
    }

    TSignalCleanup signals_;  // first in, last out: covers the whole life
    TPlace place_;
    mode_t mode_;
    TFd fd_;
    std::string name_;  // the temporary file's name while it has one
};

// The new contents of an output, in a TTempFile until Commit puts them in
// the output's place.
class TPosixOutputFile : public TOutputFile {
public:
    TPosixOutputFile(std::string path, TPlace place, EOutputKind kind, const struct stat* existing)
        : temp_(std::move(place), kind == kExisting ? kPrivate : 0666), path_(std::move(path)), kind_(kind) {
        if (existing) existing_ = *existing;
    }

    void Write(std::string_view bytes) override { WriteAll(temp_.Fd(), bytes); }

    void Commit() override {
        TakeOwnerAndMode();
        if (Posix().Fstat(temp_.Fd(), &made_) != 0) ThrowErrno(errno);
        if (Posix().Fsync(temp_.Fd()) != 0) ThrowErrno(errno);
        if (kind_ == kExisting || !temp_.Unnamed()) {
            temp_.GiveName();
            temp_.Close();
            PutInPlace();
            SyncFolder();
            return;
        }
        // Linked in by its descriptor, so closed once in place: a failing
        // close can no longer fail the output, but leaves its storing
        // unconfirmed.
        PutInPlace();
        const int closeError = temp_.CloseSynced();
        SyncFolder();
        if (closeError) ThrowNotDurable(closeError);
    }

private:
    int Dir() const { return temp_.Dir(); }

    // A new output is made as any program makes a file (open's 0666, with the
    // umask or the folder's default ACL applied by the kernel), so its mode
    // is left as the folder gave it: a chmod would narrow an inherited ACL.
    // One that replaces a file takes that file's owner and mode.
    void TakeOwnerAndMode() {
        if (kind_ != kExisting) return;
        const int fd = temp_.Fd();
        // Only root can give a file away; anyone else keeps the file and
        // may at best pass on the group.
        if (Posix().Fchown(fd, existing_.st_uid, existing_.st_gid) != 0 &&
            Posix().Fchown(fd, static_cast<uid_t>(-1), existing_.st_gid) != 0) {
        }
        // fchown cleared the set-user-ID and set-group-ID bits. They come
        // back where the owner or group they stand for came along.
        struct stat now {};
        if (Posix().Fstat(fd, &now) != 0) ThrowErrno(errno);
        mode_t mode = existing_.st_mode & 07777;
        if (now.st_uid != existing_.st_uid) mode &= ~S_ISUID;
        if (now.st_gid != existing_.st_gid) mode &= ~S_ISGID;
        if (Posix().Fchmod(fd, mode) == 0) return;
        const int err = errno;
        // A file system that cannot change permission bits (FAT answers
        // EPERM, some FUSE mounts ENOSYS) is no failure where the new file
        // has the old one's mode already, or where the file system did not
        // keep the mode the file was made with: it stores none, so it never
        // stored the old file's either.
        const mode_t made = now.st_mode & 07777;
        if ((err == EPERM || err == ENOSYS || err == EOPNOTSUPP) &&
            (made == mode || made != (kPrivate & ~CurrentUmask())))
            return;
        ThrowErrno(err);
    }

    void PutInPlace() {
        if (kind_ == kExisting) {
            Replace();
        } else {
            Create();
            if (kind_ == kThroughLink && !LeadsTo(path_, made_)) {
                // The link changed meanwhile: the new file is taken back.
                struct stat st {};
                const char* name = temp_.Place().name.c_str();
                if (Posix().Fstatat(Dir(), name, &st, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(st, made_))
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
        return fd.Get() >= 0 && Posix().Fstat(fd.Get(), &now) == 0 && SameFile(now, st);
    }

    // Replaces the very file that was checked, only while it is one, and only
    // while the output's name, through its links, still leads there: a link
    // turned to another file meanwhile is another program's change.
    void Replace() {
        const char* name = temp_.Place().name.c_str();
        struct stat now {};
        if (Posix().Fstatat(Dir(), name, &now, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(now, existing_) ||
            !LeadsTo(path_, existing_))
            ThrowErrno(EACCES);
        const char* tempName = temp_.Name().c_str();
        // Another program may still replace the output between that check
        // and the rename: exchanging the two names and looking at what came
        // out closes the gap. Where the file system cannot exchange, a plain
        // rename does it, as before.
        if (Posix().Renameat(Dir(), tempName, Dir(), name, RENAME_EXCHANGE) != 0) {
            if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) ThrowErrno(errno);
            if (Posix().Renameat(Dir(), tempName, Dir(), name, 0) != 0) ThrowErrno(errno);
            temp_.Placed();
            return;
        }
        // Another program's file may have the temporary name now, which a
        // signal's cleanup would remove: signals wait until it is back. (The
        // exchange itself stays open to them, should it hang.)
        const TSignalsHeld held;
        if (Posix().Fstatat(Dir(), tempName, &now, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(now, existing_)) {
            // Not the file asked about: theirs goes back to its name. Should
            // that fail, it stays under the temporary name rather than go.
            if (Posix().Renameat(Dir(), tempName, Dir(), name, RENAME_EXCHANGE) != 0) temp_.Placed();
            ThrowErrno(EACCES);
        }
        // The old file now has the temporary name, which goes with it; should
        // the unlink fail, TTempFile tries again when it is dropped.
        if (Posix().Unlinkat(Dir(), tempName, 0) == 0) temp_.Placed();
    }

    // Puts a new output in place without ever replacing what appeared there
    // meanwhile (a file, a link): that stays, and the run is refused.
    void Create() {
        const char* name = temp_.Place().name.c_str();
        if (temp_.Unnamed()) {
            // No name before the output's own: nothing to leave behind.
            if (temp_.LinkAs(name) == 0) return;
            ThrowErrno(errno == EEXIST ? EACCES : errno);
        }
        const char* tempName = temp_.Name().c_str();
        if (Posix().Renameat(Dir(), tempName, Dir(), name, RENAME_NOREPLACE) == 0) {
            temp_.Placed();
            return;
        }
        if (errno == EEXIST) ThrowErrno(EACCES);
        if (errno != EINVAL && errno != ENOSYS) ThrowErrno(errno);
        // The file system cannot rename without replacing (FUSE mounts say
        // EINVAL): a hard link is made only where nothing stands, then the
        // temporary name goes. A system without hard links refuses.
        if (Posix().Linkat(Dir(), tempName, Dir(), name, 0) != 0)
            ThrowErrno(errno == EEXIST ? EACCES : errno);
        // Should the unlink fail, the name stays tracked and TTempFile tries
        // again when it is dropped.
        if (Posix().Unlinkat(Dir(), tempName, 0) == 0) temp_.Placed();
    }

    // Makes the rename itself durable. The new file is already in place, so a
    // folder that cannot be opened or does not support syncing is no failure,
    // and one whose syncing fails is reported as such, not as a failed output.
    void SyncFolder() {
        const int fd = Posix().Openat(Dir(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
        if (fd < 0) return;
        const int rc = Posix().Fsync(fd);
        const int err = errno;
        Posix().Close(fd);
        if (rc != 0 && err != EINVAL && err != EROFS) ThrowNotDurable(err);
    }

    [[noreturn]] static void ThrowNotDurable(int err) {
        const EInOutError e = InOutErrorOf(err);
        throw ENotDurableError(e.ErrorCode(), e.what());
    }

    TTempFile temp_;  // first in, last out: its signal cover spans the whole life
    std::string path_;
    EOutputKind kind_;
    struct stat existing_ {};
    struct stat made_ {};
};

}  // namespace

std::unique_ptr<TOutputFile> StartOutput(std::string path, TPlace place, EOutputKind kind,
                                         const struct stat* existing) {
    return std::make_unique<TPosixOutputFile>(std::move(path), std::move(place), kind, existing);
}

}  // namespace platform::posix
