// The window's command line: help, version and usage errors decided before
// any toolkit starts; folders, the chooser and the toolkit's own options
// sorted apart.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "CommandLine.h"

namespace {

using form::EStartKind;

// Qt-like options, one with a value and one without.
constexpr std::array<form::TToolkitOption, 2> kToolkit{{{"-style", true}, {"-reverse", false}}};

TEST(CommandLine, SortsFoldersOptionsAndTheToolkitsOwn) {
    struct {
        std::vector<std::string> args;
        EStartKind kind;
        std::vector<std::string> folders;
        bool choose;
        std::vector<std::string> toolkit;
    } cases[] = {
        {{}, EStartKind::Window, {}, false, {}},
        {{"classes"}, EStartKind::Window, {"classes"}, false, {}},
        {{"a", "b"}, EStartKind::Window, {"a", "b"}, false, {}},  // the folder rule refuses two
        {{"-"}, EStartKind::Window, {"-"}, false, {}},
        {{"--", "-odd"}, EStartKind::Window, {"-odd"}, false, {}},
        {{"--", "--help", "--"}, EStartKind::Window, {"--help", "--"}, false, {}},
        {{"--choose-folder"}, EStartKind::Window, {}, true, {}},
        {{"--choose-folder", "my classes"}, EStartKind::Window, {"my classes"}, true, {}},
        {{"-style", "fusion", "x"}, EStartKind::Window, {"x"}, false, {"-style", "fusion"}},
        {{"--style=fusion", "-reverse"}, EStartKind::Window, {}, false, {"--style=fusion", "-reverse"}},
        {{"x", "-style", "-reverse"}, EStartKind::Window, {"x"}, false, {"-style", "-reverse"}},
        {{"-h"}, EStartKind::Help, {}, false, {}},
        {{"classes", "--help", "--bogus"}, EStartKind::Help, {"classes"}, false, {}},
        {{"--version", "--help"}, EStartKind::Version, {}, false, {}},
        {{"--bogus", "--help"}, EStartKind::UsageError, {}, false, {}},
        {{"-x"}, EStartKind::UsageError, {}, false, {}},
        {{"--choose-folder=yes"}, EStartKind::UsageError, {}, false, {}},
        {{"-reverse=1"}, EStartKind::UsageError, {}, false, {}},
        {{"-style"}, EStartKind::UsageError, {}, false, {}},
        {{"--help=all"}, EStartKind::UsageError, {}, false, {}},
    };
    for (const auto& c : cases) {
        std::string what;
        for (const std::string& arg : c.args) what += "'" + arg + "' ";
        SCOPED_TRACE(what);
        const form::TWindowStart start = form::ReadCommandLine(c.args, kToolkit, "Qt's options.");
        EXPECT_EQ(start.Kind, c.kind);
        if (c.kind != EStartKind::Window) continue;
        EXPECT_EQ(start.Folders, c.folders);
        EXPECT_EQ(start.ChooseFolder, c.choose);
        EXPECT_EQ(start.ToolkitArgs, c.toolkit);
    }
    // Without the toolkit's list its options are unknown.
    EXPECT_EQ(form::ReadCommandLine({"-style", "fusion"}).Kind, EStartKind::UsageError);
}

TEST(CommandLine, TextsForHelpVersionAndMistakes) {
    const form::TWindowStart help = form::ReadCommandLine({"--help"}, kToolkit, "Qt's options.");
    EXPECT_EQ(help.Text.rfind("Usage: morvane [OPTION]... [--] [FOLDER]\n", 0), 0u) << help.Text;
    for (const char* option : {"-h, --help", "--version", "--choose-folder", "Qt's options.", "Exit status"})
        EXPECT_NE(help.Text.find(option), std::string::npos) << option;
    EXPECT_EQ(form::ReadCommandLine({"-h"}).Text.find("Qt's"), std::string::npos);

    EXPECT_EQ(form::ReadCommandLine({"--version"}).Text, "morvane " MORVANE_VERSION "\n");
    EXPECT_EQ(form::ReadCommandLine({"x", "--frob"}).Text,
              "morvane: unknown option '--frob'\nRun 'morvane --help' for usage.\n");
    EXPECT_EQ(form::ReadCommandLine({"-style"}, kToolkit).Text,
              "morvane: option '-style' needs a value\nRun 'morvane --help' for usage.\n");
}

// What PrintStart wrote to a stream.
std::string Contents(std::FILE* file) {
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    return text;
}

TEST(CommandLine, PrintsToTheRightStreamWithTheRightStatus) {
    struct {
        std::vector<std::string> args;
        int status;
        bool toOut;
    } cases[] = {
        {{"--help"}, 0, true},
        {{"--version"}, 0, true},
        {{"--nope"}, 2, false},
    };
    for (const auto& c : cases) {
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        ASSERT_TRUE(out && err);
        const form::TWindowStart start = form::ReadCommandLine(c.args);
        EXPECT_EQ(form::PrintStart(start, out, err), c.status) << c.args[0];
        EXPECT_EQ(Contents(c.toOut ? out : err), start.Text) << c.args[0];
        EXPECT_EQ(Contents(c.toOut ? err : out), "") << c.args[0];
        std::fclose(out);
        std::fclose(err);
    }
}

#ifndef _WIN32
TEST(CommandLine, HelpThatCannotBeWrittenFails) {
    std::FILE* full = std::fopen("/dev/full", "w");
    std::FILE* err = std::tmpfile();
    ASSERT_TRUE(full && err);
    EXPECT_EQ(form::PrintStart(form::ReadCommandLine({"--help"}), full, err), 1);
    EXPECT_EQ(Contents(err), "morvane: cannot write to standard output: No space left on device\n");
    std::fclose(full);
    std::fclose(err);
}
#endif

}  // namespace
