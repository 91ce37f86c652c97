#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <random>
#include <string_view>

#include "Errors.h"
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

// A private temporary file in the output's folder, removed unless committed.
class TTempFile {
public:
    explicit TTempFile(const std::string& dir) {
        static std::minstd_rand rng(std::random_device{}());
        static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = ".morvane-";
            for (int i = 0; i < 8; ++i) name += kChars[rng() % (sizeof kChars - 1)];
            path_ = dir + "/" + name + ".tmp";
            // Exclusive and readable by nobody else until it is complete.
            fd_ = Posix().Open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                               0600);
            if (fd_ >= 0) return;
            if (errno != EEXIST) ThrowErrno(errno);
        }
        ThrowErrno(EEXIST);
    }

    ~TTempFile() {
        if (fd_ >= 0) Posix().Close(fd_);
        if (!committed_) Posix().Unlink(path_.c_str());
    }

    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;

    void Write(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = Posix().Write(fd_, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) ThrowErrno(errno);
            if (n == 0) ThrowErrno(ENOSPC);
            bytes.remove_prefix(static_cast<size_t>(n));
        }
    }

    void TakeOwnerAndMode(const struct stat* existing) {
        if (existing) {
            // Only root can give a file away; for anyone else this fails harmlessly.
            if (fchown(fd_, existing->st_uid, existing->st_gid) != 0) {
            }
        }
        const mode_t mode = existing ? (existing->st_mode & 07777) : (0666 & ~CurrentUmask());
        if (Posix().Fchmod(fd_, mode) != 0) ThrowErrno(errno);
    }

    void SyncAndClose() {
        if (Posix().Fsync(fd_) != 0) ThrowErrno(errno);
        const int fd = fd_;
        fd_ = -1;
        if (Posix().Close(fd) != 0) ThrowErrno(errno);
    }

    void RenameOver(const std::string& target) {
        if (Posix().Rename(path_.c_str(), target.c_str()) != 0) ThrowErrno(errno);
        committed_ = true;
    }

private:
    std::string path_;
    int fd_ = -1;
    bool committed_ = false;
};

// Makes the rename itself durable. The new file is already in place, so a
// folder that cannot be opened or does not support syncing is no failure.
void SyncFolder(const std::string& dir) {
    const int fd = Posix().Open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return;
    const int rc = Posix().Fsync(fd);
    const int err = errno;
    Posix().Close(fd);
    if (rc != 0 && err != EINVAL && err != EROFS) ThrowErrno(err);
}

}  // namespace

bool OutputFileExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

void WriteFileAtomically(const std::string& path, const std::function<std::string()>& produce) {
    const std::string target = ResolveLinks(path);
    struct stat st {};
    const bool exists = stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) ThrowErrno(EISDIR);
    if (exists) {
        // Replace only what could be written in place: a read-only output stays.
        const int fd = Posix().Open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
        if (fd < 0 && errno != ENXIO) ThrowErrno(errno);
        if (fd >= 0) Posix().Close(fd);
    }

    const std::string dir = DirName(target);
    // The temporary name is short, so test here what creating the output
    // itself would have refused: a name longer than its folder allows.
    const long nameMax = pathconf(dir.c_str(), _PC_NAME_MAX);
    if (target.size() - target.rfind('/') - 1 > static_cast<size_t>(nameMax > 0 ? nameMax : NAME_MAX))
        ThrowErrno(ENAMETOOLONG);
    TTempFile temp(dir);
    const std::string text = produce();
    temp.Write(text);
    temp.Write("\r\n");
    temp.TakeOwnerAndMode(exists ? &st : nullptr);
    temp.SyncAndClose();
    temp.RenameOver(target);
    SyncFolder(dir);
}

}  // namespace classgen
