// morvane-cli expand: where the expanded bytes go. A file the shell opened
// gets them whole or is left as it was; appenders, signals, the file-size
// limit and unwritable outputs included. POSIX shells' redirections only.
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <utility>

#include "CliTest.h"

namespace {

using clitest::BlockedIn;
using clitest::Ended;
using clitest::OpenWhenWaitedFor;
using clitest::TFifoWriter;
using clitest::WaitFor;
using EOpen = clitest::TRunOptions::EOpen;

// Lines of template text and what they expand to, at least `size` bytes.
std::pair<std::string, std::string> Lines(size_t size) {
    std::string text, expanded;
    while (text.size() < size) {
        text += "line <#include> of text\n";
        expanded += "line Stack of text\n";
    }
    return {text, expanded};
}

off_t SizeOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// Output to a file the shell opened at its end is written at once and cut
// back on failure; a file opened anywhere else gets the held-back text.
TEST(CliExpand, AFileOutputIsLeftAsItWasByAFailure) {
    using EOpen = clitest::TRunOptions::EOpen;
    TTempDir dir;
    std::string text, expanded;
    while (text.size() < (5 << 20)) {  // past what is held in memory
        text += "line <#include> of text\n";
        expanded += "line Stack of text\n";
    }
    WriteFile(dir.Path("good.tpl"), text);
    WriteFile(dir.Path("bad.tpl"), text + "<#x %zz>");
    struct {
        const char* name;
        EOpen open;
        std::string before, afterSuccess;
    } cases[] = {
        {"> out", EOpen::Truncate, "old", expanded},
        {">> out", EOpen::Append, "old\n", "old\n" + expanded},
        {"1<> out, written from its start", EOpen::ReadWrite, "old bytes", expanded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = dir.Path("out");
        WriteFile(out, c.before);
        auto r = RunCli({"expand", "bad.tpl", "--class", "Stack"},
                        {.Folder = dir.Path(), .Stdout = out, .StdoutOpen = c.open});
        EXPECT_EQ(r.Status, 1) << Describe(r);
        EXPECT_EQ(r.Err, "morvane-cli: Invalid URL encoded character (%zz) at position 1.\n");
        EXPECT_EQ(testfiles::ReadFile(out), c.open == EOpen::Truncate ? "" : c.before);
        r = RunCli({"expand", "good.tpl", "--class", "Stack"},
                   {.Folder = dir.Path(), .Stdout = out, .StdoutOpen = c.open});
        EXPECT_EQ(r.Status, 0) << Describe(r);
        EXPECT_TRUE(testfiles::ReadFile(out) == c.afterSuccess) << testfiles::ReadFile(out).size();
    }
}

// ">> log": other programs may append to the log meanwhile, so nothing goes
// into it before the expansion has succeeded, and a failure leaves every
// byte of theirs in place.
TEST(CliExpand, AppendingLeavesOtherWritersAlone) {
    const auto [part, expandedPart] = Lines(1 << 20);
    struct {
        const char* name;
        std::string tail;
        int status;
        std::string err;
        bool ours;  // the expanded text follows theirs
    } cases[] = {
        {"the expansion fails", "<#x %zz>", 1, "morvane-cli: Invalid URL encoded character (%zz) at position 1.\n",
         false},
        {"the expansion succeeds", "end", 0, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTempDir dir;
        const std::string log = dir.Path("log");
        WriteFile(log, "old\n");
        TFifoWriter fifo(dir.Path("t.fifo"));
        const auto r = RunCli({"expand", "t.fifo", "--class", "Stack"},
                              {.Folder = dir.Path(), .Stdout = log, .StdoutOpen = EOpen::Append,
                               .WhileRunning = [&](int pid) {
                                   OpenWhenWaitedFor(fifo, pid);
                                   fifo.Write(part);
                                   EXPECT_TRUE(WaitFor([&] { return BlockedIn(pid, SYS_read) || Ended(pid); }));
                                   EXPECT_EQ(SizeOf(log), 4) << "written before the expansion succeeded";
                                   const int other = open(log.c_str(), O_WRONLY | O_APPEND);
                                   EXPECT_EQ(write(other, "theirs\n", 7), 7);
                                   close(other);
                                   fifo.Write(c.tail);
                                   fifo.Close();
                               }});
        EXPECT_EQ(r.Status, c.status) << Describe(r);
        EXPECT_EQ(r.Err, c.err);
        const std::string expected = "old\ntheirs\n" + (c.ours ? expandedPart + "end" : "");
        EXPECT_TRUE(testfiles::ReadFile(log) == expected) << testfiles::ReadFile(log).size() << " bytes";
    }
}

// A run that writes nothing leaves the file as it was, its time too.
TEST(CliExpand, NothingWrittenTouchesNothing) {
    struct {
        const char* name;
        EOpen open;
        std::string before;
    } cases[] = {
        {">> out", EOpen::Append, "old\n"},
        {"1<> out, at its end", EOpen::ReadWrite, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTempDir dir;
        const std::string out = dir.Path("out");
        WriteFile(out, c.before);
        const timeval past[2] = {{946684800, 0}, {946684800, 0}};  // 2000-01-01
        ASSERT_EQ(utimes(out.c_str(), past), 0);
        const auto r = RunCli({"expand", "Missing.h"}, {.Folder = dir.Path(), .Stdout = out, .StdoutOpen = c.open});
        EXPECT_EQ(r.Status, 1) << Describe(r);
        struct stat st {};
        ASSERT_EQ(stat(out.c_str(), &st), 0);
        EXPECT_EQ(st.st_mtime, 946684800);
        EXPECT_EQ(testfiles::ReadFile(out), c.before);
    }
}

// "expand T.h >> T.h" would read its own output for ever: refused, as cat
// refuses, before anything is read or written.
TEST(CliExpand, AnOutputThatIsTheTemplateIsRefused) {
    for (const EOpen open : {EOpen::Append, EOpen::Truncate}) {
        SCOPED_TRACE(open == EOpen::Append ? ">> T.h" : "> T.h");
        TTempDir dir;
        WriteFile(dir.Path("T.h"), "a <#class>\n");
        const auto r = RunCli({"expand", "T.h", "--class", "Stack"},
                              {.Folder = dir.Path(), .Stdout = dir.Path("T.h"), .StdoutOpen = open});
        EXPECT_EQ(r.Status, 1) << Describe(r);
        EXPECT_EQ(r.Err,
                  "morvane-cli: Cannot open file T.h.\n"
                  "morvane-cli: T.h: it is also standard output (input file is output file)\n");
        EXPECT_EQ(testfiles::ReadFile(dir.Path("T.h")), open == EOpen::Append ? "a <#class>\n" : "");
    }
}

// The file-size limit (ulimit -f) fails the run with a message, and the
// output file is left as it was.
TEST(CliExpand, TheFileSizeLimitIsAFailureWithAMessage) {
    TTempDir dir;
    std::filesystem::create_directory(dir.Path("tmp"));
    WriteFile(dir.Path("two.h"), Lines(2 << 20).first);  // held back in memory
    WriteFile(dir.Path("eight.h"), Lines(8 << 20).first);  // and in a scratch file
    struct {
        const char* name;
        const char* templ;
        EOpen open;  // Stdout is out, unless a pipe
        bool pipe;
        std::string err;
    } cases[] = {
        {"> out", "two.h", EOpen::Truncate, false, "morvane-cli: cannot write to standard output: File too large.\n"},
        {">> out", "two.h", EOpen::Append, false, "morvane-cli: cannot write to standard output: File too large.\n"},
        {"| pipe", "eight.h", EOpen::Truncate, true,
         "morvane-cli: cannot hold the output back in a temporary file: the folder " + dir.Path("tmp") +
             " (TMPDIR): File too large.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = dir.Path("out");
        WriteFile(out, "old\n");
        const auto r = RunCli({"expand", c.templ, "--class", "Stack"},
                              {.Folder = dir.Path(), .Env = {"TMPDIR=" + dir.Path("tmp")},
                               .Stdout = c.pipe ? "" : out, .StdoutOpen = c.open, .FileSizeLimit = 1 << 20});
        EXPECT_EQ(r.Status, 1) << Describe(r);
        EXPECT_EQ(r.Err, c.err);
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(testfiles::ReadFile(out), c.open == EOpen::Append || c.pipe ? "old\n" : "");
        EXPECT_TRUE(testfiles::Entries(dir.Path("tmp")).empty());
    }
}

// Ctrl-C or kill while the text goes straight into the file: the file is
// left as the shell handed it over.
TEST(CliExpand, ASignalLeavesTheOutputFileAsItWas) {
    const std::string part = Lines(1 << 20).first;
    for (const EOpen open : {EOpen::Truncate, EOpen::Append}) {
        for (const int sig : {SIGINT, SIGTERM}) {
            SCOPED_TRACE(std::string(open == EOpen::Append ? ">> out, " : "> out, ") + strsignal(sig));
            TTempDir dir;
            const std::string out = dir.Path("out");
            WriteFile(out, "old\n");
            TFifoWriter fifo(dir.Path("t.fifo"));
            const auto r = RunCli({"expand", "t.fifo", "--class", "Stack"},
                                  {.Folder = dir.Path(), .Stdout = out, .StdoutOpen = open,
                                   .WhileRunning = [&](int pid) {
                                       OpenWhenWaitedFor(fifo, pid);
                                       fifo.Write(part);
                                       // Straight into "> out": some of it is there by now.
                                       EXPECT_TRUE(WaitFor([&] {
                                           return Ended(pid) || (BlockedIn(pid, SYS_read) &&
                                                                 (open == EOpen::Append || SizeOf(out) > 0));
                                       }));
                                       kill(pid, sig);
                                       EXPECT_TRUE(WaitFor([&] { return Ended(pid); }));
                                   }});
            EXPECT_EQ(r.Status, 128 + sig) << Describe(r);
            EXPECT_EQ(testfiles::ReadFile(out), open == EOpen::Append ? "old\n" : "");
        }
    }
}

// What cannot be written is said plainly, and nothing is claimed to have
// been written.
TEST(CliExpand, StandardOutputFailuresAreNamedPlainly) {
    TTempDir dir;
    WriteFile(dir.Path("small.h"), "x");
    WriteFile(dir.Path("eight.h"), Lines(8 << 20).first);
    struct {
        const char* name;
        const char* templ;
        std::string stdoutFile;
        EOpen open;
        std::vector<std::string> env;
        std::string err;
    } cases[] = {
        {"standard output read-only (1< file)", "small.h", dir.Path("ro"), EOpen::ReadOnly, {},
         "morvane-cli: cannot write to standard output: Bad file descriptor.\n"},
        {"a full disk", "small.h", "/dev/full", EOpen::Truncate, {},
         "morvane-cli: cannot write to standard output: No space left on device.\n"},
        {"no folder for the held-back output", "eight.h", "", EOpen::Truncate, {"TMPDIR=" + dir.Path("missing")},
         "morvane-cli: cannot hold the output back in a temporary file: the folder " + dir.Path("missing") +
             " (TMPDIR): No such file or directory.\n"},
    };
    WriteFile(dir.Path("ro"), "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = RunCli({"expand", c.templ, "--class", "Stack"},
                              {.Folder = dir.Path(), .Env = c.env, .Stdout = c.stdoutFile, .StdoutOpen = c.open});
        EXPECT_EQ(r.Status, 1) << Describe(r);
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(r.Err, c.err);
    }
}

}  // namespace
