// The Generate command: both outputs, the overwrite question, failures,
// and that no failure ever changes an existing output or leaves debris.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ClassGen.h"
#include "Posix.h"
#include "GenerateRun.h"
#include "TempFileKinds.h"
#include "TestFiles.h"

using testfiles::AsNobody;
using testfiles::Exists;
using testfiles::ETempFiles;
using testfiles::ReadFile;
using testfiles::TTempFiles;
using testfiles::WriteFile;

namespace {

using generaterun::kHeaderTemplate;
using generaterun::kImplTemplate;
using generaterun::RunGenerate;
using generaterun::TAsker;

class Generate : public testing::Test {
protected:
    Generate() : work_(dir_.Path()) {
        WriteFile("Morvane.h", kHeaderTemplate);
        WriteFile("Morvane.c", kImplTemplate);
    }

    std::string Run(const std::string& className = "Stack", TAsker* asker = nullptr,
                    const std::string& ancestor = "") {
        return RunGenerate(className, asker, ancestor);
    }

    testfiles::TTempDir dir_;
    testfiles::TWorkIn work_;
};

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

TEST_F(Generate, OutputIsTheExpansionPlusOneLineEnd) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "\r\n"},
        {"<#include>", "Stack\r\n"},
        {"<#include>\r\n", "Stack\r\n\r\n"},
        {"a\nb\n", "a\nb\n\r\n"},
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

