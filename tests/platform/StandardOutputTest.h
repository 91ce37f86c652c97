// Standard output pointed elsewhere for as long as a test needs, and the
// text of an EInOutError: for the tests of standard output and of the
// scratch file that copies to it.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "Errors.h"

namespace platformtest {

// Standard output pointed at `path` opened with `flags` (or at a pipe when
// the path is empty) for as long as it lives.
class TStdoutTo {
public:
    TStdoutTo(const std::string& path, int flags) : saved_(dup(STDOUT_FILENO)) {
        std::fflush(stdout);
        int fd = -1;
        if (path.empty()) {
            int p[2];
            if (pipe(p) == 0) {
                fd = p[1];
                pipeRead_ = p[0];
            }
        } else {
            fd = open(path.c_str(), flags, 0644);
        }
        dup2(fd, STDOUT_FILENO);
        close(fd);
    }
    ~TStdoutTo() {
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
        if (pipeRead_ >= 0) close(pipeRead_);
    }

private:
    int saved_;
    int pipeRead_ = -1;
};

// The error's text, or "" when `run` did not throw EInOutError.
template <class TRun>
inline std::string InOutError(TRun run) {
    try {
        run();
    } catch (const classgen::EInOutError& e) {
        return e.what();
    }
    return "";
}

}  // namespace platformtest
