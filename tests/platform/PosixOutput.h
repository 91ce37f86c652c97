// What the POSIX output tests share: a folder with the two templates, and
// one Generate of class Stack there with the overwrite questions it asked.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "GenerateRun.h"
#include "TempFileKinds.h"
#include "TestFiles.h"

namespace posixoutput {

// The names the tests use, with `using namespace posixoutput`.
using testfiles::AsNobody;
using testfiles::Entries;
using testfiles::ETempFiles;
using testfiles::Exists;
using testfiles::InChild;
using testfiles::ReadFile;
using testfiles::TTempFiles;
using testfiles::WriteFile;

inline const std::string kHeader = "TStack\r\n";  // from the header template "<#class>"
inline const std::string kImpl = "Stack\r\n";     // from the implementation template "<#include>"

inline std::string Question(const std::string& output) {
    return "File " + output + " exists.\r\nOk to Overwrite?";
}

struct TResult {
    std::string message;             // "" on success
    std::vector<std::string> asked;  // the overwrite questions, in order
};

// One Generate of class Stack in the current folder, both questions
// answered with `answer`.
inline TResult Generate(bool answer = true) {
    generaterun::TAsker asker{{answer, answer}, {}};
    TResult r;
    r.message = generaterun::RunGenerate("Stack", &asker);
    r.asked = std::move(asker.asked);
    return r;
}

// A folder with the two templates.
class PosixOutput : public testing::Test {
protected:
    PosixOutput() : work_(dir_.Path()) {
        testfiles::WriteFile("Morvane.h", "<#class>");
        testfiles::WriteFile("Morvane.c", "<#include>");
    }

    void RequireRoot() {
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root: it plays a privileged run against other users";
    }

    testfiles::TTempDir dir_;
    testfiles::TWorkIn work_;
};

}  // namespace posixoutput
