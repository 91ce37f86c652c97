// The scratch file that holds output back: unnamed in $TMPDIR, read back
// whole, and nothing left behind, also where unnamed files are unsupported.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "Errors.h"
#include "Platform.h"
#include "Posix.h"
#include "TestFiles.h"

namespace {

class ScratchFile : public testing::Test {
protected:
    ScratchFile() : saved_(classgen::Posix()) { setenv("TMPDIR", dir_.Path().c_str(), 1); }
    ~ScratchFile() override {
        classgen::Posix() = saved_;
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
    classgen::TPosixOps saved_;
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
    classgen::Posix().Open = [](const char* path, int flags, mode_t mode) {
        if ((flags & O_TMPFILE) == O_TMPFILE) {
            errno = EOPNOTSUPP;
            return -1;
        }
        return classgen::RealPosix().Open(path, flags, mode);
    };
    classgen::Posix().Unlinkat = [](int dir, const char* path, int flags) {
        ++unlinked;
        return classgen::RealPosix().Unlinkat(dir, path, flags);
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

TEST_F(ScratchFile, StandardOutputIsRetractableOnlyWhenWrittenAtTheEndOfAFile) {
    const std::string out = dir_.Path("out");
    struct {
        const char* name;
        int flags;
        off_t seek;  // -1: where the open leaves it
        bool retractable;
    } cases[] = {
        {"> out", O_WRONLY | O_TRUNC, -1, true},
        {">> out", O_WRONLY | O_APPEND, -1, true},
        {"1<> out, at its end", O_RDWR, 6, true},
        {"1<> out, at its start", O_RDWR, -1, false},
        {"a pipe", 0, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testfiles::WriteFile(out, "before");
        {
            TStdoutTo redirect(c.flags ? out : "", c.flags);
            if (c.seek >= 0) lseek(STDOUT_FILENO, c.seek, SEEK_SET);
            const auto direct = classgen::Platform().RetractableStandardOutput();
            ASSERT_EQ(direct != nullptr, c.retractable);
            if (!direct) continue;
            direct->Write("|written");
            EXPECT_EQ(testfiles::ReadFile(out), (c.flags & O_TRUNC ? "" : "before") + std::string("|written"));
            direct->Retract();
            EXPECT_EQ(testfiles::ReadFile(out), c.flags & O_TRUNC ? "" : "before");
            // What is written after a cut follows on where the file ends.
            direct->Write("|again");
        }
        EXPECT_EQ(testfiles::ReadFile(out), (c.flags & O_TRUNC ? "" : "before") + std::string("|again"));
    }
}

TEST_F(ScratchFile, FailuresAreInOutErrors) {
    const auto file = classgen::Platform().CreateScratchFile();
    classgen::Posix().Write = [](int, const void*, size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    };
    try {
        file->Write("x");
        ADD_FAILURE() << "no failure";
    } catch (const classgen::EInOutError& e) {
        EXPECT_EQ(std::string(e.what()), "Disk full");
    }
    classgen::Posix() = saved_;
    setenv("TMPDIR", (dir_.Path() + "/missing").c_str(), 1);
    EXPECT_THROW(classgen::Platform().CreateScratchFile(), classgen::EInOutError);
}

}  // namespace
