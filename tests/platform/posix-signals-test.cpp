// Signals while the POSIX platform writes an output: no temporary file left
// behind by any signal that ends the process or by the file-size limit, and
// the program's own signal actions back afterwards.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform.h"
#include "Posix.h"
#include "PosixOutput.h"
#include "StoppedChild.h"
#include "TestFiles.h"

using namespace posixoutput;
using stoppedchild::EndingSignals;
using stoppedchild::KillAndReap;
using stoppedchild::Start;
using stoppedchild::StopHere;
using stoppedchild::TChild;

namespace {

// Where a child Generate stops: at the first write of the new contents, or
// when they are about to be renamed into place.
enum class EStop { kWrite, kRename };

// A signal that ends Generate leaves no temporary file: with an unnamed one
// not even SIGKILL does; a named one (also the unnamed one once linked in,
// just before the rename) is removed on every signal that ends the process,
// and the process still ends by that signal.
TEST_F(PosixOutput, SignalsLeaveNoTemporaryFile) {
    struct TCase {
        ETempFiles kind;
        EStop stop;
        int sig;
    };
    std::vector<TCase> cases = {{ETempFiles::kUnnamed, EStop::kWrite, SIGKILL}};
    for (const auto kind : {ETempFiles::kUnnamed, ETempFiles::kNamed})
        for (const auto stop : {EStop::kWrite, EStop::kRename})
            for (const int sig : EndingSignals()) cases.push_back({kind, stop, sig});
    WriteFile("Stack.hpp", "precious");
    const std::vector<std::string> before = Entries(".");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(Describe(c.kind)) + ", stopped at " +
                     (c.stop == EStop::kWrite ? "the first write" : "the rename") + ", " +
                     strsignal(c.sig));
        const TChild child = Start([&] {
            auto& ops = platform::Posix();
            if (c.stop == EStop::kWrite)
                ops.Write = [](int, const void*, size_t) -> ssize_t { StopHere(); };
            else
                ops.Renameat = [](int, const char*, int, const char*, unsigned) -> int {
                    StopHere();
                };
            TTempFiles temp(c.kind);
            Generate();
        });
        EXPECT_TRUE(child.Stopped) << "the child never got there";
        const std::vector<std::string> whileStopped = Entries(".");
        // Only a named temporary file shows while the child is stopped.
        const bool named = c.kind == ETempFiles::kNamed || c.stop == EStop::kRename;
        EXPECT_EQ(whileStopped.size(), before.size() + (named ? 1 : 0));
        EXPECT_EQ(KillAndReap(child.Pid, c.sig), "");
        EXPECT_EQ(Entries("."), before);
        EXPECT_EQ(ReadFile("Stack.hpp"), "precious");
    }
}

// Two outputs alive at once (init --force writes both before putting either
// in place): a signal removes every temporary file alive at that moment,
// while the first is put in place and after it.
TEST_F(PosixOutput, SignalsLeaveNoTemporaryFileOfAnyOutput) {
    enum class EWhen { kFirstSync, kAfterFirstCommit };
    const std::vector<std::string> before = Entries(".");
    for (const auto kind : {ETempFiles::kUnnamed, ETempFiles::kNamed}) {
        for (const auto when : {EWhen::kFirstSync, EWhen::kAfterFirstCommit}) {
            for (const int sig : {SIGINT, SIGTERM}) {
                SCOPED_TRACE(std::string(Describe(kind)) +
                             (when == EWhen::kFirstSync ? ", while the first is synced, "
                                                        : ", after the first is in place, ") +
                             strsignal(sig));
                const TChild child = Start([&] {
                    TTempFiles temp(kind);
                    auto& platform = classgen::Platform();
                    const auto first = platform.CreateOutput("A.hpp");
                    first->Write("a");
                    const auto second = platform.CreateOutput("B.hpp");
                    second->Write("b");
                    if (when == EWhen::kFirstSync)
                        platform::Posix().Fsync = [](int) -> int { StopHere(); };
                    first->Commit();
                    platform::Posix().Fsync = [](int) -> int { StopHere(); };
                    second->Commit();
                });
                EXPECT_TRUE(child.Stopped) << "the child never got there";
                EXPECT_EQ(KillAndReap(child.Pid, sig), "");
                std::vector<std::string> expected = before;
                if (when == EWhen::kAfterFirstCommit) expected.insert(expected.begin(), "A.hpp");
                EXPECT_EQ(Entries("."), expected);
                std::remove("A.hpp");
            }
        }
    }
}

