// The Generate command on Windows: what the native file calls do with bad
// names, folders, read-only and shared files, a full disk and failing calls,
// and that no failure changes an existing output or leaves debris.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ClassGen.h"
#include "GenerateRun.h"
#include "Platform.h"
#include "TestFiles.h"
#include "Win32.h"

using testfiles::Exists;
using testfiles::ReadFile;
using testfiles::WriteFile;

namespace {

using generaterun::kHeaderTemplate;
using generaterun::kImplTemplate;
using generaterun::RunGenerate;
using generaterun::TAsker;

// The last line end is the one Generate adds after the expansion, as the empty template in the
// first test shows.
const std::string kNewHeader = "#include \"\"\r\nclass TStack  {};\r\n";

// A handle another program might hold; closed when the test is done with it.
class THeld {
public:
    // OPEN_EXISTING never makes the file, so a mistyped path shows up as a failed Ok() and not as
    // a new entry in the folder.
    THeld(const std::string& path, DWORD access, DWORD share)
        : handle_(CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    ~THeld() {
        // Nothing is called for a failed open, so its last error is still there once a temporary
        // THeld has gone; TemplateHeldOpenForWritingCannotBeOpened reads it that way.
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    // A copy would close the same handle a second time.
    THeld(const THeld&) = delete;
    THeld& operator=(const THeld&) = delete;
    bool Ok() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

class GenerateOnWindows : public testing::Test {
protected:
    // The templates are written by relative name, which works because the members, and so work_,
    // are ready before the body runs.
    GenerateOnWindows() : work_(dir_.Path()) {
        WriteFile("Morvane.h", kHeaderTemplate);
        WriteFile("Morvane.c", kImplTemplate);
    }

    // The order of these two matters: work_ is built from dir_'s path and is destroyed before it.
    testfiles::TTempDir dir_;
    testfiles::TWorkIn work_;
};

TEST_F(GenerateOnWindows, WritesTheExpansionPlusOneLineEndAndAsksBeforeReplacing) {
    // The third template is given its length, 8 for the tag, 1 for the NUL and 4 for "rest",
    // because a plain literal would end at the NUL. Its expected output shows that the NUL ends
    // the template.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "\r\n"},
        {"a\nb\n", "a\nb\n\r\n"},  // no CR is added to a lone LF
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
    // The loop above has already left a Stack.cpp; other text is put in so that its replacement
    // can be seen.
    WriteFile("Stack.cpp", "old impl");
    TAsker noThenYes{{false, true}, {}};
    EXPECT_EQ(RunGenerate("Stack", &noThenYes), "");
    EXPECT_EQ(noThenYes.asked, (std::vector<std::string>{"File Stack.hpp exists.\r\nOk to Overwrite?",
                                                         "File Stack.cpp exists.\r\nOk to Overwrite?"}));
    EXPECT_EQ(ReadFile("Stack.hpp"), "old header");
    EXPECT_EQ(ReadFile("Stack.cpp"), "<T> TStackT::TStack()  {}\r\n\r\n");
    EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"Morvane.c", "Morvane.h", "Stack.cpp", "Stack.hpp"}));
}

TEST_F(GenerateOnWindows, NamesThatCannotBeFilesFailWithTheSystemsCode) {
    std::remove("Morvane.h");  // a bad name is reported before any template is read
    // A missing folder has a text of its own. The forbidden characters give ERROR_INVALID_NAME,
    // which has none and appears as its number, 123.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"nodir/Stack", "Invalid filename"},
        {"nodir\\Stack", "Invalid filename"},
        {"a*b", "I/O error 123"},
        {"a?b", "I/O error 123"},
        {"a<b", "I/O error 123"},
        {"a>b", "I/O error 123"},
        {"a|b", "I/O error 123"},
        {"a\"b", "I/O error 123"},
    };
    for (const auto& [name, message] : cases) {
        TAsker asker;
        EXPECT_EQ(RunGenerate(name, &asker), message) << name;
        EXPECT_TRUE(asker.asked.empty()) << name;
    }
    EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"Morvane.c"});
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
    // One question, not two: the refusal comes after the yes for the header and ends the run
    // before the implementation is asked about.
    EXPECT_EQ(yes.asked.size(), 1u);
    EXPECT_EQ(ReadFile("Stack.hpp"), "read-only header");
    EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"Morvane.c", "Morvane.h", "Stack.hpp"}));
}

