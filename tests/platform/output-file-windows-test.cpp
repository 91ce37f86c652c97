// How Generate's output is put in place on Windows: asked about, waited for
// while other programs read it, left alone when they change it, kept whole by
// every failing call, a full disk and a process that ends abruptly.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ClassGen.h"
#include "Errors.h"
#include "GenerateOnWindows.h"
#include "Platform.h"
#include "TestFiles.h"
#include "Win32.h"

namespace {

using namespace generateonwindows;

TEST_F(GenerateOnWindows, WritesTheExpansionPlusOneLineEndAndAsksBeforeReplacing) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "\r\n"},
        {"a\nb\n", "a\nb\n\n"},  // a lone LF: the template's own line end follows
        {std::string("<#class>\0rest", 13), "TStack\r\n"},
    };
    for (const auto& [tmpl, expected] : cases) {
        WriteFile("Morvane.h", tmpl);
        TAsker yes{{true, true}, {}};
        EXPECT_EQ(RunGenerate("Stack", &yes), "");
        EXPECT_EQ(ReadFile("Stack.hpp"), expected);
    }
    // Declining the header keeps it and still replaces the implementation.
    WriteFile("Stack.hpp", "old header");
    WriteFile("Stack.cpp", "old impl");
    TAsker noThenYes{{false, true}, {}};
    EXPECT_EQ(RunGenerate("Stack", &noThenYes), "");
    EXPECT_EQ(noThenYes.asked, (std::vector<std::string>{"File Stack.hpp exists.\r\nOk to Overwrite?",
                                                         "File Stack.cpp exists.\r\nOk to Overwrite?"}));
    EXPECT_EQ(ReadFile("Stack.hpp"), "old header");
    EXPECT_EQ(ReadFile("Stack.cpp"), "<T> TStackT::TStack()  {}\r\n\r\n");
    EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"Morvane.c", "Morvane.h", "Stack.cpp", "Stack.hpp"}));
}

