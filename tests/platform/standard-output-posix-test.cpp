// Standard output written straight when it is a file written at its end,
// and cut back on failure or a fatal signal by one rule: only its own
// bytes, never another program's, and nothing when nothing was written.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "Platform.h"
#include "Posix.h"
#include "StandardOutputTest.h"
#include "StoppedChild.h"
#include "TestFiles.h"

using platformtest::InOutError;
using platformtest::TStdoutTo;
using stoppedchild::KillAndReap;
using stoppedchild::Start;
using stoppedchild::StopHere;
using stoppedchild::TChild;

namespace {

class StandardOutput : public testing::Test {
protected:
    testfiles::TTempDir dir_;
};

TEST_F(StandardOutput, IsRetractableOnlyWhenWrittenAtTheEndOfAFile) {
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

// Taking back: only what was written through the object, and only while
// the file holds exactly that after its old bytes; another program's bytes
// are never cut, and a run that wrote nothing touches nothing.
TEST_F(StandardOutput, RetractCutsOnlyItsOwnBytes) {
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
        {"the file cannot be cut (ftruncate)",
         "|ours",
         [] { platform::Posix().Ftruncate = [](int, off_t) { return errno = EIO, -1; }; },
         "old|ours", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int append : {0, O_APPEND}) {
            SCOPED_TRACE(append ? ">> out" : "> out");
            testfiles::WriteFile(out, "old");
            const timeval past[2] = {{946684800, 0}, {946684800, 0}};
            ASSERT_EQ(utimes(out.c_str(), past), 0);
            std::string error = "no output";
            const platform::TPosixOps saved = platform::Posix();
            {
                TStdoutTo redirect(out, O_WRONLY | append);
                if (!append) lseek(STDOUT_FILENO, 0, SEEK_END);
                if (const auto direct = classgen::Platform().RetractableStandardOutput()) {
                    if (!c.written.empty()) direct->Write(c.written);
                    c.meanwhile();
                    error = InOutError([&] { direct->Retract(); });
                }
            }
            platform::Posix() = saved;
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

// A signal that ends the process while standard output is written: the
// file is cut back by the same rule, and the process ends by that signal.
TEST_F(StandardOutput, ASignalCutsItBack) {
    const std::string out = dir_.Path("out");
    for (const int append : {0, O_APPEND}) {
        for (const bool theirs : {false, true}) {
            for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
                SCOPED_TRACE(std::string(append ? ">> out, " : "> out, ") +
                             (theirs ? "another program appended, " : "") + strsignal(sig));
                testfiles::WriteFile(out, "old");
                const TChild child = Start([&] {
                    const int fd = open(out.c_str(), O_WRONLY | append);
                    if (!append) lseek(fd, 0, SEEK_END);
                    dup2(fd, STDOUT_FILENO);
                    const auto direct = classgen::Platform().RetractableStandardOutput();
                    if (!direct) _exit(1);
                    direct->Write("|ours");
                    platform::Posix().Write = [](int, const void*, size_t) -> ssize_t { StopHere(); };
                    direct->Write("|more");
                });
                EXPECT_TRUE(child.Stopped) << "the child never got there";
                if (theirs) {
                    const int fd = open(out.c_str(), O_WRONLY | O_APPEND);
                    EXPECT_EQ(write(fd, "|theirs", 7), 7);
                    close(fd);
                }
                EXPECT_EQ(KillAndReap(child.Pid, sig), "");
                EXPECT_EQ(testfiles::ReadFile(out), theirs ? "old|ours|theirs" : "old");
            }
        }
    }
}


// What a child's write does in the test below, before the signal lands
// inside the write, ahead of its return to the caller.
std::function<ssize_t(int, const void*, size_t)> writeHook;

// A signal that lands while a write is on its way back, after the system
// took the bytes and before they were counted: they are still cut back,
// but only while the file holds exactly what was being written there;
// where the file cannot be opened again for reading, the signal waits
// until they are counted.
TEST_F(StandardOutput, ASignalDuringAWriteCutsItBack) {
    const std::string out = dir_.Path("out");
    const auto appendTheirs = [&](const char* bytes) {
        const int fd = open(out.c_str(), O_WRONLY | O_APPEND);
        (void)!write(fd, bytes, std::strlen(bytes));
        close(fd);
    };
    struct {
        const char* name;
        std::function<ssize_t(int, const void*, size_t)> write;  // then the signal
        std::string after;
    } cases[] = {
        {"all of it taken", [](int fd, const void* b, size_t n) { return write(fd, b, n); }, "old"},
        {"part of it taken", [](int fd, const void* b, size_t) { return write(fd, b, 2); }, "old"},
        {"another program's bytes of the same length instead",
         [&](int, const void*, size_t) -> ssize_t {
             appendTheirs("|THEM");
             return 0;
         },
         "old|ours|THEM"},
        {"another program appended after it",
         [&](int fd, const void* b, size_t n) {
             const ssize_t took = write(fd, b, n);
             appendTheirs("|theirs");
             return took;
         },
         "old|ours|more|theirs"},
    };
    for (const auto& c : cases) {
        for (const int append : {0, O_APPEND}) {
            for (const bool readable : {true, false}) {
                SCOPED_TRACE(std::string(append ? ">> out, " : "> out, ") + c.name +
                             (readable ? "" : ", cannot be read"));
                testfiles::WriteFile(out, "old");
                writeHook = c.write;
                const TChild child = Start([&] {
                    if (!readable)
                        platform::Posix().Open = [](const char*, int, mode_t) -> int {
                            errno = EACCES;
                            return -1;
                        };
                    const int fd = open(out.c_str(), O_WRONLY | append);
                    if (!append) lseek(fd, 0, SEEK_END);
                    dup2(fd, STDOUT_FILENO);
                    const auto direct = classgen::Platform().RetractableStandardOutput();
                    if (!direct) _exit(1);
                    direct->Write("|ours");
                    platform::Posix().Write = [](int fd, const void* b, size_t n) -> ssize_t {
                        const ssize_t took = writeHook(fd, b, n);
                        raise(SIGINT);
                        return took;
                    };
                    direct->Write("|more");
                    _exit(3);
                });
                EXPECT_FALSE(child.Stopped);
                int status = 0;
                ASSERT_EQ(waitpid(child.Pid, &status, 0), child.Pid);
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "status " << status;
                EXPECT_EQ(testfiles::ReadFile(out), c.after);
            }
        }
    }
}

// A log that others append to may grow between the moment the output is
// taken and its first write (the expansion came in between): what is cut
// back on failure or by a signal is only what was written here, and the
// cut is made, not refused over bytes that came before ours.
TEST_F(StandardOutput, ALogThatGrewBeforeTheFirstWriteIsCutBackToItsNewEnd) {
    const std::string out = dir_.Path("out");
    const auto appendTheirs = [&] {
        const int fd = open(out.c_str(), O_WRONLY | O_APPEND);
        EXPECT_EQ(write(fd, "|theirs", 7), 7);
        close(fd);
    };
    testfiles::WriteFile(out, "old");
    std::string error = "no output";
    {
        TStdoutTo redirect(out, O_WRONLY | O_APPEND);
        if (const auto direct = classgen::Platform().RetractableStandardOutput()) {
            appendTheirs();
            direct->Write("|ours");
            error = InOutError([&] { direct->Retract(); });
        }
    }
    EXPECT_EQ(error, "");
    EXPECT_EQ(testfiles::ReadFile(out), "old|theirs");

    testfiles::WriteFile(out, "old");
    const TChild child = Start([&] {
        dup2(open(out.c_str(), O_WRONLY | O_APPEND), STDOUT_FILENO);
        const auto direct = classgen::Platform().RetractableStandardOutput();
        if (!direct) _exit(1);
        appendTheirs();
        direct->Write("|ours");
        StopHere();
    });
    EXPECT_TRUE(child.Stopped) << "the child never got there";
    EXPECT_EQ(KillAndReap(child.Pid, SIGTERM), "");
    EXPECT_EQ(testfiles::ReadFile(out), "old|theirs");
}

}  // namespace
