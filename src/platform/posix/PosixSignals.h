// Signals while something must be undone should the process end: a named
// temporary file to remove, or bytes written straight into standard output
// to cut back.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cstddef>

namespace platform {

// For as long as any of these lives, every signal whose default action ends
// the process (SIGINT, SIGTERM, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1 ... and
// the real-time ones), where that action is still the default, first undoes
// what every live one has registered and then ends the process by the same
// signal; an ignored or handled signal is left alone, since it ends
// nothing. SIGXFSZ (the file-size limit, `ulimit -f`) is ignored, so that
// exceeding the limit fails the write with EFBIG instead of killing the
// process without a word. The previous actions come back when the last one
// is destroyed. Any number may live at once (up to kMaxTracked files).
class TSignalCleanup {
public:
    static constexpr int kMaxTracked = 16;

    TSignalCleanup();
    ~TSignalCleanup();
    TSignalCleanup(const TSignalCleanup&) = delete;
    TSignalCleanup& operator=(const TSignalCleanup&) = delete;

    // This object's temporary file, which a fatal signal removes: `name` in
    // the folder `dirfd`. Call it before the file is made, so that no
    // moment is uncovered.
    void Track(int dirfd, const char* name);
    void Untrack();

    // Standard output (`fd`, a regular file), which a fatal signal cuts back
    // to `length`, but only while it holds exactly its old bytes plus ours:
    // `length` plus the bytes counted, and after them at most a prefix of
    // the bytes being written, compared through `readFd` (the same file
    // open for reading), since a signal may land after write() took them
    // and before they were counted. Without `readFd` (-1), Holding() is
    // true: write() and CountOutput must then run while a THeld lives.
    // Bytes of another program's are never cut. One at a time.
    void TrackOutput(int fd, int readFd, off_t length);
    bool Holding() const;
    // Before each write(): the bytes it is given, which must stay alive
    // until CountOutput or WriteDone.
    void WritingOutput(const char* bytes, size_t size);
    // After it: the bytes it took are counted, then no longer in flight.
    void CountOutput(size_t bytes);
    void WriteDone();
    void ResetOutputCount();
    void UntrackOutput();

    // Holds back the signals that the handler serves (those that come from
    // outside, not a fault of the process itself) for as long as it lives.
    class THeld {
    public:
        explicit THeld(bool hold);
        ~THeld();
        THeld(const THeld&) = delete;
        THeld& operator=(const THeld&) = delete;

    private:
        bool hold_;
        sigset_t old_;
    };

private:
    int slot_ = -1;  // the file slot this object holds, if any
    bool output_ = false;
};

}  // namespace platform