// Scanners, indexers and sync clients read files for moments, letting
// writers in: the replacement waits for them, and a file still held after
// the tries is reported in use and kept.
TEST_F(GenerateOnWindows, OutputReadByAnotherProgramIsReplacedOnceItLetsGo) {
    static THeld* reader;
    static bool letsGo;
    static int pauses;
    const struct {
        const char* name;
        DWORD share;
        bool letsGo;
        std::string message;
    } cases[] = {
        {"a reader that lets others write", FILE_SHARE_READ | FILE_SHARE_WRITE, true, ""},
        {"a reader that lets others write and delete", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true,
         ""},
        {"a reader that stays", FILE_SHARE_READ | FILE_SHARE_WRITE, false, "I/O error 32"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("Stack.hpp", "old header");
        std::remove("Stack.cpp");
        THeld held("Stack.hpp", GENERIC_READ, c.share);
        ASSERT_TRUE(held.Ok());
        reader = &held;
        letsGo = c.letsGo;
        pauses = 0;
        auto& ops = platform::Win32();
        const auto saved = ops;
        ops.Wait = [](DWORD) {
            ++pauses;
            if (letsGo) reader->Release();
        };
        TAsker yes{{true, true}, {}};
        const std::string message = RunGenerate("Stack", &yes);
        ops = saved;
        held.Release();
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(ReadFile("Stack.hpp"), c.message.empty() ? kNewHeader : "old header");
        if (!c.letsGo) {
            EXPECT_GT(pauses, 1) << "given up without waiting";
        }
        std::vector<std::string> entries = {"Morvane.c", "Morvane.h", "Stack.cpp", "Stack.hpp"};
        if (!c.message.empty()) entries.erase(entries.begin() + 2);  // stopped at the header
        EXPECT_EQ(dir_.Entries(), entries);
    }
}

// Another program's change to the output while it is written is theirs: a
// file put in its place (as editors save), the file removed, or one made
// where there was none stays as they left it.
TEST_F(GenerateOnWindows, AnotherProgramsChangeMeanwhileIsLeftAlone) {
    static void (*change)();
    const struct {
        const char* name;
        bool existing;
        void (*change)();
        std::optional<std::string> left;
    } cases[] = {
        {"replaced", true,
         [] {
             WriteFile("theirs.tmp", "theirs");
             MoveFileExA("theirs.tmp", "Stack.hpp", MOVEFILE_REPLACE_EXISTING);
         },
         "theirs"},
        {"removed", true, [] { DeleteFileA("Stack.hpp"); }, std::nullopt},
        {"created", false, [] { WriteFile("Stack.hpp", "theirs"); }, "theirs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove("Stack.hpp");
        std::remove("Stack.cpp");
        if (c.existing) WriteFile("Stack.hpp", "old header");
        change = c.change;
        auto& ops = platform::Win32();
        const auto saved = ops;
        ops.Flush = [](HANDLE file) {  // once, as the header is written
            std::exchange(change, [] {})();
            return platform::RealWin32().Flush(file);
        };
        TAsker yes{{true, true}, {}};
        const std::string message = RunGenerate("Stack", &yes);
        ops = saved;
        EXPECT_EQ(message, "File access denied");
        if (c.left) {
            EXPECT_EQ(ReadFile("Stack.hpp"), *c.left);
        } else {
            EXPECT_FALSE(Exists("Stack.hpp"));
        }
        std::vector<std::string> entries = {"Morvane.c", "Morvane.h"};
        if (c.left) entries.push_back("Stack.hpp");
        EXPECT_EQ(dir_.Entries(), entries);
    }
}

// A Yes applies to the file the question was asked about: a change made
// while the question is open (it may stay open for minutes) is another
// program's and stays.
TEST_F(GenerateOnWindows, AYesAppliesOnlyToTheFileAskedAbout) {
    const struct {
        const char* name;
        void (*whileAsked)();
        std::optional<std::string> left;  // Stack.hpp's bytes afterwards, if a file
    } cases[] = {
        {"nothing changes", [] {}, kNewHeader},
        {"another run puts its new file there",
         [] {
             WriteFile("theirs.tmp", "theirs");
             MoveFileExA("theirs.tmp", "Stack.hpp", MOVEFILE_REPLACE_EXISTING);
         },
         "theirs"},
        {"the file is removed", [] { DeleteFileA("Stack.hpp"); }, std::nullopt},
        {"the file is made a folder",
         [] {
             DeleteFileA("Stack.hpp");
             CreateDirectoryA("Stack.hpp", nullptr);
         },
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveDirectoryA("Stack.hpp");
        std::remove("Stack.hpp");
        std::remove("Stack.cpp");
        WriteFile("Stack.hpp", "old header");
        int asked = 0;
        classgen::TTemplateInputs inputs{"Stack", "", "T", false};
        std::string message;
        try {
            classgen::GenerateFiles(inputs, [&](const std::string&) {
                if (asked++ == 0) c.whileAsked();
                return true;
            });
        } catch (const classgen::EInOutError& e) {
            message = e.what();
        }
        const bool same = c.left == kNewHeader;
        EXPECT_EQ(message, same ? "" : "File access denied");
        EXPECT_EQ(asked, 1);
        if (c.left) {
            EXPECT_EQ(ReadFile("Stack.hpp"), *c.left);
        } else {
            EXPECT_FALSE(Exists("Stack.hpp") && !(GetFileAttributesA("Stack.hpp") & FILE_ATTRIBUTE_DIRECTORY));
        }
        std::vector<std::string> entries = {"Morvane.c", "Morvane.h"};
        if (same) entries.push_back("Stack.cpp");
        if (GetFileAttributesA("Stack.hpp") != INVALID_FILE_ATTRIBUTES) entries.push_back("Stack.hpp");
        EXPECT_EQ(dir_.Entries(), entries);
    }
    RemoveDirectoryA("Stack.hpp");
}

// An output that was not there when looked for is only ever created: a file
// or folder that stands there by the time it is started is another
// program's and stays.
TEST_F(GenerateOnWindows, ANewOutputNeverReplacesWhatCameMeanwhile) {
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "a folder" : "a file");
        if (folder) {
            std::remove("Stack.hpp");
            CreateDirectoryA("Stack.hpp", nullptr);
        } else {
            WriteFile("Stack.hpp", "theirs");
        }
        std::string message;
        try {
            classgen::Platform().CreateNewOutput("Stack.hpp")->Commit();
        } catch (const classgen::EInOutError& e) {
            message = e.what();
        }
        EXPECT_EQ(message, "File access denied");
        if (!folder) {
            EXPECT_EQ(ReadFile("Stack.hpp"), "theirs");
        }
        EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"Morvane.c", "Morvane.h", "Stack.hpp"}));
    }
    RemoveDirectoryA("Stack.hpp");
}

// What the user set on a file stays with it: its attributes (and on NTFS,
// by ReplaceFileW, its ACL, owner and streams, which wine does not keep).
TEST_F(GenerateOnWindows, RegeneratingKeepsTheFilesAttributes) {
    WriteFile("Stack.hpp", "old header");
    ASSERT_TRUE(SetFileAttributesA("Stack.hpp", FILE_ATTRIBUTE_HIDDEN));
    TAsker yes{{true, true}, {}};
    EXPECT_EQ(RunGenerate("Stack", &yes), "");
    EXPECT_EQ(ReadFile("Stack.hpp"), kNewHeader);
    EXPECT_NE(GetFileAttributesA("Stack.hpp") & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(GetFileAttributesA("Stack.cpp") & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"Morvane.c", "Morvane.h", "Stack.cpp", "Stack.hpp"}));
}

