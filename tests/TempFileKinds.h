// The two ways the core keeps an output's new contents: an unnamed file
// (O_TMPFILE) where the file system has them, else a named one. Tests run
// their cases with both.
#pragma once

#include <fcntl.h>

#include <cerrno>

#include "Posix.h"

namespace testfiles {

enum class ETempFiles { kUnnamed, kNamed };

inline const char* Describe(ETempFiles kind) {
    return kind == ETempFiles::kUnnamed ? "unnamed temporary file" : "named temporary file";
}

// While alive, and given kNamed, the file system seems to have no unnamed
// files, so the core falls back to named ones. Calls it lets through go to
// the table as it found it, so it stacks on other fakes made before it.
class TTempFiles {
public:
    explicit TTempFiles(ETempFiles kind) : saved_(platform::Posix()) {
        if (kind == ETempFiles::kUnnamed) return;
        prev_ = saved_;
        platform::Posix().Openat = [](int dir, const char* path, int flags, mode_t mode) {
            if ((flags & O_TMPFILE) == O_TMPFILE) {
                errno = EOPNOTSUPP;
                return -1;
            }
            return prev_.Openat(dir, path, flags, mode);
        };
    }
    ~TTempFiles() { platform::Posix() = saved_; }
    TTempFiles(const TTempFiles&) = delete;
    TTempFiles& operator=(const TTempFiles&) = delete;

private:
    static inline platform::TPosixOps prev_;
    platform::TPosixOps saved_;
};

}  // namespace testfiles
