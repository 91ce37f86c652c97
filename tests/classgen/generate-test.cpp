// The Generate command over files in memory: both outputs, the overwrite
// question, missing or faulty templates, names the core refuses itself.
// (When the platform fails it: generate-failures-test.cpp; what a real
// file system adds: tests/platform/generate-posix-test.cpp and the Windows
// output tests.)
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ClassGen.h"
#include "FakePlatform.h"
#include "GenerateRun.h"
#include "TagTable.h"
#include "TemplateFile.h"

namespace {

using generaterun::kHeaderTemplate;
using generaterun::TAsker;

// The two templates of GenerateRun.h, in memory.
class Generate : public testing::Test {
protected:
    Generate() {
        WriteFile("Morvane.h", kHeaderTemplate);
        WriteFile("Morvane.c", generaterun::kImplTemplate);
    }

    std::string Run(const std::string& className = "Stack", TAsker* asker = nullptr,
                    const std::string& ancestor = "") {
        return generaterun::RunGenerate(className, asker, ancestor, fake_);
    }
    void WriteFile(const std::string& name, const std::string& bytes) { fake_.Files[name] = bytes; }
    std::string ReadFile(const std::string& name) const { return fake_.Files.at(name); }
    bool Exists(const std::string& name) const { return fake_.Files.count(name) != 0; }
    void Remove(const std::string& name) { fake_.Files.erase(name); }

