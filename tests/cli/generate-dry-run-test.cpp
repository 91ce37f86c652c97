// morvane-cli generate --dry-run and --diff: what would happen to each
// output and why, with nothing written and nothing asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliRun.h"
#include "TestFiles.h"

using clitest::Describe;
using clitest::RunCli;
using testfiles::Entries;
using testfiles::ReadFile;
using testfiles::TTempDir;
using testfiles::WriteFile;

namespace {

// The output as RunCli gives it back. On Windows the verdicts are text for
// people, in CR LF lines, which RunCli shows with LF; the diff is bytes, as
// diff writes them: its own lines end in LF, which RunCli marks, and the
// files' lines keep their CR LF, which RunCli shows with LF.
std::string AsRun(const std::string& out) {
#ifdef _WIN32
    std::string shown;
    for (size_t from = 0; from < out.size();) {
        const size_t lf = out.find('\n', from);
        std::string line = out.substr(from, lf - from);
        from = lf + 1;
        const bool verdict = line.find(": would") != std::string::npos || line.find(": cannot") != std::string::npos;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        else if (!verdict) line += "<LF without CR>";
        shown += line + "\n";
    }
    return shown;
#else
    return out;
#endif
}

// Templates whose outputs are "TStack\r\n" and "Stack\r\n".
void WriteTemplates(const TTempDir& dir) {
    WriteFile(dir.Path("Morvane.h"), "<#class>");
    WriteFile(dir.Path("Morvane.c"), "<#include>");
}

TEST(CliGenerateDryRun, SaysWhatWouldHappenAndWhy) {
    struct {
        const char* name;
        std::vector<std::string> options;
        bool terminal;
        const char* oldHeader;  // nullptr: none
        const char* oldImpl;
        std::string out;
    } cases[] = {
        {"new files", {"--dry-run"}, false, nullptr, nullptr,
         "Stack.hpp: would be written (a new file)\nStack.cpp: would be written (a new file)\n"},
        {"--yes replaces", {"--dry-run", "--yes"}, false, "old\n", "Stack\r\n",
         "Stack.hpp: would be replaced (--yes); its text changes\n"
         "Stack.cpp: would be replaced (--yes); its text stays the same\n"},
        {"--no keeps", {"--dry-run", "--no"}, false, "old\n", nullptr,
         "Stack.hpp: would be kept (--no); its text changes\nStack.cpp: would be written (a new file)\n"},
        {"no terminal to ask", {"--dry-run"}, false, "TStack\r\n", nullptr,
         "Stack.hpp: would be kept (no terminal to ask; use --yes to overwrite); its text stays the same\n"
         "Stack.cpp: would be written (a new file)\n"},
        // The question is not asked.
        {"a terminal", {"--dry-run"}, true, "old\n", nullptr,
         "Stack.hpp: would be replaced only if you answer yes to the question; its text changes\n"
         "Stack.cpp: would be written (a new file)\n"},
        {"--diff, a dry run with the changes", {"--diff", "--yes"}, false, "old\nTStack\r\n", nullptr,
         "Stack.hpp: would be replaced (--yes); its text changes\n--- Stack.hpp\n+++ Stack.hpp\n@@ -1,2 +1 @@\n"
         "-old\n TStack\r\nStack.cpp: would be written (a new file)\n--- /dev/null\n+++ Stack.cpp\n@@ -0,0 +1 @@\n"
         "+Stack\r\n"},
        {"--diff of an unchanged file is empty", {"--diff", "--no"}, false, "TStack\r\n", "Stack\r\n",
         "Stack.hpp: would be kept (--no); its text stays the same\n"
         "Stack.cpp: would be kept (--no); its text stays the same\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTempDir dir;
        WriteTemplates(dir);
        if (c.oldHeader) WriteFile(dir.Path("Stack.hpp"), c.oldHeader);
        if (c.oldImpl) WriteFile(dir.Path("Stack.cpp"), c.oldImpl);
        const auto before = Entries(dir.Path());
        std::vector<std::string> args = {"generate", "Stack"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        clitest::TRunOptions options{.Folder = dir.Path()};
        if (c.terminal) options.TerminalInput = "y\n";
        const auto r = RunCli(args, options);
        EXPECT_EQ(r.Status, 0) << Describe(r);
        EXPECT_EQ(r.Out, AsRun(c.out));
        EXPECT_EQ(r.Err, "");
        // Nothing written: the same files, with the same bytes.
        EXPECT_EQ(Entries(dir.Path()), before);
        if (c.oldHeader) {
            EXPECT_EQ(ReadFile(dir.Path("Stack.hpp")), c.oldHeader);
        }
        if (c.oldImpl) {
            EXPECT_EQ(ReadFile(dir.Path("Stack.cpp")), c.oldImpl);
        }
    }
}

TEST(CliGenerateDryRun, FailsWhereGenerateWouldFail) {
    {
        SCOPED_TRACE("no templates, in another folder");
        TTempDir dir;
        std::filesystem::create_directory(dir.Path("sub"));
        const auto r = RunCli({"generate", "Stack", "--dry-run", "-C", "sub"}, {.Folder = dir.Path()});
        EXPECT_EQ(r.Status, 1);
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(r.Err,
                  "morvane-cli: Cannot open file Morvane.h.\nmorvane-cli: hint: to start from the sample templates "
                  "Morvane.h and Morvane.c, run: morvane-cli init -C sub\n");
    }
    {
        SCOPED_TRACE("the second template fails: the first output is still told");
        TTempDir dir;
        WriteFile(dir.Path("Morvane.h"), "<#class>");
        WriteFile(dir.Path("Morvane.c"), "<#body %4g>");
        const auto r = RunCli({"generate", "Stack", "--dry-run"}, {.Folder = dir.Path()});
        EXPECT_EQ(r.Status, 1);
        EXPECT_EQ(r.Out, "Stack.hpp: would be written (a new file)\n");
        // The error names its template, as generate's does.
        EXPECT_EQ(r.Err, "morvane-cli: Morvane.c: Invalid URL encoded character (%4g) at position 1.\n");
        EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"Morvane.c", "Morvane.h"}));
    }
    {
        SCOPED_TRACE("a folder in the way");
        TTempDir dir;
        WriteTemplates(dir);
        std::filesystem::create_directory(dir.Path("Stack.hpp"));
        const auto r = RunCli({"generate", "Stack", "--dry-run"}, {.Folder = dir.Path()});
        EXPECT_EQ(r.Out, "Stack.hpp: cannot be written: a folder has this name\n"
                         "Stack.cpp: would be written (a new file)\n");
    }
}

