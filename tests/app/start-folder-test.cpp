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

}  // namespace
