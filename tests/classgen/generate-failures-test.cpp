// The Generate command when the platform fails it, over files in memory:
// which failure is reported, that no failed output changes a file, which
// output is still made, and that only the file asked about is replaced.
// (The real systems' failures: tests/platform.)
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ClassGen.h"
#include "FakePlatform.h"
#include "GenerateRun.h"

namespace {

using classgen::EInOutError;
using fakeplatform::ECall;
using generaterun::TAsker;

const std::string kHeader = "#include \"\"\r\nclass TStack  {};\r\n";  // from GenerateRun.h's templates
const std::string kImpl = "<T> TStackT::TStack()  {}\r\n\r\n";

class GenerateFailures : public testing::Test {
protected:
    GenerateFailures() {
        fake_.Files = {{"Morvane.h", generaterun::kHeaderTemplate}, {"Morvane.c", generaterun::kImplTemplate}};
    }

    // Fails `call` for `file` with `error` while Generate runs, every
    // question answered Yes; the command's message.
    std::string RunFailing(ECall call, const std::string& file, const EInOutError& error) {
        fake_.BeforeCall = [=](ECall c, const std::string& name) {
            if (c == call && name == file) throw error;
        };
        TAsker yes{{true, true}, {}};
        return generaterun::RunGenerate("Stack", &yes, "", fake_);
    }

