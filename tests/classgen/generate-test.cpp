// The Generate command: both outputs, the overwrite question, missing or
// faulty templates, names, permissions. (When the system fails it:
// generate-failures-test.cpp.)
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ClassGen.h"
#include "GenerateRun.h"
#include "TagTable.h"
#include "TestFiles.h"

using testfiles::Exists;
using testfiles::ReadFile;
using testfiles::WriteFile;

namespace {

using generaterun::kHeaderTemplate;
using generaterun::kImplTemplate;
using generaterun::TAsker;

using Generate = generaterun::TGenerateTest;

TEST_F(Generate, WritesBothFilesWithoutAQuestion) {
    TAsker asker;
    EXPECT_EQ(Run("Stack", &asker, "List"), "");
    EXPECT_TRUE(asker.asked.empty());
    EXPECT_EQ(ReadFile("Stack.hpp"),
              "#include \"#include \"List.hpp\"\"\r\nclass TStack : public TList<T> {};\r\n");
    EXPECT_EQ(ReadFile("Stack.cpp"), "<T> TStackT::TStack() : TList<T>() {}\r\n\r\n");
    EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"Morvane.c", "Morvane.h", "Stack.cpp", "Stack.hpp"}));
}

TEST_F(Generate, HasBaseIsComputedForEachCommand) {
    classgen::TTemplateInputs in{"Stack", "List", "T", false};
    classgen::GenerateFiles(in, [](const std::string&) { return true; });
    EXPECT_TRUE(in.HasBase);
    in.AncestorType.clear();
    classgen::GenerateFiles(in, [](const std::string&) { return true; });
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
                classgen::GenerateFiles(in, [](const std::string&) { return true; }, env);
                EXPECT_EQ(ticks - before, row.ReadsClock ? 2 : 0) << row.Name;
                const auto value = [&](int tick) { return RowValue(row, in, at(tick), lineEnd).value_or(""); };
                const std::string expected = start + value(before + 1) + "|" + value(before + 2) + "|" + start;
                EXPECT_EQ(ReadFile("Stack.hpp"), expected) << row.Name << " " << hasBase << " " << lineEnd.size();
                EXPECT_EQ(value(1).empty(), row.NeedsAncestor && !hasBase) << row.Name;
            }
        }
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

// The line end Morvane writes itself, inside "body" and after the text, is
// the template's first one: the same through Generate (a file, read through
// its window) and through ExpandText (bytes in memory).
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(classgen::ExpandText(c.tmpl, tagValue), c.expanded);
        WriteFile("Morvane.h", c.tmpl);
        WriteFile("Morvane.c", c.tmpl);
        TAsker yes{{true, true}, {}};
        EXPECT_EQ(Run("Stack", &yes), "");
        EXPECT_EQ(ReadFile("Stack.hpp"), c.expanded + c.end);
        EXPECT_EQ(ReadFile("Stack.cpp"), c.expanded + c.end);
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
        std::remove("Stack.hpp");
        std::remove("Stack.cpp");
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
    std::remove("Morvane.h");
    EXPECT_EQ(Run(), "Cannot open file Morvane.h");
    EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"Morvane.c"});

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
    std::remove("Morvane.h");
    EXPECT_EQ(Run(), "Cannot open file Morvane.h");
    WriteFile("Morvane.h", kHeaderTemplate);
    TAsker asker;
    EXPECT_EQ(Run("Stack", &asker), "");
    EXPECT_TRUE(asker.asked.empty());
    EXPECT_TRUE(Exists("Stack.hpp") && Exists("Stack.cpp"));
}

TEST_F(Generate, MissingImplementationTemplateKeepsTheHeader) {
    std::remove("Morvane.c");
    EXPECT_EQ(Run(), "Cannot open file Morvane.c");
    EXPECT_EQ(ReadFile("Stack.hpp"), "#include \"\"\r\nclass TStack  {};\r\n");
    EXPECT_FALSE(Exists("Stack.cpp"));
    EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"Morvane.h", "Stack.hpp"}));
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
    EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"Morvane.c", "Morvane.h", "Stack.hpp"}));
}

TEST_F(Generate, FolderNamedLikeTheOutputIsAccessDeniedBeforeTheTemplate) {
    mkdir("Stack.hpp", 0755);
    std::remove("Morvane.h");  // not read: the output fails first
    TAsker asker;
    EXPECT_EQ(Run("Stack", &asker), "File access denied");
    EXPECT_TRUE(asker.asked.empty());
    EXPECT_FALSE(Exists("Stack.cpp"));
}

