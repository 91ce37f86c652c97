// Standard output on Windows, written straight when it is a file written at
// its end and cut back on failure by one rule: only its own bytes, never
// another program's, and nothing when nothing was written.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "Errors.h"
#include "Platform.h"
#include "TestFiles.h"

namespace {

class StandardOutput : public testing::Test {
protected:
    testfiles::TTempDir dir_;
};

TEST_F(StandardOutput, IsRetractableOnlyWhenWrittenAtTheEndOfAFile) {
    const std::string out = dir_.Path("out");
    const HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
    struct {
        const char* name;
        bool pipe;
        bool atEnd;
    } cases[] = {{"a file, at its end", false, true}, {"a file, at its start", false, false}, {"a pipe", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testfiles::WriteFile(out, "before");
        HANDLE handle = INVALID_HANDLE_VALUE, reader = INVALID_HANDLE_VALUE;
        if (c.pipe) {
            ASSERT_TRUE(CreatePipe(&reader, &handle, nullptr, 0));
        } else {
            handle = CreateFileA(out.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(handle, INVALID_HANDLE_VALUE);
            if (c.atEnd) SetFilePointer(handle, 0, nullptr, FILE_END);
        }
        SetStdHandle(STD_OUTPUT_HANDLE, handle);
        {
            const auto direct = classgen::Platform().RetractableStandardOutput();
            EXPECT_EQ(direct != nullptr, c.atEnd);
            if (direct) {
                direct->Write("|written");
                EXPECT_EQ(testfiles::ReadFile(out), "before|written");
                direct->Retract();
                EXPECT_EQ(testfiles::ReadFile(out), "before");
                direct->Write("|again");
            }
        }
        SetStdHandle(STD_OUTPUT_HANDLE, saved);
        CloseHandle(handle);
        if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
        EXPECT_EQ(testfiles::ReadFile(out), c.atEnd ? "before|again" : "before");
    }
}

// Taking back: only what was written through the object, and only while
// the file holds exactly that after its old bytes; another program's bytes
// are never cut, and a run that wrote nothing touches nothing.
TEST_F(StandardOutput, RetractCutsOnlyItsOwnBytes) {
    const std::string out = dir_.Path("out");
    const HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
    const auto append = [&](const char* bytes) {
        const HANDLE other = CreateFileA(out.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(other, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        EXPECT_TRUE(WriteFile(other, bytes, static_cast<DWORD>(strlen(bytes)), &written, nullptr));
        CloseHandle(other);
    };
    const auto empty = [&] {
        const HANDLE other = CreateFileA(out.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(other, INVALID_HANDLE_VALUE);
        CloseHandle(other);
    };
    struct {
        const char* name;
        const char* written;
        std::function<void()> meanwhile;  // another program
        std::string after;                // the file after Retract
        bool cut;                         // Retract succeeds
    } cases[] = {
        {"nothing written", "", [] {}, "old", true},
        {"only its own bytes", "|ours", [] {}, "old", true},
        {"another program appended", "|ours", [&] { append("|theirs"); }, "old|ours|theirs", false},
        {"the file was emptied", "|ours", empty, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testfiles::WriteFile(out, "old");
        const HANDLE handle = CreateFileA(out.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
        SetFilePointer(handle, 0, nullptr, FILE_END);
        FILETIME past{};
        past.dwHighDateTime = 0x01bf5000;  // 1999
        ASSERT_TRUE(SetFileTime(handle, nullptr, nullptr, &past));
        SetStdHandle(STD_OUTPUT_HANDLE, handle);
        std::string error = "no output";
        if (const auto direct = classgen::Platform().RetractableStandardOutput()) {
            if (*c.written) direct->Write(c.written);
            c.meanwhile();
            error.clear();
            try {
                direct->Retract();
            } catch (const classgen::EInOutError& e) {
                error = e.what();
            }
        }
        FILETIME now{};
        GetFileTime(handle, nullptr, nullptr, &now);
        SetStdHandle(STD_OUTPUT_HANDLE, saved);
        CloseHandle(handle);
        EXPECT_EQ(testfiles::ReadFile(out), c.after);
        EXPECT_EQ(error.empty(), c.cut) << error;
        if (!*c.written) {
            EXPECT_EQ(CompareFileTime(&now, &past), 0) << "the file was touched";
        }
    }
}

}  // namespace
