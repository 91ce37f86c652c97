// The Generate command on a POSIX file system: what the system decides
// (folders, names it refuses, permissions, links, the umask). (What the core
// decides: tests/classgen/generate-test.cpp; when the system fails it:
// generate-failures-posix-test.cpp.)
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "ClassGen.h"
#include "GenerateRun.h"
#include "TestFiles.h"

using testfiles::Exists;
using testfiles::ReadFile;
using testfiles::WriteFile;

namespace {

using generaterun::TAsker;

using GeneratePosix = generaterun::TGenerateTest;

TEST_F(GeneratePosix, FolderNamedLikeTheOutputIsAccessDeniedBeforeTheTemplate) {
    mkdir("Stack.hpp", 0755);
    std::remove("Morvane.h");  // not read: the output fails first
    TAsker asker;
    EXPECT_EQ(Run("Stack", &asker), "File access denied");
    EXPECT_TRUE(asker.asked.empty());
    EXPECT_FALSE(Exists("Stack.cpp"));
}

// (The names the core refuses itself: tests/classgen/generate-test.cpp.)
TEST_F(GeneratePosix, NamesThatCannotBeFiles) {
    std::remove("Morvane.h");  // a bad name is reported before any template is read
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"nodir/Stack", "Invalid filename"},
        {"Morvane.h/Stack", "Invalid filename"},
        {std::string(252, 'a'), "Invalid filename"},  // ".hpp" makes it too long here
    };
    for (const auto& [name, message] : cases) {
        TAsker asker;
        EXPECT_EQ(Run(name, &asker), message) << name.size();
        EXPECT_TRUE(asker.asked.empty());
    }
    WriteFile("Morvane.h", "h");
    EXPECT_EQ(Run(std::string(251, 'a')), "");  // the longest name that fits
    EXPECT_EQ(dir_.Entries().size(), 4u);
}

TEST_F(GeneratePosix, ClassNameWithAFolderWritesThere) {
    mkdir("sub", 0755);
    EXPECT_EQ(Run("sub/Stack"), "");
    EXPECT_EQ(ReadFile("sub/Stack.hpp"), "#include \"\"\r\nclass Tsub/Stack  {};\r\n");
    EXPECT_TRUE(Exists("sub/Stack.cpp"));
}

TEST_F(GeneratePosix, KeepsPermissionsAndWritesThroughLinks) {
    WriteFile("Stack.hpp", "old");
    chmod("Stack.hpp", 0640);
    mkdir("real", 0755);
    WriteFile("real/Target.cpp", "old impl");
    symlink("real/Target.cpp", "Stack.cpp");
    TAsker yes{{true, true}, {}};
    EXPECT_EQ(Run("Stack", &yes), "");
    struct stat st {};
    ASSERT_EQ(stat("Stack.hpp", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    ASSERT_EQ(lstat("Stack.cpp", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadFile("real/Target.cpp"), "<T> TStackT::TStack()  {}\r\n\r\n");
    EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"Morvane.c", "Morvane.h", "Stack.cpp",
                                                         "Stack.hpp", "real"}));
}

TEST_F(GeneratePosix, NewOutputFollowsTheUmask) {
    const mode_t old = umask(027);
    EXPECT_EQ(Run(), "");
    umask(old);
    struct stat st {};
    ASSERT_EQ(stat("Stack.hpp", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

}  // namespace