    fakeplatform::TFakePlatform fake_;
};

TEST_F(Generate, WritesBothFilesWithoutAQuestion) {
    TAsker asker;
    EXPECT_EQ(Run("Stack", &asker, "List"), "");
    EXPECT_TRUE(asker.asked.empty());
    EXPECT_EQ(ReadFile("Stack.hpp"),
              "#include \"#include \"List.hpp\"\"\r\nclass TStack : public TList<T> {};\r\n");
    EXPECT_EQ(ReadFile("Stack.cpp"), "<T> TStackT::TStack() : TList<T>() {}\r\n\r\n");
    EXPECT_EQ(fake_.Names(), (std::vector<std::string>{"Morvane.c", "Morvane.h", "Stack.cpp", "Stack.hpp"}));
}

TEST_F(Generate, HasBaseIsComputedForEachCommand) {
    classgen::TTemplateInputs in{"Stack", "List", "T", false};
    const auto yes = [](const std::string&) { return true; };
    classgen::GenerateFiles(in, yes, {}, nullptr, fake_);
    EXPECT_TRUE(in.HasBase);
    in.AncestorType.clear();
    classgen::GenerateFiles(in, yes, {}, nullptr, fake_);
    EXPECT_FALSE(in.HasBase);
    EXPECT_EQ(ReadFile("Stack.hpp"), "#include \"\"\r\nclass TStack  {};\r\n");
}

// Every tag of the table reaches what Generate writes, as its row says:
// its value in the template's line end, none without an ancestor where it
// needs one, the clock read at each occurrence where it reads it and not at
// all otherwise. A name outside the table is replaced by nothing.
TEST_F(Generate, EveryTagOfTheTableReachesTheOutput) {
    int ticks = 0;
    const auto at = [](int tick) {
        classgen::TTagEnvironment env;
        env.Clock = [tick] { return classgen::TLocalTime{2026, 3, tick, 15, 7, tick}; };
        return env;
    };
    classgen::TTagEnvironment env;
    env.Clock = [&] { return at(++ticks).Clock(); };
    WriteFile("Morvane.c", "");
    for (const classgen::TTagRow& row : classgen::TagTable()) {
        const std::string tag = "<#" + std::string(row.Name) + ">", other = "<#" + std::string(row.Name) + "x>";
        for (const std::string_view lineEnd : {classgen::kCrLf, classgen::kLf}) {
            for (const bool hasBase : {false, true}) {
                const std::string start(lineEnd);
                WriteFile("Morvane.h", start + tag + "|" + tag + "|" + other);
                classgen::TTemplateInputs in{"Stack", hasBase ? "List" : "", "Item", false};
                const int before = ticks;
                classgen::GenerateFiles(in, [](const std::string&) { return true; }, env, nullptr, fake_);
                EXPECT_EQ(ticks - before, row.ReadsClock ? 2 : 0) << row.Name;
                const auto value = [&](int tick) { return RowValue(row, in, at(tick), lineEnd).value_or(""); };
                const std::string expected = start + value(before + 1) + "|" + value(before + 2) + "|" + start;
                EXPECT_EQ(ReadFile("Stack.hpp"), expected) << row.Name << " " << hasBase << " " << lineEnd.size();
                EXPECT_EQ(value(1).empty(), row.NeedsAncestor && !hasBase) << row.Name;
            }
        }
    }
}

// The regional settings are read once, when a date or time is first
// rendered, and never for a template that has neither.
TEST_F(Generate, TheRegionalSettingsAreReadOnlyForADateOrATime) {
    const struct {
        const char* header;
        const char* impl;
        int reads;
        const char* written;
    } cases[] = {
        {"<#class><#include>", "<#templatechar>", 0, "TStackStack\r\n"},
        {"<#date>|<#time>", "<#date>", 1, "2026-03-04|15.07.09\r\n"},
        {"<#class>", "<#time>", 1, "TStack\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header + std::string(" / ") + c.impl);
        WriteFile("Morvane.h", c.header);
        WriteFile("Morvane.c", c.impl);
        int reads = 0;
        classgen::TTagEnvironment env;
        env.Clock = [] { return classgen::TLocalTime{2026, 3, 4, 15, 7, 9}; };
        env.ReadRegional = [&] {
            ++reads;
            classgen::TRegionalSettings rs;
            rs.SystemShortDate = [](const classgen::TLocalTime& t) {
                return std::to_string(t.Year) + "-0" + std::to_string(t.Month) + "-0" + std::to_string(t.Day);
            };
            rs.Clock24Hour = true;
            rs.TimeSeparator = ".";
            return rs;
        };
        classgen::TTemplateInputs in{"Stack", "", "T", false};
        classgen::GenerateFiles(in, [](const std::string&) { return true; }, env, nullptr, fake_);
        EXPECT_EQ(reads, c.reads);
        EXPECT_EQ(ReadFile("Stack.hpp"), c.written);
    }
}

TEST_F(Generate, OutputIsTheExpansionPlusOneLineEnd) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "\r\n"},
        {"<#include>", "Stack\r\n"},
        {"<#include>\r\n", "Stack\r\n\r\n"},
        {"a\nb\n", "a\nb\n\n"},  // the template's own line end (below)
        {std::string("x\0y", 3), "x\r\n"},
        {"\xEF\xBB\xBF<#class>", "\xEF\xBB\xBFTStack\r\n"},
    };
    for (const auto& [tmpl, expected] : cases) {
        WriteFile("Morvane.h", tmpl);
        WriteFile("Morvane.c", tmpl);
        TAsker yes{{true, true}, {}};
        EXPECT_EQ(Run("Stack", &yes), "");
        EXPECT_EQ(ReadFile("Stack.hpp"), expected);
        EXPECT_EQ(ReadFile("Stack.cpp"), expected);
    }
}

// Hands out a template's bytes one at a time: the reading window must not
// depend on how much each read brings.
class TOneByteReads : public fakeplatform::TForwardingPlatform {
public:
    using TForwardingPlatform::TForwardingPlatform;
    std::unique_ptr<classgen::TTemplateReader> OpenTemplate(const std::string& name) override {
        auto reader = TForwardingPlatform::OpenTemplate(name);
        if (!reader) return nullptr;
        return std::make_unique<TOneByte>(std::move(reader));
    }

private:
    class TOneByte : public classgen::TTemplateReader {
    public:
        explicit TOneByte(std::unique_ptr<classgen::TTemplateReader> reader) : reader_(std::move(reader)) {}
        size_t Read(char* buffer, size_t count) override { return reader_->Read(buffer, std::min<size_t>(count, 1)); }

    private:
        std::unique_ptr<classgen::TTemplateReader> reader_;
    };
};

