// The scratch file that holds output back: unnamed in $TMPDIR, read back
// whole, and nothing left behind, also where unnamed files are unsupported.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <functional>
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
        bool appending;  // others may append meanwhile
    } cases[] = {
        {"> out", O_WRONLY | O_TRUNC, -1, true, false},
        {">> out", O_WRONLY | O_APPEND, -1, true, true},
        {"1<> out, at its end", O_RDWR, 6, true, false},
        {"1<> out, at its start", O_RDWR, -1, false, false},
        {"1< out, read-only", O_RDONLY, 6, false, false},
        {"a pipe", 0, -1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testfiles::WriteFile(out, "before");
        {
            TStdoutTo redirect(c.name[0] != 'a' ? out : "", c.flags);
            if (c.seek >= 0) lseek(STDOUT_FILENO, c.seek, SEEK_SET);
            const auto direct = classgen::Platform().RetractableStandardOutput();
            ASSERT_EQ(direct != nullptr, c.retractable);
            if (!direct) continue;
            EXPECT_EQ(direct->Appending(), c.appending);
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

// The error's text, or "" when `run` did not throw EInOutError.
template <class TRun>
std::string InOutError(TRun run) {
    try {
        run();
    } catch (const classgen::EInOutError& e) {
        return e.what();
    }
    return "";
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
    classgen::Posix().Write = [](int, const void*, size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    };
    EXPECT_EQ(InOutError([&] { file->Write("x"); }),
              "the folder " + dir_.Path() + " (TMPDIR): No space left on device");
    EXPECT_EQ(InOutError([&] { direct->Write("x"); }), "No space left on device");
    classgen::Posix() = saved_;
    setenv("TMPDIR", (dir_.Path() + "/missing").c_str(), 1);
    EXPECT_EQ(InOutError([] { classgen::Platform().CreateScratchFile(); }),
              "the folder " + dir_.Path() + "/missing (TMPDIR): No such file or directory");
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

// Taking back: only what was written through the object, and only while
// the file holds exactly that after its old bytes; another program's bytes
// are never cut, and a run that wrote nothing touches nothing.
TEST_F(ScratchFile, RetractCutsOnlyItsOwnBytes) {
    const std::string out = dir_.Path("out");
    struct {
        const char* name;
        std::string written;
        std::function<void()> meanwhile;  // another program
        std::string after;                // the file after Retract
        bool cut;                         // Retract succeeds
    } cases[] = {
        {"nothing written", "", [] {}, "old", true},
        {"only its own bytes", "|ours", [] {}, "old", true},
        {"another program appended",
         "|ours",
         [&] {
             const int fd = open(out.c_str(), O_WRONLY | O_APPEND);
             EXPECT_EQ(write(fd, "|theirs", 7), 7);
             close(fd);
         },
         "old|ours|theirs", false},
        {"the file was emptied (copytruncate)", "|ours", [&] { EXPECT_EQ(truncate(out.c_str(), 0), 0); }, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int append : {0, O_APPEND}) {
            SCOPED_TRACE(append ? ">> out" : "> out");
            testfiles::WriteFile(out, "old");
            const timeval past[2] = {{946684800, 0}, {946684800, 0}};
            ASSERT_EQ(utimes(out.c_str(), past), 0);
            std::string error = "no output";
            {
                TStdoutTo redirect(out, O_WRONLY | append);
                if (!append) lseek(STDOUT_FILENO, 0, SEEK_END);
                if (const auto direct = classgen::Platform().RetractableStandardOutput()) {
                    if (!c.written.empty()) direct->Write(c.written);
                    c.meanwhile();
                    error = InOutError([&] { direct->Retract(); });
                }
            }
            EXPECT_EQ(testfiles::ReadFile(out), c.after);
            EXPECT_EQ(error.empty(), c.cut) << error;
            if (c.written.empty()) {
                struct stat st {};
                ASSERT_EQ(stat(out.c_str(), &st), 0);
                EXPECT_EQ(st.st_mtime, 946684800) << "the file was touched";
            }
        }
    }
}

int stopNotify = -1;

// A signal that ends the process while standard output is written: the
// file is cut back by the same rule, and the process ends by that signal.
TEST_F(ScratchFile, ASignalCutsStandardOutputBack) {
    const std::string out = dir_.Path("out");
    for (const int append : {0, O_APPEND}) {
        for (const bool theirs : {false, true}) {
            for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
                SCOPED_TRACE(std::string(append ? ">> out, " : "> out, ") +
                             (theirs ? "another program appended, " : "") + strsignal(sig));
                testfiles::WriteFile(out, "old");
                int p[2];
                ASSERT_EQ(pipe(p), 0);
                const pid_t child = fork();
                if (child == 0) {
                    close(p[0]);
                    stopNotify = p[1];
                    signal(sig, SIG_DFL);
                    const rlimit noCore{0, 0};
                    setrlimit(RLIMIT_CORE, &noCore);
                    const int fd = open(out.c_str(), O_WRONLY | append);
                    if (!append) lseek(fd, 0, SEEK_END);
                    dup2(fd, STDOUT_FILENO);
                    const auto direct = classgen::Platform().RetractableStandardOutput();
                    if (!direct) _exit(1);
                    direct->Write("|ours");
                    classgen::Posix().Write = [](int, const void*, size_t) -> ssize_t {
                        (void)!write(stopNotify, "s", 1);
                        for (;;) pause();
                    };
                    direct->Write("|more");
                    _exit(0);
                }
                close(p[1]);
                char byte;
                EXPECT_EQ(read(p[0], &byte, 1), 1) << "the child never got there";
                close(p[0]);
                if (theirs) {
                    const int fd = open(out.c_str(), O_WRONLY | O_APPEND);
                    EXPECT_EQ(write(fd, "|theirs", 7), 7);
                    close(fd);
                }
                kill(child, sig);
                int status = 0;
                waitpid(child, &status, 0);
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "status " << status;
                EXPECT_EQ(testfiles::ReadFile(out), theirs ? "old|ours|theirs" : "old");
            }
        }
    }
}

}  // namespace
