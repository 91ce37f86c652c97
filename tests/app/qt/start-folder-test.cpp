// "morvane FOLDER": the folder becomes the current one before the window is
// built; a folder that cannot be used gives the error box's message and
// leaves the current folder as it was.
#include <gtest/gtest.h>

#include <QDir>

#include <optional>
#include <string>
#include <vector>

#include "StartFolder.h"
#include "WindowTest.h"

namespace {

// Calls EnterStartFolder with arguments laid out as main gets them: the program name first and a
// null pointer last, which argc does not count. The result is empty when the folder was accepted,
// otherwise the message.
std::optional<std::string> Enter(std::vector<std::string> args) {
    args.insert(args.begin(), "morvane");
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so they are taken only after the insert above,
    // which may move them.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return EnterStartFolder(static_cast<int>(args.size()), argv.data());
}

TEST(StartFolder, EntersTheFolderGiven) {
    TScratchFolder scratch;
    const std::string root = scratch.Path().toStdString();
    // Creates "classes" along with the folder inside it, whose leading dash is why its row passes
    // "--" first.
    QDir(scratch.Path()).mkpath("classes/-odd");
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
        // A row before may have moved into another folder, and the relative rows count from here.
        QDir::setCurrent(scratch.Path());
        EXPECT_EQ(Enter(c.args), std::nullopt);
        EXPECT_EQ(QDir::currentPath().toStdString(), c.folder);
    }
}

TEST(StartFolder, AFolderThatCannotBeUsedIsRefused) {
    TScratchFolder scratch;
    WriteFile("Stack.hpp", "");
    struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"nowhere"}, "Cannot work in nowhere: there is no such folder"},
        {{"Stack.hpp/inside"}, "Cannot work in Stack.hpp/inside: there is no such folder"},
        {{"Stack.hpp"}, "Cannot work in Stack.hpp: it is not a folder"},
        {{"/dev/null"}, "Cannot work in /dev/null: it is not a folder"},
        {{".", ".."}, "Start Morvane with one folder at most; it was given 2"},
        {{"--", "-x", "y"}, "Start Morvane with one folder at most; it was given 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(Enter(c.args), c.message);
        // Refused arguments must leave the process where it was, which also keeps the relative
        // names of the next rows valid.
        EXPECT_EQ(QDir::currentPath(), scratch.Path());
    }
}

}  // namespace