// Makes one step of the output's replacement fail with a code while alive;
// the pauses between tries at a file in use take no time meanwhile.
class TFailingCall {
public:
    enum EStep { kCreateTemporary, kMarkForDeletion, kWrite, kFlush, kUnmark, kClose, kMove };
    TFailingCall(EStep step, DWORD code) : saved_(platform::Win32()) {
        code_ = code;
        auto& ops = platform::Win32();
        ops.Wait = [](DWORD) {};
        switch (step) {
            case kCreateTemporary:
                ops.Create = [](const wchar_t* p, DWORD a, DWORD s, DWORD d, DWORD f) {
                    if (d == CREATE_NEW) return Fail(INVALID_HANDLE_VALUE);
                    return platform::RealWin32().Create(p, a, s, d, f);
                };
                break;
            case kMarkForDeletion:  // as the temporary file is made
                ops.DeleteOnClose = [](HANDLE h, BOOL remove) {
                    return remove ? Fail(FALSE) : platform::RealWin32().DeleteOnClose(h, remove);
                };
                break;
            case kUnmark:  // as it is committed
                ops.DeleteOnClose = [](HANDLE h, BOOL remove) {
                    return remove ? platform::RealWin32().DeleteOnClose(h, remove) : Fail(FALSE);
                };
                break;
            case kWrite:  // a short write first, then the failure
                ops.Write = [](HANDLE h, const void* b, DWORD n, DWORD* written) {
                    if (n > 3) return platform::RealWin32().Write(h, b, 3, written);
                    return Fail(FALSE);
                };
                break;
            case kFlush: ops.Flush = [](HANDLE) { return Fail(FALSE); }; break;
            case kClose:
                ops.Close = [](HANDLE h) {
                    platform::RealWin32().Close(h);
                    return Fail(FALSE);
                };
                break;
            case kMove:  // the rename that creates the output, or the one that replaces it
                ops.Move = [](const wchar_t*, const wchar_t*, DWORD) { return Fail(FALSE); };
                ops.Replace = [](const wchar_t*, const wchar_t*, DWORD) { return Fail(FALSE); };
                break;
        }
    }
    ~TFailingCall() { platform::Win32() = saved_; }
    TFailingCall(const TFailingCall&) = delete;
    TFailingCall& operator=(const TFailingCall&) = delete;

private:
    template <typename T>
    static T Fail(T result) {
        SetLastError(code_);
        return result;
    }
    static inline DWORD code_;
    platform::TWin32Ops saved_;
};

TEST_F(GenerateOnWindows, EveryFailingStepLeavesTheOutputAsItWas) {
    struct TCase {
        TFailingCall::EStep step;
        DWORD code;
        std::string message;
    };
    const std::vector<TCase> cases = {
        {TFailingCall::kCreateTemporary, ERROR_ACCESS_DENIED, "File access denied"},
        {TFailingCall::kCreateTemporary, ERROR_TOO_MANY_OPEN_FILES, "Too many open files"},
        {TFailingCall::kCreateTemporary, ERROR_DISK_FULL, "I/O error 112"},
        {TFailingCall::kMarkForDeletion, ERROR_INVALID_PARAMETER, "I/O error 87"},
        {TFailingCall::kWrite, ERROR_DISK_FULL, "I/O error 112"},
        {TFailingCall::kWrite, ERROR_HANDLE_DISK_FULL, "I/O error 39"},
        {TFailingCall::kFlush, ERROR_IO_DEVICE, "I/O error 1117"},
        {TFailingCall::kUnmark, ERROR_INVALID_PARAMETER, "I/O error 87"},
        {TFailingCall::kClose, ERROR_INVALID_HANDLE, "I/O error 6"},
        {TFailingCall::kMove, ERROR_ACCESS_DENIED, "File access denied"},
        {TFailingCall::kMove, ERROR_SHARING_VIOLATION, "I/O error 32"},
        {TFailingCall::kMove, ERROR_NOT_SAME_DEVICE, "I/O error 17"},
    };
    for (const auto& c : cases) {
        for (const bool existing : {true, false}) {
            std::remove("Stack.hpp");
            std::remove("Stack.cpp");
            if (existing) WriteFile("Stack.hpp", "precious header");
            if (existing) WriteFile("Stack.cpp", "precious impl");
            const auto before = dir_.Entries();
            std::string message;
            {
                TFailingCall failing(c.step, c.code);
                TAsker yes{{true, true}, {}};
                message = RunGenerate("Stack", &yes);
            }
            EXPECT_EQ(message, c.message) << c.step << "/" << c.code;
            EXPECT_EQ(dir_.Entries(), before) << "debris or new file after step " << c.step;
            if (existing) {
                EXPECT_EQ(ReadFile("Stack.hpp"), "precious header");
                EXPECT_EQ(ReadFile("Stack.cpp"), "precious impl");
            }
        }
    }
}

