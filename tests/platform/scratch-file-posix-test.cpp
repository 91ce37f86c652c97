// The scratch file that holds output back: unnamed in $TMPDIR, read back
// whole, and nothing left behind, also where unnamed files are unsupported.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "Errors.h"
#include "Platform.h"
#include "Posix.h"
#include "StandardOutputTest.h"
#include "TestFiles.h"

using platformtest::InOutError;
using platformtest::TStdoutTo;

namespace {

class ScratchFile : public testing::Test {
protected:
    ScratchFile() : saved_(platform::Posix()) { setenv("TMPDIR", dir_.Path().c_str(), 1); }
    ~ScratchFile() override {
        platform::Posix() = saved_;
        unsetenv("TMPDIR");
    }

    // Writes `bytes` in pieces and reads them back in other pieces.
    std::string RoundTrip(const std::string& bytes) {
        const auto file = classgen::Platform().CreateScratchFile();
        for (size_t i = 0; i < bytes.size(); i += 70000) file->Write(std::string_view(bytes).substr(i, 70000));
        EXPECT_EQ(dir_.Entries(), std::vector<std::string>{}) << "the scratch file has a name";
        std::string back;
        char block[4096];
        while (const size_t n = file->ReadBack(block, sizeof block)) back.append(block, n);
        return back;
    }

    testfiles::TTempDir dir_;
    platform::TPosixOps saved_;
};

std::string Bytes() {
    std::string s;
    for (int i = 0; i < 300000; ++i) s += static_cast<char>(i * 7 % 256);
    return s;
}

TEST_F(ScratchFile, GivesBackWhatWasWrittenAndHasNoName) {
    EXPECT_TRUE(RoundTrip(Bytes()) == Bytes());
    EXPECT_EQ(RoundTrip(""), "");
    EXPECT_EQ(dir_.Entries(), std::vector<std::string>{});
}

TEST_F(ScratchFile, FallsBackToANamedFileUnlinkedAtOnce) {
    static int unlinked;
    unlinked = 0;
    platform::Posix().Open = [](const char* path, int flags, mode_t mode) {
        if ((flags & O_TMPFILE) == O_TMPFILE) {
            errno = EOPNOTSUPP;
            return -1;
        }
        return platform::RealPosix().Open(path, flags, mode);
    };
    platform::Posix().Unlinkat = [](int dir, const char* path, int flags) {
        ++unlinked;
        return platform::RealPosix().Unlinkat(dir, path, flags);
    };
    EXPECT_TRUE(RoundTrip(Bytes()) == Bytes());
    EXPECT_EQ(unlinked, 1);
    EXPECT_EQ(dir_.Entries(), std::vector<std::string>{});
}

// Standard output is a regular file (the kernel copies), or one opened for
// appending, which the kernel's copy refuses (read back and written).
TEST_F(ScratchFile, SendsEverythingToStandardOutput) {
    for (const int append : {0, O_APPEND}) {
        const std::string out = dir_.Path("out");
        testfiles::WriteFile(out, "before|");
        std::fflush(stdout);
        const int saved = dup(STDOUT_FILENO);
        const int fd = open(out.c_str(), O_WRONLY | append);
        if (!append) lseek(fd, 0, SEEK_END);
        dup2(fd, STDOUT_FILENO);
        close(fd);
        {
            const auto file = classgen::Platform().CreateScratchFile();
            file->Write(Bytes());
            file->Write("|after");
            file->SendToStandardOutput();
        }
        dup2(saved, STDOUT_FILENO);
        close(saved);
        EXPECT_TRUE(testfiles::ReadFile(out) == "before|" + Bytes() + "|after") << append;
    }
}

// Failures of the scratch file and of standard output are worded as the
// system words them, as every other failure of a command's standard output
// is; the scratch file's name its folder.
TEST_F(ScratchFile, FailuresAreInOutErrorsInTheSystemsWords) {
    const auto file = classgen::Platform().CreateScratchFile();
    const std::string out = dir_.Path("out");
    std::unique_ptr<classgen::TRetractableOutput> direct;
    {
        TStdoutTo redirect(out, O_WRONLY | O_CREAT | O_TRUNC);
        direct = classgen::Platform().RetractableStandardOutput();
    }
    ASSERT_TRUE(direct);
    platform::Posix().Write = [](int, const void*, size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    };
    EXPECT_EQ(InOutError([&] { file->Write("x"); }),
              "the folder " + dir_.Path() + " (TMPDIR): No space left on device");
    EXPECT_EQ(InOutError([&] { direct->Write("x"); }), "No space left on device");
    platform::Posix() = saved_;
    setenv("TMPDIR", (dir_.Path() + "/missing").c_str(), 1);
    EXPECT_EQ(InOutError([] { classgen::Platform().CreateScratchFile(); }),
              "the folder " + dir_.Path() + "/missing (TMPDIR): No such file or directory");
    // When the named file fails too, the unnamed one's failure tells why
    // (TMPDIR=/proc/1: EPERM, then ENOENT for the name), unless the file
    // system only lacks unnamed files.
    for (const int err : {EPERM, EOPNOTSUPP}) {
        static int tmpfileError;
        tmpfileError = err;
        platform::Posix().Open = [](const char* path, int flags, mode_t mode) {
            if ((flags & O_TMPFILE) == O_TMPFILE) {
                errno = tmpfileError;
                return -1;
            }
            return platform::RealPosix().Open(path, flags, mode);
        };
        EXPECT_EQ(InOutError([] { classgen::Platform().CreateScratchFile(); }),
                  "the folder " + dir_.Path() + "/missing (TMPDIR): " +
                      (err == EPERM ? "Operation not permitted" : "No such file or directory"));
    }
    platform::Posix() = saved_;
    unsetenv("TMPDIR");
    EXPECT_EQ(InOutError([] { classgen::Platform().CreateScratchFile(); }), "");
}

// The file-size limit fails a write of the scratch file instead of killing
// the process.
TEST_F(ScratchFile, TheFileSizeLimitIsAWriteFailure) {
    EXPECT_EQ(testfiles::InChild([] {
                  signal(SIGXFSZ, SIG_DFL);
                  const rlimit limit{65536, 65536};
                  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("setrlimit");
                  const auto file = classgen::Platform().CreateScratchFile();
                  return InOutError([&] { file->Write(Bytes()); });
              }),
              "the folder " + dir_.Path() + " (TMPDIR): File too large");
}

}  // namespace
