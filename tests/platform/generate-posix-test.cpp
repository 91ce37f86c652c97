// The Generate command on a POSIX file system: what the system decides
// (folders, names it refuses, permissions, links, the umask). (What the core
// decides: tests/classgen/generate-test.cpp; when the system fails it:
// generate-failures-posix-test.cpp.)
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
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

using generaterun::kHeaderTemplate;
using generaterun::kImplTemplate;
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

// Each error names the file it is about, and its line where that is known,
// so that a caller tells more without reading the message back; the
// message stays what the window shows.
TEST_F(GeneratePosix, ErrorsNameTheirFileAndLine) {
    struct TCase {
        const char* what;
        std::function<void()> arrange;
        std::string className, message, file;
        size_t line;
        bool aboutTemplate;
    };
    const std::vector<TCase> cases = {
        {"missing template", [] { std::remove("Morvane.h"); }, "Stack", "Cannot open file Morvane.h", "Morvane.h", 0,
         true},
        {"line too long", [] { WriteFile("Morvane.h", "a\n" + std::string(5000, 'x') + "\n"); }, "Stack",
         "Line too long on line 2", "Morvane.h", 2, true},
        {"bad escape", [] { WriteFile("Morvane.c", "<#class %4g>"); }, "Stack",
         "Invalid URL encoded character (%4g) at position 1", "Morvane.c", 0, true},
        {"cut escape", [] { WriteFile("Morvane.c", "\n\n<#class 5%>"); }, "Stack",
         "Error decoding URL style (%XX) encoded string at position 2", "Morvane.c", 0, true},
        {"folder of the output's name", [] { mkdir("Stack.cpp", 0755); }, "Stack", "File access denied", "Stack.cpp",
         0, false},
        {"missing folder", [] {}, "nodir/Stack", "Invalid filename", "nodir/Stack.hpp", 0, false},
        {"class name too long", [] {}, std::string(256, 'a'), "Invalid filename", "", 0, false},
    };
    for (const TCase& c : cases) {
        WriteFile("Morvane.h", kHeaderTemplate);
        WriteFile("Morvane.c", kImplTemplate);
        rmdir("Stack.cpp");
        c.arrange();
        classgen::TTemplateInputs in{c.className, "", "T", false};
        try {
            classgen::GenerateFiles(in, [](const std::string&) { return true; });
            ADD_FAILURE() << c.what << ": no error";
        } catch (const classgen::EClassGenError& e) {
            EXPECT_EQ(e.what(), c.message) << c.what;
            EXPECT_EQ(e.File(), c.file) << c.what;
            EXPECT_EQ(e.Line(), c.line) << c.what;
            EXPECT_EQ(dynamic_cast<const classgen::ETemplateError*>(&e) != nullptr, c.aboutTemplate) << c.what;
            EXPECT_EQ(dynamic_cast<const classgen::EInOutError*>(&e) != nullptr, !c.aboutTemplate) << c.what;
        }
    }
}

// The question is told the file it is about, named as the output is.
TEST_F(GeneratePosix, TheQuestionIsToldItsFile) {
    mkdir("sub", 0755);
    for (const std::string name : {"Stack", "sub/Stack"}) {
        WriteFile(name + ".hpp", "old");
        WriteFile(name + ".cpp", "old");
        std::vector<std::string> asked;
        classgen::TTemplateInputs in{name, "", "T", false};
        classgen::GenerateFiles(in, [&](const std::string& file) {
            asked.push_back(file);
            return false;
        });
        EXPECT_EQ(asked, (std::vector<std::string>{name + ".hpp", name + ".cpp"}));
        EXPECT_EQ(ReadFile(name + ".hpp"), "old");
    }
}

}  // namespace
