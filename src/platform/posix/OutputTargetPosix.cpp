// Where an output goes on POSIX: its links followed only as the kernel would
// follow them for the caller, only regular files replaced, and what the
// kernel allows asked of the kernel itself before any template is read.
#include <fcntl.h>
#include <unistd.h>

#include <climits>

#include "OutputFilePosix.h"
#include "PlatformPosix.h"

namespace platform::posix {

namespace {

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
        if (Posix().Lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        if (hops == 40) ThrowErrno(ELOOP);
        char target[PATH_MAX];
        const ssize_t n = Posix().Readlink(path.c_str(), target, sizeof target);
        if (n < 0) ThrowErrno(errno);
        if (static_cast<size_t>(n) == sizeof target) ThrowErrno(ENAMETOOLONG);
        std::string next(target, static_cast<size_t>(n));
        path = (next.front() == '/' || path.find('/') == std::string::npos)
                   ? next
                   : DirName(path) + "/" + next;
    }
}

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
    const long nameMax = Posix().Fpathconf(place.dir.Get(), _PC_NAME_MAX);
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
    if (Posix().Fstat(fd.Get(), &opened) != 0) ThrowErrno(errno);
    if (SameFile(opened, expected)) return;
    // Something else stands there now. Take back an empty file the probe made.
    struct stat here {};
    if (S_ISREG(opened.st_mode) && opened.st_size == 0 && (opened.st_mode & 07777) == 0 &&
        opened.st_uid == Posix().Geteuid() &&
        Posix().Fstatat(place.dir.Get(), place.name.c_str(), &here, AT_SYMLINK_NOFOLLOW) == 0 &&
        SameFile(here, opened))
        Posix().Unlinkat(place.dir.Get(), place.name.c_str(), 0);
    ThrowErrno(EACCES);
}

std::unique_ptr<TOutputFile> Start(const std::string& path, TPlace place, EOutputKind kind,
                                   const struct stat* existing) {
    CheckNameLength(place);
    return StartOutput(path, std::move(place), kind, existing);
}

}  // namespace

namespace {

// What an output's name is at one moment: the name itself, where its links
// lead, the folder that is and what the kernel reaches through the name.
// Two of them are equal only when they show the same files.
struct TIdentity {
    bool named = false;  // something of that name stands there
    struct stat name {};
    std::string resolved;  // the name with its links followed, as ResolveLinks guesses
    bool inFolder = false;
    struct stat folder {};  // the folder of `resolved`
    bool reached = false;
    struct stat file {};  // what the name leads to

    bool operator==(const TIdentity& o) const {
        const auto same = [](bool a, const struct stat& x, bool b, const struct stat& y) {
            return a == b && (!a || (SameFile(x, y) && (x.st_mode & S_IFMT) == (y.st_mode & S_IFMT)));
        };
        return same(named, name, o.named, o.name) && resolved == o.resolved &&
               same(inFolder, folder, o.inFolder, o.folder) && same(reached, file, o.reached, o.file);
    }
};

TIdentity Identify(const std::string& path) {
    TIdentity id;
    id.named = Posix().Lstat(path.c_str(), &id.name) == 0;
    if (!id.named) return id;
    try {
        id.resolved = ResolveLinks(path);
    } catch (const EInOutError& e) {
        id.resolved = std::string(1, '\0') + e.what();  // a loop, say: no path at all
    }
    id.inFolder = id.resolved.front() != '\0' && Posix().Stat(DirName(id.resolved).c_str(), &id.folder) == 0;
    id.reached = Posix().Stat(path.c_str(), &id.file) == 0;
    return id;
}

class TPosixLook : public TOutputLook {
public:
    explicit TPosixLook(std::string path) : path_(std::move(path)), id_(Identify(path_)) {}

    // A link counts by what it leads to, and a dangling link as a file: the
    // output then creates its target, so the user is asked first.
    bool Exists() const override {
        if (!id_.named) return false;
        if (S_ISLNK(id_.name.st_mode)) return !id_.reached || !S_ISDIR(id_.file.st_mode);
        return !S_ISDIR(id_.name.st_mode);
    }

    const std::string& Path() const { return path_; }
    const TIdentity& Id() const { return id_; }

private:
    std::string path_;
    TIdentity id_;
};

// Starts the output `path`; with `seen`, only while the name still shows the
// files it showed then.
std::unique_ptr<TOutputFile> Create(const std::string& path, const TIdentity* seen) {
    struct stat st {};
    if (Posix().Lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) ThrowErrno(errno);
        if (seen) ThrowErrno(EACCES);  // removed since the question
        return Start(path, OpenPlace(path), kNew, nullptr);
    }
    const bool isLink = S_ISLNK(st.st_mode);
    // A link is followed only where the kernel follows it for us, to
    // the place that the kernel reaches (checked below or at Commit).
    const bool leadsSomewhere = isLink && FollowLink(path);
    TPlace place = OpenPlace(isLink ? ResolveLinks(path) : path);
    if (Posix().Fstatat(place.dir.Get(), place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) ThrowErrno(errno);
        if (leadsSomewhere) ThrowErrno(EACCES);  // not where we looked: cannot tell
        if (seen && seen->reached) ThrowErrno(EACCES);
        return Start(path, std::move(place), isLink ? kThroughLink : kNew, nullptr);
    }
    if (seen && (!seen->reached || !SameFile(st, seen->file))) ThrowErrno(EACCES);
    if (S_ISDIR(st.st_mode)) ThrowErrno(EISDIR);
    // Only regular files are replaced, never a device, FIFO or socket.
    if (!S_ISREG(st.st_mode)) ThrowErrno(EACCES);
    // With no write bit at all a file is read-only for everyone, root too.
    if ((st.st_mode & 0222) == 0) ThrowErrno(EACCES);
    ProbeForWriting(path, place, st);
    return Start(path, std::move(place), kExisting, &st);
}

}  // namespace

std::unique_ptr<TOutputLook> LookAtOutput(const std::string& path) {
    return std::make_unique<TPosixLook>(path);
}

std::unique_ptr<TOutputFile> ReplaceOutput(const TOutputLook& seen) {
    const auto& look = static_cast<const TPosixLook&>(seen);
    // The name must still be what it was when the question was asked; the
    // file checked here is checked again at Commit.
    if (!(Identify(look.Path()) == look.Id())) ThrowErrno(EACCES);
    return Create(look.Path(), &look.Id());
}

std::unique_ptr<TOutputFile> CreateOutput(const std::string& path) { return Create(path, nullptr); }

std::unique_ptr<TOutputFile> CreateNewOutput(const std::string& path) {
    struct stat st {};
    // Something came meanwhile, with nobody asked about it: a file, a
    // link, a folder; it stays as it is.
    if (Posix().Lstat(path.c_str(), &st) == 0) ThrowErrno(S_ISDIR(st.st_mode) ? EISDIR : EACCES);
    if (errno != ENOENT) ThrowErrno(errno);
    return Start(path, OpenPlace(path), kNew, nullptr);
}

}  // namespace platform::posix
