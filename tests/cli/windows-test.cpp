// morvane-cli.exe: what is particular to Windows. Date and time follow the
// user's Windows locale; names are UTF-8 bytes that become Unicode file names.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>

#include "CliRun.h"
#include "TestFiles.h"

using clitest::Describe;
using clitest::RunCli;
using testfiles::ReadFile;
using testfiles::TTempDir;
using testfiles::WriteFile;

namespace {

std::string UserLocaleName() {
    wchar_t wide[LOCALE_NAME_MAX_LENGTH] = {};
    GetUserDefaultLocaleName(wide, LOCALE_NAME_MAX_LENGTH);
    return std::string(wide, wide + wcslen(wide));  // locale names are ASCII
}

TEST(CliWindows, DateAndTimeFollowTheUsersLocale) {
    // 1700000000 is 2023-11-14 22:13:20 UTC. The tests run in en-US; CTest
    // runs this case again with wine started in de-DE and ko-KR. (Wine's
    // ko-KR marks the afternoon "PM" where Windows writes its Korean word.)
    const std::map<std::string, std::string> expected = {
        {"en-US", "11/14/2023|10:13:20 PM"},
        {"de-DE", "14.11.2023|22:13:20"},
        {"ko-KR", "2023. 11. 14.|PM 10:13:20"},
    };
    const std::string locale = UserLocaleName();
    ASSERT_TRUE(expected.count(locale)) << "no expectation for the locale " << locale;
    TTempDir dir;
    WriteFile(dir.Path("t.tpl"), "<#date>|<#time>");
    const auto r = RunCli({"expand", "t.tpl"}, {.Folder = dir.Path(), .Env = {"SOURCE_DATE_EPOCH=1700000000"}});
    EXPECT_EQ(r.Status, 0) << Describe(r);
    EXPECT_EQ(r.Out, expected.at(locale)) << locale;
}

TEST(CliWindows, NonAsciiClassNameEndToEnd) {
    const std::string name = "\xC4\x88" "elo\xC5\xBE";  // U+0108, "elo", U+017E
    TTempDir dir;
    WriteFile(dir.Path("Morvane.h"), "<#class>");
    WriteFile(dir.Path("Morvane.c"), "<#include>");
    const auto r = RunCli({"generate", name}, {.Folder = dir.Path()});
    ASSERT_EQ(r.Status, 0) << Describe(r);
    EXPECT_EQ(ReadFile(dir.Path(name + ".hpp")), "T" + name + "\r\n");
    EXPECT_EQ(ReadFile(dir.Path(name + ".cpp")), name + "\r\n");
    std::wstring folder(dir.Path().begin(), dir.Path().end());  // the test folder's name is ASCII
    EXPECT_NE(GetFileAttributesW((folder + L"\\\u0108elo\u017E.hpp").c_str()), INVALID_FILE_ATTRIBUTES);

    // And the name comes back in messages unchanged.
    const auto again = RunCli({"generate", name}, {.Folder = dir.Path()});
    EXPECT_EQ(again.Err, "morvane-cli: kept existing " + name +
                             ".hpp (no terminal to ask; use --yes to overwrite)\n"
                             "morvane-cli: kept existing " + name +
                             ".cpp (no terminal to ask; use --yes to overwrite)\n");
}

TEST(CliWindows, WindowsCodesReachTheMessage) {
    struct {
        const char* name;
        std::string className;
        std::string err;
    } cases[] = {
        {"characters no file name may hold", "a*b", "morvane-cli: I/O error 123.\n"},
        {"a missing folder", "nowhere/Stack", "morvane-cli: Invalid filename.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTempDir dir;
        WriteFile(dir.Path("Morvane.h"), "<#class>");
        WriteFile(dir.Path("Morvane.c"), "<#include>");
        const auto r = RunCli({"generate", c.className}, {.Folder = dir.Path()});
        EXPECT_EQ(r.Status, 1) << Describe(r);
        EXPECT_EQ(r.Err, c.err);
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"Morvane.c", "Morvane.h"}));
    }
}

}  // namespace
