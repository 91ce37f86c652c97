// The scratch file that holds output back, on Windows: read back whole,
// copied to standard output byte for byte, and gone once dropped.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Platform.h"
#include "TestFiles.h"

namespace {

std::string Bytes() {
    std::string s;
    for (int i = 0; i < 300000; ++i) s += static_cast<char>(i * 7 % 256);
    return s;
}

class ScratchFile : public testing::Test {
protected:
    ScratchFile() {
        GetEnvironmentVariableA("TMP", saved_, sizeof saved_);
        SetEnvironmentVariableA("TMP", dir_.Path().c_str());
    }
    ~ScratchFile() override { SetEnvironmentVariableA("TMP", saved_[0] ? saved_ : nullptr); }

    testfiles::TTempDir dir_;
    char saved_[MAX_PATH + 1] = {};
};

TEST_F(ScratchFile, GivesBackWhatWasWrittenAndLeavesNothing) {
    {
        const auto file = classgen::Platform().CreateScratchFile();
        for (size_t i = 0; i < Bytes().size(); i += 70000) file->Write(Bytes().substr(i, 70000));
        std::string back;
        char block[4096];
        while (const size_t n = file->ReadBack(block, sizeof block)) back.append(block, n);
        EXPECT_TRUE(back == Bytes());
    }
    EXPECT_EQ(dir_.Entries(), std::vector<std::string>{});
}

TEST_F(ScratchFile, SendsEverythingToStandardOutputWithNoCrAdded) {
    const std::string out = dir_.Path("out");
    std::fflush(stdout);
    const HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE file = CreateFileA(out.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    SetStdHandle(STD_OUTPUT_HANDLE, file);
    {
        const auto scratch = classgen::Platform().CreateScratchFile();
        scratch->Write(Bytes());
        scratch->Write("\n|after\r\n");
        scratch->SendToStandardOutput();
    }
    SetStdHandle(STD_OUTPUT_HANDLE, saved);
    CloseHandle(file);
    EXPECT_TRUE(testfiles::ReadFile(out) == Bytes() + "\n|after\r\n");
    EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"out"});
}

}  // namespace
