// errno told as the classic I/O codes. (Windows' codes are the classic
// codes: no map.)
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "ErrnoPosix.h"

namespace {

TEST(ErrnoPosix, ErrnoMapsToTheFittingCode) {
    const std::vector<std::pair<int, std::string>> cases = {
        {ENOENT, "Invalid filename"},   {ENOTDIR, "Invalid filename"}, {ENAMETOOLONG, "Invalid filename"},
        {EACCES, "File access denied"}, {EPERM, "File access denied"}, {EROFS, "File access denied"},
        {EISDIR, "File access denied"}, {ETXTBSY, "File access denied"},
        {EMFILE, "Too many open files"}, {ENFILE, "Too many open files"},
        {ENOSPC, "Disk full"},          {EDQUOT, "Disk full"},
        // Unmapped errno values keep their own number, even where it collides
        // with a classic code (EIO is 5, but is no access problem).
        {EIO, "I/O error " + std::to_string(EIO)},
        {EINTR, "I/O error " + std::to_string(EINTR)},
        {ELOOP, "I/O error " + std::to_string(ELOOP)},
    };
    for (const auto& [err, message] : cases)
        EXPECT_EQ(std::string(platform::posix::InOutErrorOf(err).what()), message) << err;
}

}  // namespace
