// Templates on Windows: one held open for writing cannot be opened, one
// being read is kept from writers, and a read error ends it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "GenerateOnWindows.h"
#include "Platform.h"
#include "TestFiles.h"
#include "Win32.h"

namespace {

using namespace generateonwindows;

TEST_F(GenerateOnWindows, TemplateHeldOpenForWritingCannotBeOpened) {
    WriteFile("Stack.hpp", "old header");
    {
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
    EXPECT_EQ(GetLastError(), DWORD{ERROR_SHARING_VIOLATION});
}

// A pipe or a device may make reading wait or give nothing: it is no
// template where the command must not wait, and one to read as type
// reads it where it may (expand, check).
TEST_F(GenerateOnWindows, TemplateThatIsNoDiskFileIsReadOnlyAsAStream) {
    const std::wstring pipeName = L"\\\\.\\pipe\\morvane-template-" + std::to_wstring(GetCurrentProcessId());
    // Each open takes an instance of the pipe of its own.
    const auto newInstance = [&] {
        return CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, PIPE_UNLIMITED_INSTANCES,
                                4096, 4096, 0, nullptr);
    };
    const HANDLE first = newInstance();
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    const std::string pipePath(pipeName.begin(), pipeName.end());
    for (const char* name : {"NUL", pipePath.c_str()}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(classgen::Platform().OpenTemplate(name), nullptr);
    }
    EXPECT_NE(classgen::Platform().OpenTemplateStream("Morvane.h"), nullptr);
    const auto nul = classgen::Platform().OpenTemplateStream("NUL");
    ASSERT_NE(nul, nullptr);
    char byte;
    EXPECT_EQ(nul->Read(&byte, 1), 0u);
    const HANDLE second = newInstance();
    ASSERT_NE(second, INVALID_HANDLE_VALUE);
    const auto reader = classgen::Platform().OpenTemplateStream(pipePath);
    ASSERT_NE(reader, nullptr);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(second, "<#x>", 4, &written, nullptr));
    char bytes[8];
    EXPECT_EQ(std::string(bytes, reader->Read(bytes, sizeof bytes)), "<#x>");
    CloseHandle(second);
    CloseHandle(first);
}

TEST_F(GenerateOnWindows, ReadErrorEndsTheTemplate) {
    auto& ops = platform::Win32();
    const auto saved = ops;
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

}  // namespace
