// morvane-cli expand: exactly the expanded bytes on standard output, read
// through the template file's window, and nothing else.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <fcntl.h>
#include <unistd.h>
#endif

#include <filesystem>

#include "CliRun.h"
#include "TestFiles.h"

using clitest::Describe;
using clitest::RunCli;
using testfiles::TTempDir;
using testfiles::WriteFile;

namespace {

using namespace std::string_literals;

clitest::TRunResult Expand(const std::string& bytes, std::vector<std::string> more = {"--class", "Stack"},
                           std::vector<std::string> env = {}) {
    TTempDir dir;
    WriteFile(dir.Path("t.tpl"), bytes);
    std::vector<std::string> args{"expand", "t.tpl"};
    args.insert(args.end(), more.begin(), more.end());
    return RunCli(args, {.Folder = dir.Path(), .Env = env});
}

TEST(CliExpand, PrintsTheExpandedBytesOnly) {
    const std::vector<std::string> stack{"--class", "Stack"};
    const std::vector<std::string> withBase{"--class", "Stack", "--base", "List", "--template-char", "Item"};
    struct {
        std::string text;
        std::vector<std::string> args;
        std::string expected;
    } cases[] = {
        {"<#class><#template>::<#class>()", stack, "TStack<T>::TStack()"},
        // No line end is added, and the template's own are kept.
        {"if (a < b)\r\n", stack, "if (a <b)\r\n"},
        {"x<<#class> < # class >;", stack, "x<<#class> TStack;"},
        {"<#class 'a>b' c>d", stack, "TStackd"},
        {"<#include>\0<#class>"s, stack, "Stack"},
        {"\t\xE9\xFF <#Class>\r\n", stack, "\t\xE9\xFF \r\n"},
        {"a <  \n", stack, "a <"},
        {"<#class\nrest", stack, "TStack"},
        {"<#>abc>def", stack, "def"},
        {"<#publicbase> <#basecopy>", withBase, ": public TList<Item> : TList<Item>(copy)"},
        {"<#publicbase> <#basecopy>", stack, " "},
        {"<#template><#templatechar>", {"--template-char", ""}, "<>"},
        {"<#template><#class>", {}, "<T>T"},
        {"", stack, ""},
        {"<#body>", stack,
         "// DECRIPTION: describe the functionality\r\n{\r\n  // PRECONDITION: include your test code "
         "here\r\n\r\n  // CODE: insert your code here\r\n}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto r = Expand(c.text, c.args);
        EXPECT_EQ(r.Status, 0) << Describe(r);
        EXPECT_EQ(r.Out, c.expected);
        EXPECT_EQ(r.Err, "");
    }
}

TEST(CliExpand, LongLinesFailAsTheFileIsReadThroughItsWindow) {
    const std::string x4094(4094, 'x');
    struct {
        const char* name;
        std::string text;
        std::string err;  // empty: passes and prints the text
    } cases[] = {
        {"first line of 4094 bytes", x4094 + "\nmore\n", ""},
        {"one line of 4095 bytes without LF", x4094 + "x", ""},
        {"first line of 4095 bytes", x4094 + "x\n", "morvane-cli: Line too long on line 1.\n"},
        {"empty line, then 4094 bytes", "\n" + x4094 + "\n", "morvane-cli: Line too long on line 1.\n"},
        {"second line of 4095 bytes", "ab\n" + x4094 + "x\n", "morvane-cli: Line too long on line 2.\n"},
        // The bytes after a NUL are not expanded, but they are still read.
        {"4096 bytes after a NUL", "ok\n\0"s + x4094 + "xx", "morvane-cli: Line too long on line 2.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = Expand(c.text);
        if (c.err.empty()) {
            EXPECT_EQ(r.Status, 0) << Describe(r);
            EXPECT_EQ(r.Out, c.text);
        } else {
            EXPECT_EQ(r.Status, 1);
            EXPECT_EQ(r.Out, "");
        }
        EXPECT_EQ(r.Err, c.err);
    }
}

TEST(CliExpand, FailuresPrintNothingOnStandardOutput) {
    struct {
        const char* name;
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        // The window's message, then why.
        {"missing template", {"expand", "nope.h"},
         "morvane-cli: Cannot open file nope.h.\nmorvane-cli: nope.h: No such file or directory.\n"},
        {"a folder", {"expand", "."}, "morvane-cli: Cannot open file .\nmorvane-cli: .: it is a folder.\n"},
        {"bad escape", {"expand", "bad.tpl"},
         "morvane-cli: Invalid URL encoded character (%4g) at position 3.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTempDir dir;
        WriteFile(dir.Path("bad.tpl"), "text <#include \"a %4g\">");
        const auto r = RunCli(c.args, {.Folder = dir.Path()});
        EXPECT_EQ(r.Status, 1) << Describe(r);
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(r.Err, c.err);
    }
}

#ifndef _WIN32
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
#endif

#ifndef _WIN32
using clitest::BlockedIn;
using clitest::Ended;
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

// Once the program waits to open the FIFO (or has ended), opens its
// writing end.
void OpenWhenWaitedFor(TFifoWriter& fifo, int pid) {
    EXPECT_TRUE(WaitFor([&] { return BlockedIn(pid, SYS_openat) || Ended(pid); }));
    EXPECT_TRUE(fifo.Open()) << "the program never opened the FIFO";
}

// A FIFO whose writer comes later is waited for, as cat waits: "no writer
// yet" is not an empty template.
TEST(CliExpand, AFifoIsReadAsCatReadsIt) {
    TTempDir dir;
    TFifoWriter fifo(dir.Path("t.fifo"));
    const auto r = RunCli({"expand", "t.fifo", "--class", "Stack"},
                          {.Folder = dir.Path(), .WhileRunning = [&](int pid) {
                               OpenWhenWaitedFor(fifo, pid);
                               fifo.Write("hello <#class>\n");
                               fifo.Close();
                           }});
    EXPECT_EQ(r.Status, 0) << Describe(r);
    EXPECT_EQ(r.Out, "hello TStack\n");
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
#endif

#ifndef _WIN32  // on Windows the user's locale applies: windows-test.cpp
TEST(CliExpand, SourceDateEpochPinsDateAndTime) {
    // 1700000000 is 2023-11-14 22:13:20 UTC; the C locale writes %m/%d/%y and %H:%M:%S.
    const auto r = Expand("<#date>|<#time>", {}, {"SOURCE_DATE_EPOCH=1700000000"});
    EXPECT_EQ(r.Status, 0) << Describe(r);
    EXPECT_EQ(r.Out, "11/14/23|22:13:20");
}
#endif

}  // namespace
