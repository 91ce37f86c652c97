// What the Windows output tests share: a folder with the two templates, the
// header Generate makes from them, and a handle another program might hold.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "GenerateRun.h"
#include "TestFiles.h"

namespace generateonwindows {

// The names the tests use, with `using namespace generateonwindows`.
using generaterun::kHeaderTemplate;
using generaterun::kImplTemplate;
using generaterun::RunGenerate;
using generaterun::TAsker;
using testfiles::Exists;
using testfiles::ReadFile;
using testfiles::WriteFile;

inline const std::string kNewHeader = "#include \"\"\r\nclass TStack  {};\r\n";

// A handle another program might hold; closed when the test is done with it.
class THeld {
public:
    THeld(const std::string& path, DWORD access, DWORD share)
        : handle_(CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    ~THeld() { Release(); }
    THeld(const THeld&) = delete;
    THeld& operator=(const THeld&) = delete;
    bool Ok() const { return handle_ != INVALID_HANDLE_VALUE; }
    void Release() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};

class GenerateOnWindows : public testing::Test {
protected:
    GenerateOnWindows() : work_(dir_.Path()) {
        testfiles::WriteFile("Morvane.h", generaterun::kHeaderTemplate);
        testfiles::WriteFile("Morvane.c", generaterun::kImplTemplate);
    }

    testfiles::TTempDir dir_;
    testfiles::TWorkIn work_;
};

}  // namespace generateonwindows
