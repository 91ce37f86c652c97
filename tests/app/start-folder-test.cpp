// "Morvane FOLDER": the folder becomes the current one before the window is
// built; a folder that cannot be used gives the error box's message and
// leaves the current folder as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "StartFolder.h"
#include "TestFiles.h"

namespace {

namespace fs = std::filesystem;

std::string Current() {
    return fs::current_path().generic_string();
}

TEST(StartFolder, EntersTheFolderGiven) {
    testfiles::TTempDir scratch;
    const testfiles::TWorkIn in(scratch.Path());
    const std::string root = Current();
    fs::create_directories(fs::path(scratch.Path()) / "classes" / "-odd");
    struct {
        std::vector<std::string> args;
        std::string folder;
    } cases[] = {
        {{}, root},
        {{root + "/classes"}, root + "/classes"},
        {{"classes"}, root + "/classes"},  // relative to where it was started
        {{"--", "classes/-odd"}, root + "/classes/-odd"},
        {{"--"}, root},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        fs::current_path(root);
        EXPECT_EQ(EnterStartFolder(c.args), std::nullopt);
        EXPECT_EQ(Current(), c.folder);
    }
    fs::current_path(root);
}

TEST(StartFolder, AFolderThatCannotBeUsedIsRefused) {
    testfiles::TTempDir scratch;
    const testfiles::TWorkIn in(scratch.Path());
    const std::string root = Current();
    testfiles::WriteFile("Stack.hpp", "");
    struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"nowhere"}, "Cannot work in nowhere: there is no such folder"},
        {{"Stack.hpp/inside"}, "Cannot work in Stack.hpp/inside: there is no such folder"},
        {{"Stack.hpp"}, "Cannot work in Stack.hpp: it is not a folder"},
#ifndef _WIN32
        {{"/dev/null"}, "Cannot work in /dev/null: it is not a folder"},
#endif
        {{".", ".."}, "Start Morvane with one folder at most; it was given 2"},
        {{"--", "-x", "y"}, "Start Morvane with one folder at most; it was given 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(EnterStartFolder(c.args), c.message);
        EXPECT_EQ(Current(), root);
    }
}

// The arguments are UTF-8 on every system, so a folder with letters beyond
// ASCII is found where the user named it.
TEST(StartFolder, NamesBeyondAsciiAreUtf8) {
    testfiles::TTempDir scratch;
    const testfiles::TWorkIn in(scratch.Path());
    const std::string root = Current();
    const std::string name = "J\xC3\xBCrgen \xE2\x82\xAC";  // Jürgen €
    fs::create_directory(fs::path(std::u8string(name.begin(), name.end())));
    EXPECT_EQ(EnterStartFolder({name}), std::nullopt);
    const std::u8string now = fs::current_path().filename().u8string();
    EXPECT_EQ(std::string(now.begin(), now.end()), name);
    fs::current_path(root);
}

// Without a folder, a command line that asks for the chooser has the user
// choose; cancelling ends the start, and a chosen folder is checked like a
// named one. A named folder wins over the chooser.
TEST(StartFolder, TheChooserIsAskedOnlyWithoutAFolder) {
    testfiles::TTempDir scratch;
    const testfiles::TWorkIn in(scratch.Path());
    const std::string root = Current();
    fs::create_directory("chosen");
    fs::create_directory("named");
    struct {
        const char* what;
        std::vector<std::string> folders;
        bool choose;
        std::optional<std::string> answer;
        int asked;
        EFolderStart result;
        std::string folder;
        std::string message;
    } cases[] = {
        {"no folder, no chooser", {}, false, "chosen", 0, EFolderStart::Entered, root, ""},
        {"the chooser", {}, true, root + "/chosen", 1, EFolderStart::Entered, root + "/chosen", ""},
        {"cancelled", {}, true, std::nullopt, 1, EFolderStart::Cancelled, root, ""},
        {"a named folder wins", {"named"}, true, "chosen", 0, EFolderStart::Entered, root + "/named", ""},
        {"a chosen folder gone meanwhile", {}, true, root + "/gone", 1, EFolderStart::Refused, root,
         "Cannot work in " + root + "/gone: there is no such folder"},
        {"a named folder that cannot be used", {"gone"}, true, "chosen", 0, EFolderStart::Refused, root,
         "Cannot work in gone: there is no such folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::current_path(root);
        form::TWindowStart start;
        start.Folders = c.folders;
        start.ChooseFolder = c.choose;
        int asked = 0;
        const TFolderStart result = SettleStartFolder(start, [&] {
            ++asked;
            return c.answer;
        });
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(result.Result, c.result);
        EXPECT_EQ(result.Message, c.message);
        EXPECT_EQ(Current(), c.folder);
    }
    fs::current_path(root);
}

}  // namespace