    fakeplatform::TFakePlatform fake_;
};

// A failing call stops the command with its error; the output it was about
// keeps its old bytes or stays missing, an implementation after a failed
// header is not attempted, and a header made before a failed
// implementation stays.
TEST_F(GenerateFailures, AFailedOutputKeepsItsFileAndStopsTheCommand) {
    const struct {
        ECall call;
        EInOutError error;
    } failures[] = {
        {ECall::LookAtOutput, EInOutError::FromCode(5)},
        {ECall::StartOutput, EInOutError::FromCode(4)},
        {ECall::Write, EInOutError::FromCode(101)},
        {ECall::Commit, EInOutError(32, "I/O error 32")},
    };
    for (const auto& f : failures) {
        for (const std::string failing : {"Stack.hpp", "Stack.cpp"}) {
            for (const bool existing : {false, true}) {
                SCOPED_TRACE(std::string(f.error.what()) + ", " + failing + (existing ? ", existing" : ", new"));
                fake_.Files.erase("Stack.hpp");
                fake_.Files.erase("Stack.cpp");
                if (existing) fake_.Files["Stack.hpp"] = "old header";
                if (existing) fake_.Files["Stack.cpp"] = "old impl";
                fake_.Calls.clear();
                EXPECT_EQ(RunFailing(f.call, failing, f.error), f.error.what());
                const bool headerFailed = failing == "Stack.hpp";
                const auto kept = [&](const std::string& name, const std::string& old) {
                    const auto file = fake_.Files.find(name);
                    return existing ? file != fake_.Files.end() && file->second == old : file == fake_.Files.end();
                };
                EXPECT_TRUE(headerFailed ? kept("Stack.hpp", "old header") : fake_.Files.at("Stack.hpp") == kHeader);
                EXPECT_TRUE(kept("Stack.cpp", "old impl"));
                const bool implTried = std::any_of(fake_.Calls.begin(), fake_.Calls.end(), [](const std::string& call) {
                    return call.find("Stack.cpp") != std::string::npos;
                });
                EXPECT_EQ(implTried, !headerFailed);
            }
        }
    }
}

// The output's name is checked before its template is read: a name that
// cannot be written is reported as such even while the template is missing.
TEST_F(GenerateFailures, TheOutputFailsBeforeItsTemplateIsRead) {
    fake_.Files.erase("Morvane.h");
    EXPECT_EQ(RunFailing(ECall::StartOutput, "Stack.hpp", EInOutError::FromCode(5)), "File access denied");
    EXPECT_EQ(fake_.Calls, (std::vector<std::string>{"LookAtOutput Stack.hpp", "StartOutput Stack.hpp"}));
}

// An output in place whose storing the system could not confirm is no
// failed output: the implementation is still made, and the command ends by
// naming the first such output.
TEST_F(GenerateFailures, AnUnconfirmedOutputDoesNotStopTheCommand) {
    const classgen::ENotDurableError notDurable(5, "I/O error 5");
    const std::string said = " is written, but the system could not confirm that it is stored on disk (I/O error 5)";
    const struct {
        const char* name;
        std::vector<std::string> unconfirmed;
        std::vector<bool> answers;  // Stack.hpp exists when there is a question for it
        std::string message;
        std::vector<std::string> written;
    } cases[] = {
        {"the header", {"Stack.hpp"}, {}, "Stack.hpp" + said, {"Stack.hpp", "Stack.cpp"}},
        {"the implementation", {"Stack.cpp"}, {}, "Stack.cpp" + said, {"Stack.hpp", "Stack.cpp"}},
        {"both: the first is named", {"Stack.hpp", "Stack.cpp"}, {}, "Stack.hpp" + said, {"Stack.hpp", "Stack.cpp"}},
        {"the header kept, the implementation", {"Stack.cpp"}, {false}, "Stack.cpp" + said, {"Stack.cpp"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake_.Files.erase("Stack.hpp");
        fake_.Files.erase("Stack.cpp");
        if (!c.answers.empty()) fake_.Files["Stack.hpp"] = "kept";
        fake_.BeforeCall = [&](ECall call, const std::string& name) {
            for (const auto& u : c.unconfirmed)
                if (call == ECall::Commit && name == u) throw notDurable;
        };
        TAsker asker{c.answers, {}};
        classgen::TTemplateInputs in{"Stack", "", "T", false};
        classgen::TGenerateProgress progress;
        std::string message;
        try {
            classgen::GenerateFiles(in, asker.Fn(), {}, &progress, fake_);
        } catch (const classgen::ENotDurableError& e) {
            message = e.what();
            EXPECT_EQ(e.ErrorCode(), 5);
        }
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(progress.Written, c.written);
        EXPECT_EQ(fake_.Files.at("Stack.hpp"), c.answers.empty() ? kHeader : "kept");
        EXPECT_EQ(fake_.Files.at("Stack.cpp"), kImpl);
    }
}

// A Yes replaces only the file the question was about: one changed while
// the question was open, or one that appeared where none was, is another
// program's and stays.
TEST_F(GenerateFailures, OnlyTheFileAskedAboutIsReplaced) {
    fake_.Files["Stack.hpp"] = "old";
    std::vector<std::string> asked;
    classgen::TTemplateInputs in{"Stack", "", "T", false};
    const auto changedMeanwhile = [&](const std::string& fileName) {
        asked.push_back(fileName);
        fake_.Files["Stack.hpp"] = "theirs";
        return true;
    };
    try {
        classgen::GenerateFiles(in, changedMeanwhile, {}, nullptr, fake_);
        ADD_FAILURE() << "replaced a file changed meanwhile";
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), "File access denied");
    }
    EXPECT_EQ(asked, std::vector<std::string>{"Stack.hpp"});
    EXPECT_EQ(fake_.Files.at("Stack.hpp"), "theirs");

    // Stack.cpp was not there when looked at: nobody was asked about it.
    fake_.Files["Stack.hpp"] = "old";
    fake_.BeforeCall = [&](ECall call, const std::string& name) {
        if (call == ECall::Commit && name == "Stack.cpp") fake_.Files["Stack.cpp"] = "appeared";
    };
    TAsker yes{{true, true}, {}};
    EXPECT_EQ(generaterun::RunGenerate("Stack", &yes, "", fake_), "File access denied");
    EXPECT_EQ(fake_.Files.at("Stack.hpp"), kHeader);
    EXPECT_EQ(fake_.Files.at("Stack.cpp"), "appeared");
}

}  // namespace