// Where generate would fail to make an output, the dry run says so in
// generate's own words, instead of promising a new file or blaming a folder.
TEST(CliGenerateDryRun, NamesGenerateCannotMakeAreToldAsGenerateTellsThem) {
    const std::vector<std::string> names = {
        "nodir/Stack",      // a folder that is not there
        "Morvane.h/Stack",  // a file where a folder should be
#ifndef _WIN32  // Windows counts UTF-16 units and words the failure its own way
        std::string(252, 'a'),  // too long once ".hpp" is added
#endif
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name.substr(0, 20));
        TTempDir dir;
        WriteTemplates(dir);
        const auto dry = RunCli({"generate", name, "--dry-run"}, {.Folder = dir.Path()});
        EXPECT_EQ(dry.Out, name + ".hpp: cannot be written: Invalid filename\n" + name +
                               ".cpp: cannot be written: Invalid filename\n")
            << Describe(dry);
        const auto real = RunCli({"generate", name, "--yes"}, {.Folder = dir.Path()});
        EXPECT_EQ(real.Status, 1);
        EXPECT_EQ(real.Err.substr(0, real.Err.find('\n') + 1), "morvane-cli: " + name + ".hpp: Invalid filename.\n");
        EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"Morvane.c", "Morvane.h"}));
    }
}

}  // namespace
