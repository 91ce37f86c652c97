// morvane-cli generate in-process, where only a failing system call shows
// what it tells: both outputs in place, but their folder's sync fails.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "Commands.h"
#include "Posix.h"
#include "TestFiles.h"

namespace {

using testfiles::ReadFile;
using testfiles::WriteFile;

// The error tells the output in doubt once, by its message alone, and no
// line says an output was not written: both were.
TEST(GenerateCommand, AnOutputNotConfirmedStoredIsToldOnce) {
    testfiles::TTempDir work, logs;
    WriteFile(work.Path("Morvane.h"), "<#class>");
    WriteFile(work.Path("Morvane.c"), "<#include>");
    const std::string log = logs.Path("stderr");
    const std::string told = testfiles::InChild([&] {
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) return std::string("cannot redirect standard error");
        // Every folder's sync fails; the files' own go through.
        platform::Posix().Fsync = [](int d) {
            struct stat st {};
            if (fstat(d, &st) == 0 && S_ISDIR(st.st_mode)) {
                errno = EIO;
                return -1;
            }
            return platform::RealPosix().Fsync(d);
        };
        cli::TGenerateOptions options;
        options.ClassName = "Stack";
        options.Folder = work.Path();
        const int status = cli::RunGenerate(options);
        std::fflush(stderr);
        return std::to_string(status) + " " + ReadFile(log);
    });
    EXPECT_EQ(told,
              "1 morvane-cli: Stack.hpp is written, but the system could not confirm that it is stored on disk "
              "(I/O error 5)\n");
    EXPECT_EQ(ReadFile(work.Path("Stack.hpp")), "TStack\r\n");
    EXPECT_EQ(ReadFile(work.Path("Stack.cpp")), "Stack\r\n");
}

}  // namespace