// Each error names the file it is about, and its line where that is known,
// so that a caller tells more without reading the message back; the
// message stays what the window shows.
TEST_F(Generate, ErrorsNameTheirFileAndLine) {
    struct TCase {
        const char* what;
        std::function<void()> arrange;
        std::string className, message, file;
        size_t line;
        bool aboutTemplate;
    };
    const std::vector<TCase> cases = {
        {"missing template", [] { std::remove("Morvane.h"); }, "Stack", "Cannot open file Morvane.h", "Morvane.h", 0,
         true},
        {"line too long", [] { WriteFile("Morvane.h", "a\n" + std::string(5000, 'x') + "\n"); }, "Stack",
         "Line too long on line 2", "Morvane.h", 2, true},
        {"bad escape", [] { WriteFile("Morvane.c", "<#class %4g>"); }, "Stack",
         "Invalid URL encoded character (%4g) at position 1", "Morvane.c", 0, true},
        {"cut escape", [] { WriteFile("Morvane.c", "\n\n<#class 5%>"); }, "Stack",
         "Error decoding URL style (%XX) encoded string at position 2", "Morvane.c", 0, true},
        {"folder of the output's name", [] { mkdir("Stack.cpp", 0755); }, "Stack", "File access denied", "Stack.cpp",
         0, false},
        {"missing folder", [] {}, "nodir/Stack", "Invalid filename", "nodir/Stack.hpp", 0, false},
        {"class name too long", [] {}, std::string(256, 'a'), "Invalid filename", "", 0, false},
    };
    for (const TCase& c : cases) {
        WriteFile("Morvane.h", kHeaderTemplate);
        WriteFile("Morvane.c", kImplTemplate);
        rmdir("Stack.cpp");
        c.arrange();
        classgen::TTemplateInputs in{c.className, "", "T", false};
        try {
            classgen::GenerateFiles(in, [](const std::string&) { return true; });
            ADD_FAILURE() << c.what << ": no error";
        } catch (const classgen::EClassGenError& e) {
            EXPECT_EQ(e.what(), c.message) << c.what;
            EXPECT_EQ(e.File(), c.file) << c.what;
            EXPECT_EQ(e.Line(), c.line) << c.what;
            EXPECT_EQ(dynamic_cast<const classgen::ETemplateError*>(&e) != nullptr, c.aboutTemplate) << c.what;
            EXPECT_EQ(dynamic_cast<const classgen::EInOutError*>(&e) != nullptr, !c.aboutTemplate) << c.what;
        }
    }
}

// The question is told the file it is about, named as the output is.
TEST_F(Generate, TheQuestionIsToldItsFile) {
    mkdir("sub", 0755);
    for (const std::string name : {"Stack", "sub/Stack"}) {
        WriteFile(name + ".hpp", "old");
        WriteFile(name + ".cpp", "old");
        std::vector<std::string> asked;
        classgen::TTemplateInputs in{name, "", "T", false};
        classgen::GenerateFiles(in, [&](const std::string& file) {
            asked.push_back(file);
            return false;
        });
        EXPECT_EQ(asked, (std::vector<std::string>{name + ".hpp", name + ".cpp"}));
        EXPECT_EQ(ReadFile(name + ".hpp"), "old");
    }
}

TEST_F(Generate, NamesThatCannotBeFiles) {
    std::remove("Morvane.h");  // a bad name is reported before any template is read
    mkdir("sub", 0755);
    const std::vector<std::pair<std::string, std::string>> cases = {
        // Nothing left for the file names: not "sub/.hpp" nor "/.hpp".
        {"", "Invalid filename"},
        {"sub/", "Invalid filename"},
        {"/", "Invalid filename"},
        {"nodir/Stack", "Invalid filename"},
        {"Morvane.h/Stack", "Invalid filename"},
        {std::string(256, 'a'), "Invalid filename"},
        {std::string(252, 'a'), "Invalid filename"},  // ".hpp" makes it too long here
    };
    for (const auto& [name, message] : cases) {
        TAsker asker;
        EXPECT_EQ(Run(name, &asker), message) << name.size();
        EXPECT_TRUE(asker.asked.empty());
    }
    EXPECT_TRUE(testfiles::Entries("sub").empty());
    WriteFile("Morvane.h", "h");
    EXPECT_EQ(Run(std::string(251, 'a')), "");  // the longest name that fits
    EXPECT_EQ(dir_.Entries().size(), 5u);
}

TEST_F(Generate, ClassNameWithAFolderWritesThere) {
    mkdir("sub", 0755);
    EXPECT_EQ(Run("sub/Stack"), "");
    EXPECT_EQ(ReadFile("sub/Stack.hpp"), "#include \"\"\r\nclass Tsub/Stack  {};\r\n");
    EXPECT_TRUE(Exists("sub/Stack.cpp"));
}

TEST_F(Generate, KeepsPermissionsAndWritesThroughLinks) {
    WriteFile("Stack.hpp", "old");
    chmod("Stack.hpp", 0640);
    mkdir("real", 0755);
    WriteFile("real/Target.cpp", "old impl");
    symlink("real/Target.cpp", "Stack.cpp");
    TAsker yes{{true, true}, {}};
    EXPECT_EQ(Run("Stack", &yes), "");
    struct stat st {};
    ASSERT_EQ(stat("Stack.hpp", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    ASSERT_EQ(lstat("Stack.cpp", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadFile("real/Target.cpp"), "<T> TStackT::TStack()  {}\r\n\r\n");
    EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"Morvane.c", "Morvane.h", "Stack.cpp",
                                                         "Stack.hpp", "real"}));
}

TEST_F(Generate, NewOutputFollowsTheUmask) {
    const mode_t old = umask(027);
    EXPECT_EQ(Run(), "");
    umask(old);
    struct stat st {};
    ASSERT_EQ(stat("Stack.hpp", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

}  // namespace