// The line end Morvane writes itself, inside "body" and after the text, is
// the template's first one: the same through Generate (a file, read through
// its window, in large reads or in reads of one byte) and through ExpandText
// (bytes in memory).
TEST_F(Generate, LineEndsFollowTheTemplatesFirst) {
    const std::string crlf = "\r\n", lf = "\n";
    const auto body = [](const std::string& end) {
        return "// DECRIPTION: describe the functionality" + end + "{" + end +
               "  // PRECONDITION: include your test code here" + end + end +
               "  // CODE: insert your code here" + end + "}";
    };
    const std::string longLine(4093, 'x');  // its LF is the last a first window may hold
    const struct {
        const char* name;
        std::string tmpl, expanded, end;  // end: what Generate adds
    } cases[] = {
        {"CR LF", "a\r\n<#body>\r\n", "a\r\n" + body(crlf) + crlf, crlf},
        {"LF", "a\n<#body>\n", "a\n" + body(lf) + lf, lf},
        {"no line end", "a <#body>", "a " + body(crlf), crlf},
        {"empty", "", "", crlf},
        {"mixed, CR LF first", "a\r\nb\n<#body>", "a\r\nb\n" + body(crlf), crlf},
        {"mixed, LF first", "a\nb\r\n<#body>", "a\nb\r\n" + body(lf), lf},
        {"LF as the first byte", "\n<#body>", "\n" + body(lf), lf},
        {"body before the first line end", "<#body>\nz", body(lf) + "\nz", lf},
        {"a lone CR is no line end", "a\rb<#body>", "a\rb" + body(crlf), crlf},
        {"a tag between CR and LF", "a\r<#class>\n<#body>", "a\rTStack\n" + body(lf), lf},
        {"LF only after the NUL that ends it", std::string("<#body>\0\n", 9), body(crlf), crlf},
        {"first LF at a full window's end", longLine + "\n<#body>", longLine + "\n" + body(lf), lf},
    };
    const auto tagValue = [](std::string_view name, std::string_view lineEnd) {
        return classgen::TagValue(name, {"Stack", "", "T", false}, {}, lineEnd);
    };
    TOneByteReads oneByte(fake_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(classgen::ExpandText(c.tmpl, tagValue), c.expanded);
        WriteFile("Morvane.h", c.tmpl);
        WriteFile("Morvane.c", c.tmpl);
        for (classgen::TPlatform* platform : {static_cast<classgen::TPlatform*>(&fake_),
                                              static_cast<classgen::TPlatform*>(&oneByte)}) {
            TAsker yes{{true, true}, {}};
            EXPECT_EQ(generaterun::RunGenerate("Stack", &yes, "", *platform), "");
            EXPECT_EQ(ReadFile("Stack.hpp"), c.expanded + c.end);
            EXPECT_EQ(ReadFile("Stack.cpp"), c.expanded + c.end);
        }
    }
}

TEST_F(Generate, OverwriteQuestionAndAnswers) {
    struct TCase {
        bool hppExists, cppExists;
        std::vector<bool> answers;
        std::vector<std::string> asked;
        bool hppRewritten, cppRewritten;
    };
    const std::string qh = "File Stack.hpp exists.\r\nOk to Overwrite?";
    const std::string qc = "File Stack.cpp exists.\r\nOk to Overwrite?";
    const std::vector<TCase> cases = {
        {true, false, {false}, {qh}, false, true},
        {true, false, {true}, {qh}, true, true},
        {false, true, {false}, {qc}, true, false},
        {true, true, {true, false}, {qh, qc}, true, false},
        {true, true, {false, true}, {qh, qc}, false, true},
        {true, true, {false, false}, {qh, qc}, false, false},
        {true, true, {true, true}, {qh, qc}, true, true},
    };
    for (const auto& c : cases) {
        Remove("Stack.hpp");
        Remove("Stack.cpp");
        if (c.hppExists) WriteFile("Stack.hpp", "old header");
        if (c.cppExists) WriteFile("Stack.cpp", "old impl");
        TAsker asker{c.answers, {}};
        EXPECT_EQ(Run("Stack", &asker), "");
        EXPECT_EQ(asker.asked, c.asked);
        EXPECT_EQ(ReadFile("Stack.hpp") != "old header", c.hppRewritten);
        EXPECT_EQ(ReadFile("Stack.cpp") != "old impl", c.cppRewritten);
    }
}

