// morvane-cli expand: exactly the expanded bytes on standard output, read
// through the template file's window, and nothing else.
#include <gtest/gtest.h>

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
        {"missing template", {"expand", "nope.h"}, "morvane-cli: Cannot open file nope.h.\n"},
        {"a folder", {"expand", "."}, "morvane-cli: Cannot open file .\n"},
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

#ifndef _WIN32  // on Windows the user's locale applies: windows-test.cpp
TEST(CliExpand, SourceDateEpochPinsDateAndTime) {
    // 1700000000 is 2023-11-14 22:13:20 UTC; the C locale writes %m/%d/%y and %H:%M:%S.
    const auto r = Expand("<#date>|<#time>", {}, {"SOURCE_DATE_EPOCH=1700000000"});
    EXPECT_EQ(r.Status, 0) << Describe(r);
    EXPECT_EQ(r.Out, "11/14/23|22:13:20");
}
#endif

}  // namespace