TEST_F(GenerateOnWindows, OutputHeldOpenForWritingGivesCode32AndIsKept) {
    // However the other program shares its handle, it holds the file for writing.
    for (const DWORD share : {DWORD{FILE_SHARE_READ}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE}}) {
        WriteFile("Stack.hpp", "held header");
        {
            // The handle must be closed before the file is read back, and before the next round
            // writes it again.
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

TEST_F(GenerateOnWindows, TemplateHeldOpenForWritingCannotBeOpened) {
    WriteFile("Stack.hpp", "old header");
    {
        // Sharing is checked both ways. This handle would let others read, but the program's own
        // open does not put up with a writer, so it fails.
        THeld editor("Morvane.h", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(editor.Ok());
        TAsker yes{{true, true}, {}};
        EXPECT_EQ(RunGenerate("Stack", &yes), "Cannot open file Morvane.h");
    }
    EXPECT_EQ(ReadFile("Stack.hpp"), "old header");
    EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"Morvane.c", "Morvane.h", "Stack.hpp"}));

    // While a template is read, others may read it too, but not write it.
    const auto reader = classgen::Platform().OpenTemplate("Morvane.h");
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(THeld("Morvane.h", GENERIC_READ, FILE_SHARE_READ).Ok());
    EXPECT_FALSE(THeld("Morvane.h", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE).Ok());
    // Has to follow the failed open directly, as another Windows call could change the last error.
    EXPECT_EQ(GetLastError(), DWORD{ERROR_SHARING_VIOLATION});
}

