// Where Generate's output may go on Windows: what the native file calls do
// with bad names, devices, folders, read-only files, files held open for
// writing, links, long paths and names beyond ASCII.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GenerateOnWindows.h"
#include "TestFiles.h"

namespace {

using namespace generateonwindows;

TEST_F(GenerateOnWindows, NamesThatCannotBeFilesFailWithTheSystemsCode) {
    std::remove("Morvane.h");  // a bad name is reported before any template is read
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"nodir/Stack", "Invalid filename"},
        {"nodir\\Stack", "Invalid filename"},
        {"a*b", "I/O error 123"},
        {"a?b", "I/O error 123"},
        {"a<b", "I/O error 123"},
        {"a>b", "I/O error 123"},
        {"a|b", "I/O error 123"},
        {"a\"b", "I/O error 123"},
        // On NTFS a name of another file's stream, under wine a file of that name.
        {"Stack:evil", "I/O error 123"},
    };
    for (const auto& [name, message] : cases) {
        TAsker asker;
        EXPECT_EQ(RunGenerate(name, &asker), message) << name;
        EXPECT_TRUE(asker.asked.empty()) << name;
    }
    EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"Morvane.c"});
}

// A device's name opens the device, in any folder and with any extension:
// it is no file to replace, so no question is asked.
TEST_F(GenerateOnWindows, DeviceNamesAreAccessDeniedWithoutAQuestion) {
    for (const char* name : {"NUL", "nul.x", "NUL ", "Nul.", "CON", "CONIN$", "conout$", "AUX", "COM1", "COM9", "PRN",
                             "LPT1", "sub\\nul"}) {
        TAsker yes{{true, true}, {}};
        EXPECT_EQ(RunGenerate(name, &yes), "File access denied") << name;
        EXPECT_TRUE(yes.asked.empty()) << name;
    }
    EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"Morvane.c", "Morvane.h"}));
}

TEST_F(GenerateOnWindows, FolderNamedLikeTheOutputIsAccessDeniedWithoutAQuestion) {
    ASSERT_TRUE(CreateDirectoryA("Stack.hpp", nullptr));
    TAsker asker;
    EXPECT_EQ(RunGenerate("Stack", &asker), "File access denied");
    EXPECT_TRUE(asker.asked.empty());
    EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"Morvane.c", "Morvane.h", "Stack.hpp"}));
}

TEST_F(GenerateOnWindows, ReadOnlyOutputIsRefusedAndKept) {
    WriteFile("Stack.hpp", "read-only header");
    ASSERT_TRUE(SetFileAttributesA("Stack.hpp", FILE_ATTRIBUTE_READONLY));
    TAsker yes{{true, true}, {}};
    EXPECT_EQ(RunGenerate("Stack", &yes), "File access denied");
    EXPECT_EQ(yes.asked.size(), 1u);
    EXPECT_EQ(ReadFile("Stack.hpp"), "read-only header");
    EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"Morvane.c", "Morvane.h", "Stack.hpp"}));
}

TEST_F(GenerateOnWindows, OutputHeldOpenForWritingGivesCode32AndIsKept) {
    // However the other program shares its handle, it holds the file for writing.
    for (const DWORD share : {DWORD{FILE_SHARE_READ}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE}}) {
        WriteFile("Stack.hpp", "held header");
        {
            THeld editor("Stack.hpp", GENERIC_WRITE, share);
            ASSERT_TRUE(editor.Ok());
            TAsker yes{{true, true}, {}};
            EXPECT_EQ(RunGenerate("Stack", &yes), "I/O error 32") << share;
        }
        EXPECT_EQ(ReadFile("Stack.hpp"), "held header");
        EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"Morvane.c", "Morvane.h", "Stack.hpp"}));
    }
    // Once it is closed, the replacement goes through.
    TAsker yes{{true, true}, {}};
    EXPECT_EQ(RunGenerate("Stack", &yes), "");
    EXPECT_EQ(ReadFile("Stack.hpp"), kNewHeader);
}

