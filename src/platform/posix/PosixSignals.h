// Signals while something must be undone should the process end: a named
// temporary file to remove, or bytes written straight into standard output
// to cut back.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cstddef>

namespace classgen {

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
    // to `length`, but only while it is exactly `length` plus the bytes
    // counted: bytes of another program's are never cut. One at a time.
    void TrackOutput(int fd, off_t length);
    void CountOutput(size_t bytes);
    void ResetOutputCount();
    void UntrackOutput();

private:
    int slot_ = -1;  // the file slot this object holds, if any
    bool output_ = false;
};

}  // namespace classgen