// The file-size limit (ulimit -f) makes a write fail with EFBIG, reported
// like any write failure, instead of killing the process with SIGXFSZ.
TEST_F(PosixOutput, FileSizeLimitIsAWriteFailure) {
    std::string big;
    for (int i = 0; i < 100; ++i) big += std::string(99, 'x') + "\n";
    WriteFile("Morvane.h", big);
    WriteFile("Stack.hpp", "precious");
    const std::vector<std::string> before = Entries(".");
    for (const auto kind : {ETempFiles::kUnnamed, ETempFiles::kNamed}) {
        SCOPED_TRACE(Describe(kind));
        EXPECT_EQ(InChild([kind]() -> std::string {
                      signal(SIGXFSZ, SIG_DFL);
                      const rlimit limit{4096, 4096};
                      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return "setrlimit";
                      TTempFiles temp(kind);
                      const std::string message = Generate().message;
                      struct sigaction now {};
                      sigaction(SIGXFSZ, nullptr, &now);
                      if (now.sa_handler != SIG_DFL) return "SIGXFSZ was left ignored";
                      return message == "I/O error 27" ? "" : "got '" + message + "'";
                  }),
                  "");
        EXPECT_EQ(Entries("."), before);
        EXPECT_EQ(ReadFile("Stack.hpp"), "precious");
    }
}

int customCalls = 0;
void CustomHandler(int) { ++customCalls; }

sighandler_t CurrentAction(int sig) {
    struct sigaction now {};
    sigaction(sig, nullptr, &now);
    return now.sa_handler;
}

// Generate changes the signal actions only while it writes an output, and
// only where a signal would end the process anyway: a program's own handler
// or an ignored signal is left as it is, and everything comes back after.
TEST_F(PosixOutput, SignalActionsComeBackAfterwards) {
    EXPECT_EQ(InChild([]() -> std::string {
                  signal(SIGINT, CustomHandler);
                  signal(SIGTERM, SIG_DFL);
                  signal(SIGHUP, SIG_IGN);
                  signal(SIGXFSZ, SIG_DFL);
                  static std::string during;
                  auto& ops = platform::Posix();
                  ops.Write = [](int fd, const void* b, size_t n) {
                      during = CurrentAction(SIGINT) == CustomHandler &&
                                       CurrentAction(SIGHUP) == SIG_IGN &&
                                       CurrentAction(SIGTERM) != SIG_DFL &&
                                       CurrentAction(SIGXFSZ) == SIG_IGN
                                   ? "ok"
                                   : "wrong actions while writing";
                      return platform::RealPosix().Write(fd, b, n);
                  };
                  std::string errors;
                  if (Generate().message != "") errors += "generate failed; ";
                  std::remove("Morvane.c");
                  if (Generate().message != "Cannot open file Morvane.c") errors += "no failure; ";
                  if (during != "ok") errors += during + "; ";
                  if (CurrentAction(SIGINT) != CustomHandler || CurrentAction(SIGTERM) != SIG_DFL ||
                      CurrentAction(SIGHUP) != SIG_IGN || CurrentAction(SIGXFSZ) != SIG_DFL)
                      errors += "actions not restored; ";
                  raise(SIGINT);
                  if (customCalls != 1) errors += "own handler lost; ";
                  return errors;
              }),
              "");
}

}  // namespace