// Makes `link` in `folder` a symbolic link to `target` (relative to it).
// Wine makes no Windows links; under wine the file system's own link, which
// Windows programs see through the same way, stands in.
bool MakeLink(const std::string& folder, const std::string& link, const std::string& target) {
    const std::string path = folder + "\\" + link;
    if (CreateSymbolicLinkA(path.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) &&
        GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    using TUnixName = char* (*)(const wchar_t*);
    const auto unixName = reinterpret_cast<TUnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixName) return false;
    const std::wstring wide(path.begin(), path.end());  // the test folders' names are ASCII
    const char* unixPath = unixName(wide.c_str());
    if (!unixPath) return false;
    std::string command = "/bin/ln -s " + target + " " + unixPath;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA("Z:\\bin\\ln", command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    // Wine gives no handle to wait on for a program of the host system.
    for (int tries = 0; tries < 600; ++tries) {
        if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
        Sleep(50);
    }
    return false;
}

// As on Linux: the link stays, and the file it leads to is replaced.
TEST_F(GenerateOnWindows, ALinkStaysALinkAndItsTargetIsReplaced) {
    ASSERT_TRUE(CreateDirectoryA("shared", nullptr));
    WriteFile("shared/Real.hpp", "real header");
    ASSERT_TRUE(MakeLink(dir_.Path(), "Stack.hpp", "shared/Real.hpp"));
    ASSERT_EQ(ReadFile("Stack.hpp"), "real header");
    TAsker yes{{true, true}, {}};
    EXPECT_EQ(RunGenerate("Stack", &yes), "");
    EXPECT_EQ(yes.asked.size(), 1u);
    EXPECT_EQ(ReadFile("shared/Real.hpp"), kNewHeader);
    // Still a link: what the target holds shows through it.
    WriteFile("shared/Real.hpp", "changed");
    EXPECT_EQ(ReadFile("Stack.hpp"), "changed");
    EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"Morvane.c", "Morvane.h", "Stack.cpp", "Stack.hpp", "shared"}));
    EXPECT_EQ(testfiles::Entries(dir_.Path("shared")), std::vector<std::string>{"Real.hpp"});
    // Removed while it leads somewhere: the library's remove_all does not
    // take a dangling link of wine's.
    EXPECT_TRUE(DeleteFileA("Stack.hpp"));
}

// Every output name Windows takes works, however long the temporary file's
// name beside it: outputs of 250 and 259 characters, the most MAX_PATH
// allows, named in full (wine, like Windows, holds a whole name to
// MAX_PATH, a name relative to a long current folder not).
TEST_F(GenerateOnWindows, OutputsUpToMaxPathAreWritten) {
    char base[MAX_PATH];
    const DWORD baseLength = GetFullPathNameA(dir_.Path().c_str(), MAX_PATH, base, nullptr);
    ASSERT_GT(baseLength, 0u);
    ASSERT_LT(baseLength, 200u) << base;
    for (const size_t outputLength : {250u, 259u}) {
        const size_t folderLength = outputLength - std::string("\\Stack.hpp").size();
        const std::string folder = std::string(base) + "\\" + std::string(folderLength - baseLength - 1, 'f');
        ASSERT_EQ(folder.size(), folderLength);
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << GetLastError();
        EXPECT_EQ(RunGenerate(folder + "\\Stack"), "") << outputLength;
        EXPECT_EQ(ReadFile(folder + "\\Stack.hpp"), "#include \"\"\r\nclass T" + folder + "\\Stack  {};\r\n");
        EXPECT_EQ(testfiles::Entries(folder), (std::vector<std::string>{"Stack.cpp", "Stack.hpp"}));
    }
}

TEST_F(GenerateOnWindows, NonAsciiClassNameNamesTheFilesInUnicode) {
    const std::string name = "\xC4\x88" "elo";  // U+0108 LATIN CAPITAL LETTER C WITH CIRCUMFLEX
    EXPECT_EQ(GetACP(), 65001u) << "the manifest sets the ANSI code page to UTF-8";
    EXPECT_EQ(RunGenerate(name), "");
    EXPECT_EQ(ReadFile(name + ".hpp"), "#include \"\"\r\nclass T" + name + "  {};\r\n");
    // The UTF-16 name is the one character, not its two bytes read as two.
    EXPECT_NE(GetFileAttributesW(L"\u0108elo.hpp"), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesW(L"\u0108elo.cpp"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(dir_.Entries(),
              (std::vector<std::string>{"Morvane.c", "Morvane.h", name + ".cpp", name + ".hpp"}));
}

}  // namespace