TEST_F(GenerateOnWindows, NonAsciiClassNameNamesTheFilesInUnicode) {
    // The literal is split because a hex escape takes every hex digit that follows, so "\x88e"
    // would be read as one number. The bytes C4 88 decode as 4 * 64 + 8 = 264, which is 0x108.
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

// Makes one step of the output's replacement fail with a code while alive.
class TFailingCall {
public:
    enum EStep { kCreateTemporary, kWrite, kFlush, kClose, kMove };
    // Calls that are let through go to RealWin32 and not to the table found here, unlike the POSIX
    // tests' class of this name. The saved table serves only to be put back.
    TFailingCall(EStep step, DWORD code) : saved_(classgen::Win32()) {
        code_ = code;
        auto& ops = classgen::Win32();
        switch (step) {
            case kCreateTemporary:
                ops.Create = [](const char* p, DWORD a, DWORD s, DWORD d, DWORD f) {
                    // Tells the temporary file's creation from the other opens by its disposition,
                    // so the templates can still be opened.
                    if (d == CREATE_NEW) return Fail(INVALID_HANDLE_VALUE);
                    return classgen::RealWin32().Create(p, a, s, d, f);
                };
                break;
            case kWrite:  // a short write first, then the failure
                ops.Write = [](HANDLE h, const void* b, DWORD n, DWORD* written) {
                    // A caller that carries on after short writes sees 7 bytes go out as 3 and 3,
                    // then the failure with 1 left, when the temporary file already has content.
                    if (n > 3) return classgen::RealWin32().Write(h, b, 3, written);
                    return Fail(FALSE);
                };
                break;
            case kFlush: ops.Flush = [](HANDLE) { return Fail(FALSE); }; break;
            case kClose:
                ops.Close = [](HANDLE h) {
                    // Closed for real, so that the temporary file can still be deleted; an open
                    // handle could keep it in the folder as debris.
                    classgen::RealWin32().Close(h);
                    return Fail(FALSE);
                };
                break;
            case kMove: ops.Move = [](const char*, const char*, DWORD) { return Fail(FALSE); }; break;
        }
    }
    ~TFailingCall() { classgen::Win32() = saved_; }
    TFailingCall(const TFailingCall&) = delete;
    TFailingCall& operator=(const TFailingCall&) = delete;

private:
    // A template because a failed Create returns INVALID_HANDLE_VALUE while the other calls return
    // FALSE. The code is set last, after any real call the replacement made.
    template <typename T>
    static T Fail(T result) {
        SetLastError(code_);
        return result;
    }
    // Static because the capture-free lambdas cannot reach a member; one object at a time, then.
    static inline DWORD code_;
    classgen::TWin32Ops saved_;
};

TEST_F(GenerateOnWindows, EveryFailingStepLeavesTheOutputAsItWas) {
    struct TCase {
        TFailingCall::EStep step;
        DWORD code;
        std::string message;
    };
    // Only some codes have a text. A full disk appears as its number here, 112 or 39, where the
    // POSIX tests expect "Disk full".
    const std::vector<TCase> cases = {
        {TFailingCall::kCreateTemporary, ERROR_ACCESS_DENIED, "File access denied"},
        {TFailingCall::kCreateTemporary, ERROR_TOO_MANY_OPEN_FILES, "Too many open files"},
        {TFailingCall::kCreateTemporary, ERROR_DISK_FULL, "I/O error 112"},
        {TFailingCall::kWrite, ERROR_DISK_FULL, "I/O error 112"},
        {TFailingCall::kWrite, ERROR_HANDLE_DISK_FULL, "I/O error 39"},
        {TFailingCall::kFlush, ERROR_IO_DEVICE, "I/O error 1117"},
        {TFailingCall::kClose, ERROR_INVALID_HANDLE, "I/O error 6"},
        {TFailingCall::kMove, ERROR_ACCESS_DENIED, "File access denied"},
        {TFailingCall::kMove, ERROR_SHARING_VIOLATION, "I/O error 32"},
        {TFailingCall::kMove, ERROR_NOT_SAME_DEVICE, "I/O error 17"},
    };
    for (const auto& c : cases) {
        // No case is skipped for a missing output: a new file goes through the same five steps as
        // a replacement, only without the question.
        for (const bool existing : {true, false}) {
            std::remove("Stack.hpp");
            std::remove("Stack.cpp");
            if (existing) WriteFile("Stack.hpp", "precious header");
            if (existing) WriteFile("Stack.cpp", "precious impl");
            // Compared after the run, this shows both a temporary file left behind and an output
            // that should not be there.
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

TEST_F(GenerateOnWindows, ReadErrorEndsTheTemplate) {
    // A reference, so that assigning to it changes the table in use, while saved is a copy that
    // the change does not touch.
    auto& ops = classgen::Win32();
    const auto saved = ops;
    // Every read fails with no bytes delivered. The run takes that for the end of the template, so
    // it succeeds and the header is just the added line end, as for an empty template.
    ops.Read = [](HANDLE, void*, DWORD, DWORD* read) {
        *read = 0;
        SetLastError(ERROR_IO_DEVICE);
        return FALSE;
    };
    const std::string message = RunGenerate();
    ops = saved;
    EXPECT_EQ(message, "");
    EXPECT_EQ(ReadFile("Stack.hpp"), "\r\n");
}

TEST_F(GenerateOnWindows, FullDiskKeepsTheExistingOutput) {
#ifndef MORVANE_SMALL_DISK
    GTEST_SKIP() << "no small disk to fill in this build";
#else
    const std::string disk = MORVANE_SMALL_DISK;
    // A file of this name in place of the disk holds the reason for the refusal, which the skip
    // message passes on.
    if (Exists(disk + "/REFUSED"))
        GTEST_SKIP() << "no small disk to fill: mounting it was refused: " << ReadFile(disk + "/REFUSED");
    ULARGE_INTEGER total{};
    ASSERT_TRUE(GetDiskFreeSpaceExA((disk + "/").c_str(), nullptr, &total, nullptr)) << disk;
    // Must come before anything is written: the test fills the disk it is given, and this stops it
    // on any of 1 MiB (1048576 bytes) or more.
    ASSERT_LT(total.QuadPart, 1u << 20) << disk << " is not the small disk this test may fill";

    // The process id keeps runs at the same time out of each other's folder.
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
        // With five arguments this is Windows' own WriteFile, not the two-argument test helper.
        // Blocks go first, then single bytes for the rest; n > 0 also ends the loop should a write
        // succeed without storing anything.
        while (WriteFile(filler, block.data(), 1024, &n, nullptr) && n > 0) {}
        while (WriteFile(filler, "f", 1, &n, nullptr) && n > 0) {}
        CloseHandle(filler);
    }
    std::string message;
    std::vector<std::string> entries;
    {
        // Left again before the clean-up, since Windows does not remove a folder that is a
        // process's current one.
        testfiles::TWorkIn in(folder);
        TAsker yes{{true, true}, {}};
        message = RunGenerate("Stack", &yes);
        WIN32_FIND_DATAA entry;
        const HANDLE find = FindFirstFileA("*", &entry);
        // FindFirstFileA has already filled in the first entry, so it is used before the next is
        // fetched. The dot test drops "." and "..".
        do {
            if (entry.cFileName[0] != '.') entries.push_back(entry.cFileName);
        } while (FindNextFileA(find, &entry));
        FindClose(find);
    }
    // Results are gathered first, then the disk is emptied for later runs, and only then are they
    // checked.
    const std::string header = ReadFile(folder + "/Stack.hpp");
    for (const char* name : {"Morvane.h", "Morvane.c", "Stack.hpp", "filler"})
        DeleteFileA((folder + "/" + name).c_str());
    RemoveDirectoryA(folder.c_str());
    EXPECT_EQ(message, "I/O error 112");
    EXPECT_EQ(header, "old header");
    // The order in which Windows lists a folder depends on the file system, so it is sorted;
    // capitals come before "filler".
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"Morvane.c", "Morvane.h", "Stack.hpp", "filler"}));
#endif
}

}  // namespace
