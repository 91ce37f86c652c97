// Standard output on POSIX as a TRetractableOutput: a regular file written
// at its end, whose bytes from here are cut back on failure or a fatal signal.
#include <fcntl.h>
#include <unistd.h>

#include "PlatformPosix.h"
#include "PosixSignals.h"

namespace platform::posix {

namespace {

// Standard output, a regular file written at its end. Only what was written
// here is ever cut back, and only while the file holds exactly that after
// its old bytes: another program's bytes, appended or in place of ours
// after a rotation, are never cut. A fatal signal cuts back by that rule.
class TPosixRetractableOutput : public TRetractableOutput {
public:
    TPosixRetractableOutput(off_t start, bool appending)
        : reading_(OpenForReading()), start_(start), appending_(appending) {
        signals_.TrackOutput(STDOUT_FILENO, reading_.Get(), start);
    }

    bool Appending() const override { return appending_; }

    void Write(std::string_view bytes) override {
        // A log may have grown since this object was made (an expansion can
        // take minutes): what is ours starts where the file ends now.
        if (appending_ && written_ == 0) Remeasure();
        while (!bytes.empty()) {
            ssize_t n = 0;
            int err = 0;
            {
                // A signal may land once the system has taken the bytes and
                // before they are counted: its handler compares the file with
                // the bytes in flight, or, where it cannot read the file, the
                // signal waits until they are counted.
                const TSignalCleanup::THeld held(signals_.Holding());
                signals_.WritingOutput(bytes.data(), bytes.size());
                n = Posix().Write(STDOUT_FILENO, bytes.data(), bytes.size());
                err = n < 0 ? errno : 0;
                if (n > 0) {
                    written_ += static_cast<off_t>(n);
                    signals_.CountOutput(static_cast<size_t>(n));
                } else {
                    signals_.WriteDone();
                }
            }
            if (err == EINTR) continue;
            if (err) ThrowInWords(err);
            if (n == 0) ThrowInWords(ENOSPC);  // taking nothing means a full disk
            bytes.remove_prefix(static_cast<size_t>(n));
        }
    }

    void Retract() override {
        if (written_ == 0) return;  // nothing to take back: the file is not touched
        struct stat st {};
        if (Posix().Fstat(STDOUT_FILENO, &st) != 0) ThrowInWords(errno);
        if (st.st_size != start_ + written_)
            throw EInOutError(InOutErrorOf(EBUSY).ErrorCode(),
                              "another program changed the file meanwhile");
        if (Posix().Ftruncate(STDOUT_FILENO, start_) != 0) ThrowInWords(errno);
        written_ = 0;
        signals_.ResetOutputCount();
        // Writing on (without O_APPEND) continues where the file now ends.
        if (!appending_ && Posix().Lseek(STDOUT_FILENO, start_, SEEK_SET) < 0) ThrowInWords(errno);
    }

private:
    void Remeasure() {
        struct stat st {};
        if (Posix().Fstat(STDOUT_FILENO, &st) != 0) ThrowInWords(errno);
        start_ = st.st_size;
        signals_.TrackOutput(STDOUT_FILENO, reading_.Get(), start_);
    }

    // Standard output opened again for reading, so that a signal handler
    // can see what it holds; -1 where that is refused (no /proc, a file we
    // may write but not read, another file at the name).
    static TFd OpenForReading() {
        TFd fd(Posix().Open("/proc/self/fd/1", O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0));
        struct stat opened {}, out {};
        if (fd.Get() < 0 || Posix().Fstat(fd.Get(), &opened) != 0 || Posix().Fstat(STDOUT_FILENO, &out) != 0 ||
            !SameFile(opened, out))
            return TFd();
        return fd;
    }

    TFd reading_;
    TSignalCleanup signals_;
    off_t start_;
    bool appending_;
    off_t written_ = 0;
};

}  // namespace

std::unique_ptr<TRetractableOutput> RetractableStandardOutput() {
    struct stat st {};
    if (Posix().Fstat(STDOUT_FILENO, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    const int flags = Posix().Fcntl(STDOUT_FILENO, F_GETFL, 0);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) return nullptr;
    // Written at its end: appending, or positioned there. Anywhere else a
    // cut would lose the bytes after the position.
    const bool appending = flags & O_APPEND;
    if (!appending && Posix().Lseek(STDOUT_FILENO, 0, SEEK_CUR) != st.st_size) return nullptr;
    return std::make_unique<TPosixRetractableOutput>(st.st_size, appending);
}

// A template that is this file ("expand T.h >> T.h") would read the output.
bool IsStandardOutput(const struct stat& st) {
    struct stat out {};
    const int flags = Posix().Fcntl(STDOUT_FILENO, F_GETFL, 0);
    return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY && Posix().Fstat(STDOUT_FILENO, &out) == 0 &&
           S_ISREG(out.st_mode) && SameFile(out, st);
}

}  // namespace platform::posix
