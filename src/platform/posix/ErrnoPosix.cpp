// errno values told as the classic I/O codes (ErrnoPosix.h).
#include "ErrnoPosix.h"

#include <cerrno>
#include <string>

namespace platform::posix {

namespace {

struct TErrnoCode {
    int err;
    int code;
};

// errno values that have a fitting classic code; all others are reported
// with their own number.
constexpr TErrnoCode kErrnoCodes[] = {
    {ENOENT, 3}, {ENOTDIR, 3}, {ENAMETOOLONG, 3},
    {EACCES, 5}, {EPERM, 5},   {EROFS, 5},   {EISDIR, 5}, {ETXTBSY, 5},
    {EMFILE, 4}, {ENFILE, 4},
    {ENOSPC, 101}, {EDQUOT, 101},
};

}  // namespace

classgen::EInOutError InOutErrorOf(int err) {
    for (const auto& e : kErrnoCodes)
        if (e.err == err) return classgen::EInOutError::FromCode(e.code);
    // Not through the table: errno 5 (EIO) must not read "File access denied".
    return classgen::EInOutError(err, "I/O error " + std::to_string(err));
}

}  // namespace platform::posix