TEST_F(Generate, NamesThatCannotBeFiles) {
    std::remove("Morvane.h");  // a bad name is reported before any template is read
    const std::vector<std::pair<std::string, std::string>> cases = {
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
    WriteFile("Morvane.h", "h");
    EXPECT_EQ(Run(std::string(251, 'a')), "");  // the longest name that fits
    EXPECT_EQ(dir_.Entries().size(), 4u);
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

// True for an open that makes a new file: named, or unnamed (O_TMPFILE).
bool Creates(int flags) { return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE; }

// Makes one system call fail with an errno while it is alive; the calls it
// lets through go to the table as it found it.
class TFailingCall {
public:
    enum EWhich { kCreate, kWrite, kFchmod, kFsync, kClose, kRename, kLink };
    TFailingCall(EWhich which, int err) : saved_(classgen::Posix()) {
        err_ = err;
        prev_ = saved_;
        auto& ops = classgen::Posix();
        switch (which) {
            case kCreate:
                ops.Openat = [](int d, const char* p, int f, mode_t m) {
                    if (Creates(f)) return Fail();
                    return prev_.Openat(d, p, f, m);
                };
                break;
            case kWrite:  // a short write first, then the failure
                ops.Write = [](int fd, const void* b, size_t n) -> ssize_t {
                    if (n > 3) return prev_.Write(fd, b, 3);
                    return Fail();
                };
                break;
            case kFchmod: ops.Fchmod = [](int, mode_t) { return Fail(); }; break;
            case kFsync: ops.Fsync = [](int) { return Fail(); }; break;
            case kClose:
                ops.Close = [](int fd) {
                    prev_.Close(fd);
                    return Fail();
                };
                break;
            case kRename:
                ops.Renameat = [](int, const char*, int, const char*, unsigned) { return Fail(); };
                break;
            case kLink: ops.Linkat = [](int, const char*, int, const char*, int) { return Fail(); }; break;
        }
    }
    ~TFailingCall() { classgen::Posix() = saved_; }

private:
    static int Fail() {
        errno = err_;
        return -1;
    }
    static inline int err_;
    static inline classgen::TPosixOps prev_;
    classgen::TPosixOps saved_;
};

TEST_F(Generate, EveryFailingStepLeavesTheOutputAsItWas) {
    struct TCase {
        TFailingCall::EWhich which;
        int err;
        std::string message;
    };
    const std::vector<TCase> cases = {
        {TFailingCall::kCreate, EACCES, "File access denied"},
        {TFailingCall::kCreate, EMFILE, "Too many open files"},
        {TFailingCall::kCreate, ENOSPC, "Disk full"},
        {TFailingCall::kWrite, ENOSPC, "Disk full"},
        {TFailingCall::kWrite, EDQUOT, "Disk full"},
        {TFailingCall::kWrite, EIO, "I/O error 5"},
        {TFailingCall::kFchmod, EPERM, "File access denied"},
        {TFailingCall::kFsync, EIO, "I/O error 5"},
        {TFailingCall::kFsync, ENOSPC, "Disk full"},
        {TFailingCall::kClose, EIO, "I/O error 5"},
        {TFailingCall::kRename, EACCES, "File access denied"},
        {TFailingCall::kRename, EXDEV, "I/O error " + std::to_string(EXDEV)},
        // Only an unnamed temporary file is linked in.
        {TFailingCall::kLink, ENOSPC, "Disk full"},
        {TFailingCall::kLink, EMLINK, "I/O error " + std::to_string(EMLINK)},
    };
    // The outputs are files, are missing, or are links to missing files in
    // gen/, which must stay empty.
    enum EOutputs { kExisting, kMissing, kDanglingLinks };
    mkdir("gen", 0755);
    for (const auto kind : {ETempFiles::kUnnamed, ETempFiles::kNamed}) {
        for (const auto& c : cases) {
            if (c.which == TFailingCall::kLink && kind == ETempFiles::kNamed) continue;
            for (const auto outputs : {kExisting, kMissing, kDanglingLinks}) {
                SCOPED_TRACE(std::string(Describe(kind)) + ", outputs " + std::to_string(outputs));
                const bool existing = outputs == kExisting;
                std::remove("Stack.hpp");
                std::remove("Stack.cpp");
                if (existing) WriteFile("Stack.hpp", "precious header");
                if (existing) WriteFile("Stack.cpp", "precious impl");
                if (outputs == kDanglingLinks) {
                    symlink("gen/Stack.hpp", "Stack.hpp");
                    symlink("gen/Stack.cpp", "Stack.cpp");
                }
                const auto before = dir_.Entries();
                std::string message;
                {
                    TFailingCall failing(c.which, c.err);
                    TTempFiles temp(kind);
                    message = Run("Stack", nullptr);
                }
                EXPECT_EQ(message, outputs != kMissing ? "" : c.message) << "declined: nothing written";
                TAsker yes{{true, true}, {}};
                {
                    TFailingCall failing(c.which, c.err);
                    TTempFiles temp(kind);
                    message = Run("Stack", &yes);
                }
                EXPECT_EQ(message, c.message) << c.which << "/" << c.err;
                EXPECT_EQ(dir_.Entries(), before) << "debris or new file after step " << c.which;
                EXPECT_TRUE(std::filesystem::is_empty("gen")) << "created through a link, step " << c.which;
                if (existing) {
                    EXPECT_EQ(ReadFile("Stack.hpp"), "precious header");
                    EXPECT_EQ(ReadFile("Stack.cpp"), "precious impl");
                }
                std::filesystem::remove_all("gen");
                mkdir("gen", 0755);
            }
        }
    }
}

TEST_F(Generate, FolderSyncFailureAfterTheRenameIsReported) {
    // The new text is in place; the report says it may not be durable.
    auto& ops = classgen::Posix();
    const auto saved = ops;
    ops.Fsync = [](int fd) {
        struct stat st {};
        fstat(fd, &st);
        if (S_ISDIR(st.st_mode)) {
            errno = EIO;
            return -1;
        }
        return classgen::RealPosix().Fsync(fd);
    };
    const std::string message = Run();
    ops = saved;
    EXPECT_EQ(message, "I/O error 5");
    EXPECT_EQ(ReadFile("Stack.hpp"), "#include \"\"\r\nclass TStack  {};\r\n");
    EXPECT_FALSE(Exists("Stack.cpp"));
}

TEST_F(Generate, ReadOnlyFolderAndReadOnlyOutputAreRefused) {
    chmod(dir_.Path().c_str(), 0777);
    mkdir("ro", 0755);
    WriteFile("ro/Morvane.h", kHeaderTemplate);
    WriteFile("ro/Morvane.c", kImplTemplate);
    mkdir("rw", 0777);
    WriteFile("rw/Morvane.h", kHeaderTemplate);
    WriteFile("rw/Morvane.c", kImplTemplate);
    WriteFile("rw/Stack.hpp", "read-only header");
    chmod("rw/Stack.hpp", 0444);
    const std::string root = dir_.Path();
    const std::string failure = AsNobody([&]() -> std::string {
        std::string errors;
        const auto expect = [&](const std::string& where, const std::string& message, bool ask) {
            if (chdir((root + "/" + where).c_str()) != 0) return errors += "chdir; ";
            TAsker yes{{true, true}, {}};
            classgen::TTemplateInputs in{"Stack", "", "T", false};
            std::string got;
            try {
                classgen::GenerateFiles(in, yes.Fn());
            } catch (const classgen::EClassGenError& e) {
                got = e.what();
            }
            if (got != message) errors += where + ": got '" + got + "'; ";
            if (yes.asked.size() != (ask ? 1u : 0u)) errors += where + ": questions; ";
            return errors;
        };
        expect("ro", "File access denied", false);
        expect("rw", "File access denied", true);
        return errors;
    });
    EXPECT_EQ(failure, "");
    EXPECT_EQ(ReadFile(dir_.Path("rw/Stack.hpp")), "read-only header");
    EXPECT_FALSE(Exists(dir_.Path("rw/Stack.cpp")));
    for (const auto* where : {"ro", "rw"}) {
        std::vector<std::string> expected = {"Morvane.c", "Morvane.h"};
        if (std::string(where) == "rw") expected.push_back("Stack.hpp");
        EXPECT_EQ(testfiles::Entries(dir_.Path(where)), expected) << where;
    }
}

TEST_F(Generate, FullDiskKeepsTheExistingOutput) {
    mkdir("small", 0755);
    if (mount("tmpfs", "small", "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << strerror(errno) << "); needs root";
    WriteFile("small/Morvane.h", std::string(3000, 'h') + "\n" + std::string(3000, 'h') + "\n");
    WriteFile("small/Morvane.c", "c");
    WriteFile("small/Stack.hpp", "old header");
    // Fill the disk up to a few bytes.
    {
        const int fd = open("small/filler", O_WRONLY | O_CREAT, 0644);
        const std::string block(1024, 'f');
        while (write(fd, block.data(), block.size()) > 0) {}
        while (write(fd, "f", 1) > 0) {}
        close(fd);
    }
    std::string message;
    {
        testfiles::TWorkIn in(dir_.Path("small"));
        TAsker yes{{true, true}, {}};
        message = Run("Stack", &yes);
    }
    EXPECT_EQ(message, "Disk full");
    EXPECT_EQ(ReadFile("small/Stack.hpp"), "old header");
    const std::vector<std::string> actual = testfiles::Entries(dir_.Path("small"));
    umount("small");
    EXPECT_EQ(actual, (std::vector<std::string>{"Morvane.c", "Morvane.h", "Stack.hpp", "filler"}));
}

}  // namespace