// Ends the process while the output's first bytes are written: as
// taskkill /F ends it (TerminateProcess), or as Ctrl-C and closing the
// console do, without unwinding (ExitProcess).
void EndWhileWriting(const std::string& folder, void (*end)()) {
    testfiles::TWorkIn in(folder);
    static void (*ending)();
    ending = end;
    platform::Win32().Write = [](HANDLE file, const void* bytes, DWORD count, DWORD* written) {
        platform::RealWin32().Write(file, bytes, count, written);
        ending();
        return FALSE;
    };
    TAsker yes{{true, true}, {}};
    RunGenerate("Stack", &yes);
}

void Terminate() { TerminateProcess(GetCurrentProcess(), 7); }
void Exit() { ExitProcess(3); }

// However the process ends, its temporary file goes with it, and an old
// output keeps its bytes.
TEST(GenerateEnded, LeavesNoTemporaryFile) {
    // A death test runs this body again in a child process, which finds the
    // folder that the parent made in the environment.
    char inherited[MAX_PATH] = {};
    std::optional<testfiles::TTempDir> owned;
    std::string folder;
    if (GetEnvironmentVariableA("MORVANE_ENDED_IN", inherited, MAX_PATH) > 0) {
        folder = inherited;
    } else {
        owned.emplace();
        folder = owned->Path();
        SetEnvironmentVariableA("MORVANE_ENDED_IN", folder.c_str());
    }
    WriteFile(folder + "/Morvane.h", kHeaderTemplate);
    WriteFile(folder + "/Morvane.c", kImplTemplate);
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "replacing" : "creating");
        if (existing) WriteFile(folder + "/Stack.hpp", "old header");
        const std::vector<std::string> before = testfiles::Entries(folder);
        EXPECT_EXIT(EndWhileWriting(folder, Terminate), testing::ExitedWithCode(7), "");
        EXPECT_EQ(testfiles::Entries(folder), before);
        EXPECT_EXIT(EndWhileWriting(folder, Exit), testing::ExitedWithCode(3), "");
        EXPECT_EQ(testfiles::Entries(folder), before);
        if (existing) {
            EXPECT_EQ(ReadFile(folder + "/Stack.hpp"), "old header");
        }
    }
    if (owned) SetEnvironmentVariableA("MORVANE_ENDED_IN", nullptr);
}

TEST_F(GenerateOnWindows, FullDiskKeepsTheExistingOutput) {
#ifndef MORVANE_SMALL_DISK
    GTEST_SKIP() << "no small disk to fill in this build";
#else
    const std::string disk = MORVANE_SMALL_DISK;
    if (Exists(disk + "/REFUSED"))
        GTEST_SKIP() << "no small disk to fill: mounting it was refused: " << ReadFile(disk + "/REFUSED");
    ULARGE_INTEGER total{};
    ASSERT_TRUE(GetDiskFreeSpaceExA((disk + "/").c_str(), nullptr, &total, nullptr)) << disk;
    ASSERT_LT(total.QuadPart, 1u << 20) << disk << " is not the small disk this test may fill";

    const std::string folder = disk + "/full-" + std::to_string(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    WriteFile(folder + "/Morvane.h", std::string(3000, 'h') + "\n" + std::string(3000, 'h') + "\n");
    WriteFile(folder + "/Morvane.c", "c");
    WriteFile(folder + "/Stack.hpp", "old header");
    {
        const HANDLE filler = CreateFileA((folder + "/filler").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          0, nullptr);
        ASSERT_NE(filler, INVALID_HANDLE_VALUE);
        const std::string block(1024, 'f');
        DWORD n = 0;
        while (WriteFile(filler, block.data(), 1024, &n, nullptr) && n > 0) {}
        while (WriteFile(filler, "f", 1, &n, nullptr) && n > 0) {}
        CloseHandle(filler);
    }
    std::string message;
    std::vector<std::string> entries;
    {
        testfiles::TWorkIn in(folder);
        TAsker yes{{true, true}, {}};
        message = RunGenerate("Stack", &yes);
        WIN32_FIND_DATAA entry;
        const HANDLE find = FindFirstFileA("*", &entry);
        do {
            if (entry.cFileName[0] != '.') entries.push_back(entry.cFileName);
        } while (FindNextFileA(find, &entry));
        FindClose(find);
    }
    const std::string header = ReadFile(folder + "/Stack.hpp");
    for (const char* name : {"Morvane.h", "Morvane.c", "Stack.hpp", "filler"})
        DeleteFileA((folder + "/" + name).c_str());
    RemoveDirectoryA(folder.c_str());
    EXPECT_EQ(message, "I/O error 112");
    EXPECT_EQ(header, "old header");
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"Morvane.c", "Morvane.h", "Stack.hpp", "filler"}));
#endif
}

}  // namespace
