// The Generate command when the system fails it: every failing call, a
// folder sync after the rename, read-only folders and outputs, a full disk.
// None of them changes an existing output or leaves debris.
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
#include "GenerateRun.h"
#include "Posix.h"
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
using generaterun::TAsker;

using Generate = generaterun::TGenerateTest;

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
