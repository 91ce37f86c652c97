// Running the Generate command in a test: two small templates that use the
// ancestor tags, a scripted answerer for the overwrite question, and the
// command's outcome as its error message.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassGen.h"
#include "TestFiles.h"

namespace generaterun {

inline const std::string kHeaderTemplate =
    "#include \"<#includebase>\"\r\nclass <#class> <#publicbase> {};";
inline const std::string kImplTemplate =
    "<#template> <#class><#templatechar>::<#class>() <#base> {}\r\n";

// Records the questions asked, as people read them, and answers them from
// a script.
struct TAsker {
    std::vector<bool> answers;
    std::vector<std::string> asked;
    classgen::TOverwriteQuestion Fn() {
        return [this](const std::string& fileName) {
            asked.push_back(classgen::OverwriteMessage(fileName));
            return asked.size() <= answers.size() && answers[asked.size() - 1];
        };
    }
};

// The error message of one Generate command in the current folder of
// `platform`, or "" when it succeeded.
inline std::string RunGenerate(const std::string& className = "Stack", TAsker* asker = nullptr,
                               const std::string& ancestor = "",
                               classgen::TPlatform& platform = classgen::Platform()) {
    TAsker none;
    TAsker& a = asker ? *asker : none;
    classgen::TTemplateInputs in{className, ancestor, "T", false};
    try {
        classgen::GenerateFiles(in, a.Fn(), {}, nullptr, platform);
    } catch (const classgen::EClassGenError& e) {
        return e.what();
    }
    return "";
}

// A test run in a folder of its own, made the working folder, that holds
// the two templates above.
class TGenerateTest : public testing::Test {
protected:
    TGenerateTest() : work_(dir_.Path()) {
        testfiles::WriteFile("Morvane.h", kHeaderTemplate);
        testfiles::WriteFile("Morvane.c", kImplTemplate);
    }

    std::string Run(const std::string& className = "Stack", TAsker* asker = nullptr,
                    const std::string& ancestor = "") {
        return RunGenerate(className, asker, ancestor);
    }

    testfiles::TTempDir dir_;
    testfiles::TWorkIn work_;
};

}  // namespace generaterun