TEST_F(Generate, MissingHeaderTemplateTouchesNothing) {
    Remove("Morvane.h");
    EXPECT_EQ(Run(), "Cannot open file Morvane.h");
    EXPECT_EQ(fake_.Names(), std::vector<std::string>{"Morvane.c"});

    // An existing header survives, and the implementation is not attempted.
    WriteFile("Stack.hpp", "keep me");
    WriteFile("Stack.cpp", "and me");
    TAsker yes{{true, true}, {}};
    EXPECT_EQ(Run("Stack", &yes), "Cannot open file Morvane.h");
    EXPECT_EQ(ReadFile("Stack.hpp"), "keep me");
    EXPECT_EQ(ReadFile("Stack.cpp"), "and me");
    EXPECT_EQ(yes.asked.size(), 1u);
}

TEST_F(Generate, AfterRestoringTheTemplateNoQuestionForANeverCreatedHeader) {
    Remove("Morvane.h");
    EXPECT_EQ(Run(), "Cannot open file Morvane.h");
    WriteFile("Morvane.h", kHeaderTemplate);
    TAsker asker;
    EXPECT_EQ(Run("Stack", &asker), "");
    EXPECT_TRUE(asker.asked.empty());
    EXPECT_TRUE(Exists("Stack.hpp") && Exists("Stack.cpp"));
}

TEST_F(Generate, MissingImplementationTemplateKeepsTheHeader) {
    Remove("Morvane.c");
    EXPECT_EQ(Run(), "Cannot open file Morvane.c");
    EXPECT_EQ(ReadFile("Stack.hpp"), "#include \"\"\r\nclass TStack  {};\r\n");
    EXPECT_FALSE(Exists("Stack.cpp"));
    EXPECT_EQ(fake_.Names(), (std::vector<std::string>{"Morvane.h", "Stack.hpp"}));
}

TEST_F(Generate, FaultyTemplateKeepsAnExistingOutput) {
    WriteFile("Morvane.h", "<#class " + std::string(5000, 'x'));
    WriteFile("Stack.hpp", "previous");
    TAsker yes{{true}, {}};
    EXPECT_EQ(Run("Stack", &yes), "Line too long on line 1");
    WriteFile("Morvane.h", "<#class 5%>");
    TAsker yesAgain{{true}, {}};
    EXPECT_EQ(Run("Stack", &yesAgain), "Error decoding URL style (%XX) encoded string at position 2");
    EXPECT_EQ(ReadFile("Stack.hpp"), "previous");
    EXPECT_EQ(fake_.Names(), (std::vector<std::string>{"Morvane.c", "Morvane.h", "Stack.hpp"}));
}

// A name with nothing left for the file names, or too long for any, is
// refused before anything is looked at or read. (Names a file system
// refuses: tests/platform.)
TEST_F(Generate, NamesThatCannotBeFiles) {
    std::vector<std::string> cases = {
        "",                     // not ".hpp"
        "sub/",                 // not "sub/.hpp"
        "/",                    // not "/.hpp"
        std::string(256, 'a'),  // past any file system's longest name
    };
#ifdef _WIN32
    cases.insert(cases.end(), {"sub\\", "\\"});
#endif
    for (const auto& name : cases) {
        TAsker asker;
        EXPECT_EQ(Run(name, &asker), "Invalid filename") << name.size();
        EXPECT_TRUE(asker.asked.empty());
    }
    EXPECT_TRUE(fake_.Calls.empty());
    EXPECT_EQ(fake_.Names(), (std::vector<std::string>{"Morvane.c", "Morvane.h"}));
    EXPECT_EQ(Run(std::string(255, 'a')), "");  // the longest class name the core lets through
}

TEST_F(Generate, ClassNameWithAFolderNamesTheOutputsThere) {
    EXPECT_EQ(Run("sub/Stack"), "");
    EXPECT_EQ(ReadFile("sub/Stack.hpp"), "#include \"\"\r\nclass Tsub/Stack  {};\r\n");
    EXPECT_TRUE(Exists("sub/Stack.cpp"));
}

}  // namespace
