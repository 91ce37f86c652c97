// What the command-level tests of one template share: the program run in a
// throw-away folder that holds the template, and the names they all use.
#pragma once

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/syscall.h>  // SYS_openat: a program that waits for a FIFO's writer
#endif

#include <string>
#include <vector>

#include "CliRun.h"
#include "TestFiles.h"

using clitest::Describe;
using clitest::RunCli;
using testfiles::TTempDir;
using testfiles::WriteFile;

namespace clitest {

// Runs morvane-cli with `args` in a new folder holding only the file `name`
// with `bytes`.
inline TRunResult RunOnFile(const std::string& name, const std::string& bytes,
                            const std::vector<std::string>& args, TRunOptions options = {}) {
    TTempDir dir;
    WriteFile(dir.Path(name), bytes);
    options.Folder = dir.Path();
    return RunCli(args, options);
}

#ifndef _WIN32
// Once the program waits to open the FIFO (or has ended), opens its
// writing end.
inline void OpenWhenWaitedFor(TFifoWriter& fifo, int pid) {
    EXPECT_TRUE(WaitFor([&] { return BlockedIn(pid, SYS_openat) || Ended(pid); }));
    EXPECT_TRUE(fifo.Open()) << "the program never opened the FIFO";
}
#endif

}  // namespace clitest
