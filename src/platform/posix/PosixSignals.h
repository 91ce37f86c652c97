// Signals while an output's new contents are being written.
#pragma once

#include <signal.h>

namespace classgen {

// For as long as it lives: SIGINT, SIGTERM and SIGHUP, where they would end
// the process anyway (their action is the default one), first remove the
// tracked temporary file and then end the process by the same signal; an
// ignored or handled signal is left alone, since it ends nothing. SIGXFSZ
// (the file-size limit, `ulimit -f`) is ignored, so that exceeding the limit
// fails the write with EFBIG instead of killing the process without a word.
// The previous actions come back when it is destroyed. One at a time.
class TSignalCleanup {
public:
    TSignalCleanup();
    ~TSignalCleanup();
    TSignalCleanup(const TSignalCleanup&) = delete;
    TSignalCleanup& operator=(const TSignalCleanup&) = delete;

    // The file that a fatal signal removes: `name` in the folder `dirfd`.
    // Call it before the file is made, so that no moment is uncovered.
    void Track(int dirfd, const char* name);
    void Untrack();

private:
    struct sigaction saved_[3];
    bool installed_[3];
    struct sigaction savedFileSize_;
};

}  // namespace classgen
