// The Generate command when the POSIX system fails it: every failing call,
// a folder sync after the rename, read-only folders and outputs, a full
// disk. None of them changes an existing output or leaves debris. (What the
// core makes of a failing platform: tests/classgen/generate-failures-test.cpp.)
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
    // kCreate stands for both ways of making a file, O_CREAT and O_TMPFILE, so one case serves
    // named and unnamed temporary files.
    enum EWhich { kCreate, kWrite, kFchmod, kFsync, kClose, kRename, kLink };
    // The whole table is copied before any entry is replaced, so the destructor can put it back
    // whichever call was chosen. Keep one object alive at a time: err_ and prev_ are shared, and a
    // second object would make prev_ point at the first one's replacements.
    TFailingCall(EWhich which, int err) : saved_(platform::Posix()) {
        err_ = err;
        prev_ = saved_;
        auto& ops = platform::Posix();
        switch (which) {
            case kCreate:
                ops.Openat = [](int d, const char* p, int f, mode_t m) {
                    // Only opens that make a file fail. The templates are still opened and read,
                    // so the run gets as far as writing its output.
                    if (Creates(f)) return Fail();
                    return prev_.Openat(d, p, f, m);
                };
                break;
            case kWrite:  // a short write first, then the failure
                // A caller that carries on after short writes sees a 10-byte write go out as 3, 3
                // and 3 bytes, and the error comes with 1 byte left. By then the temporary file
                // has content that must be cleaned up. The return type is spelled out because the
                // two returns differ in type, ssize_t and int.
                ops.Write = [](int fd, const void* b, size_t n) -> ssize_t {
                    if (n > 3) return prev_.Write(fd, b, 3);
                    return Fail();
                };
                break;
            case kFchmod: ops.Fchmod = [](int, mode_t) { return Fail(); }; break;
            case kFsync: ops.Fsync = [](int) { return Fail(); }; break;
            case kClose:
                ops.Close = [](int fd) {
                    // The descriptor is really closed and only the result is a lie; otherwise each
                    // case would leak one.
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
    ~TFailingCall() { platform::Posix() = saved_; }

private:
    static int Fail() {
        // Set last, just before returning, so that a real call made earlier in the replacement
        // cannot overwrite it.
        errno = err_;
        return -1;
    }
    // Static because the replacement lambdas capture nothing and so cannot reach a member of the
    // object.
    static inline int err_;
    static inline platform::TPosixOps prev_;
    platform::TPosixOps saved_;
};

// Crosses each failing call with both kinds of temporary file and three states of the outputs.
// Each combination runs twice, first with no one to ask and then with every question answered yes,
// and the folder must look the same after both.
TEST_F(Generate, EveryFailingStepLeavesTheOutputAsItWas) {
    struct TCase {
        TFailingCall::EWhich which;
        int err;
        std::string message;
    };
    // Several calls appear with more than one errno, so the table checks the wording as well as
    // the step: ENOSPC has a text of its own, while EXDEV keeps its number.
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
    // The folder has to exist: a create that followed a dangling link would then succeed and leave
    // a file here, instead of failing for want of a folder.
    mkdir("gen", 0755);
    for (const auto kind : {ETempFiles::kUnnamed, ETempFiles::kNamed}) {
        for (const auto& c : cases) {
            if (c.which == TFailingCall::kLink && kind == ETempFiles::kNamed) continue;
            // With kUnnamed, the rename and close cases are left with kExisting alone; with kNamed
            // they run for all three states.
            for (const auto outputs : {kExisting, kMissing, kDanglingLinks}) {
                // A new output is not chmodded; from an unnamed temporary
                // file it is linked in under its own name, not renamed, and
                // closed once in place (FailuresOnceInPlaceAreNoFailedOutput).
                const bool fresh = outputs != kExisting;
                if (fresh && c.which == TFailingCall::kFchmod) continue;
                if (fresh && kind == ETempFiles::kUnnamed &&
                    (c.which == TFailingCall::kRename || c.which == TFailingCall::kClose))
                    continue;
                SCOPED_TRACE(std::string(Describe(kind)) + ", outputs " + std::to_string(outputs));
                const bool existing = outputs == kExisting;
                // Removes a link itself and not what it points to, so leftovers of the previous
                // round go whatever their state was.
                std::remove("Stack.hpp");
                std::remove("Stack.cpp");
                if (existing) WriteFile("Stack.hpp", "precious header");
                if (existing) WriteFile("Stack.cpp", "precious impl");
                if (outputs == kDanglingLinks) {
                    symlink("gen/Stack.hpp", "Stack.hpp");
                    symlink("gen/Stack.cpp", "Stack.cpp");
                }
                // Taken once the outputs are arranged, so the list holds them, or the links, as
                // well as gen/.
                const auto before = dir_.Entries();
                std::string message;
                {
                    // The inner scope ends the failure before anything is checked. Locals go in
                    // reverse order, so temp is undone first and the table is restored after it.
                    TFailingCall failing(c.which, c.err);
                    TTempFiles temp(kind);
                    message = Run("Stack", nullptr);
                }
                // A dangling link counts as an existing output: without an asker it is declined
                // just as a file is, and the failing call does not show. Only missing outputs need
                // no question, so only they meet the failure here.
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
                // Made anew each round, so that a file created through a link is reported for the
                // step that made it and not again for later ones.
                std::filesystem::remove_all("gen");
                mkdir("gen", 0755);
            }
        }
    }
}

// A failure once the output is in place (its folder's sync, or the close of
// a file linked in by its descriptor) is no failed output: the file is
// there, the implementation is still written, and the report says that the
// header's storing is not confirmed.
TEST_F(Generate, FailuresOnceInPlaceAreNoFailedOutput) {
    // Static for the capture-free lambdas below. Both outlive a case, so each round sets them
    // again before the run.
    static TFailingCall::EWhich which;
    static platform::TPosixOps prev;
    struct TCase {
        const char* name;
        TFailingCall::EWhich which;
        ETempFiles kind;
        bool existing;
    };
    const std::vector<TCase> cases = {
        {"folder sync, new, unnamed", TFailingCall::kFsync, ETempFiles::kUnnamed, false},
        {"folder sync, new, named", TFailingCall::kFsync, ETempFiles::kNamed, false},
        {"folder sync, replacing, unnamed", TFailingCall::kFsync, ETempFiles::kUnnamed, true},
        {"folder sync, replacing, named", TFailingCall::kFsync, ETempFiles::kNamed, true},
        {"close once linked in", TFailingCall::kClose, ETempFiles::kUnnamed, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove("Stack.hpp");
        std::remove("Stack.cpp");
        // Only the header is ever put there beforehand. Stack.cpp must be missing when the run
        // starts, because the Fsync replacement takes its absence to mean that the header is being
        // stored.
        if (c.existing) WriteFile("Stack.hpp", "old");
        which = c.which;
        TAsker yes{{true, true}, {}};
        std::string message;
        {
            TTempFiles temp(c.kind);
            // Copied after temp is set up and put back before temp goes, so the two changes to the
            // run nest properly.
            const auto saved = platform::Posix();
            prev = saved;
            // Only the header's: the sync of a folder's descriptor, or the
            // close of the descriptor that is Stack.hpp now.
            platform::Posix().Fsync = [](int fd) {
                struct stat st {};
                // The sync of the file's own data passes, since its descriptor is no folder. The
                // folder sync after the implementation passes too, because Stack.cpp exists by
                // then.
                if (which == TFailingCall::kFsync && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) &&
                    !Exists("Stack.cpp")) {
                    errno = EIO;
                    return -1;
                }
                return prev.Fsync(fd);
            };
            platform::Posix().Close = [](int fd) {
                // Device and inode together identify a file, whatever name it was opened under.
                // They must be compared before the real close, after which fd can no longer be
                // examined.
                struct stat st {}, header {};
                const bool isHeader = which == TFailingCall::kClose && fstat(fd, &st) == 0 &&
                                      stat("Stack.hpp", &header) == 0 && st.st_dev == header.st_dev &&
                                      st.st_ino == header.st_ino;
                const int rc = prev.Close(fd);
                if (!isHeader) return rc;
                errno = EIO;
                return -1;
            };
            message = Run("Stack", &yes);
            platform::Posix() = saved;
        }
        // The run reports the header's doubt although it went on to write both files. The 5 is
        // EIO, set by the replacements above.
        EXPECT_EQ(message,
                  "Stack.hpp is written, but the system could not confirm that it is stored on disk (I/O error 5)");
        EXPECT_EQ(ReadFile("Stack.hpp"), "#include \"\"\r\nclass TStack  {};\r\n");
        EXPECT_EQ(ReadFile("Stack.cpp"), "<T> TStackT::TStack()  {}\r\n\r\n");
        EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"Morvane.c", "Morvane.h", "Stack.cpp", "Stack.hpp"}));
    }
}

// Mode bits do not stop root, so the refusals are looked for inside AsNobody.
TEST_F(Generate, ReadOnlyFolderAndReadOnlyOutputAreRefused) {
    chmod(dir_.Path().c_str(), 0777);
    mkdir("ro", 0755);
    WriteFile("ro/Morvane.h", kHeaderTemplate);
    WriteFile("ro/Morvane.c", kImplTemplate);
    // Anyone may write in this folder, so a rename over Stack.hpp would be allowed despite the
    // file's 0444 mode. The refusal has to come from looking at the output itself.
    mkdir("rw", 0777);
    WriteFile("rw/Morvane.h", kHeaderTemplate);
    WriteFile("rw/Morvane.c", kImplTemplate);
    WriteFile("rw/Stack.hpp", "read-only header");
    chmod("rw/Stack.hpp", 0444);
    const std::string root = dir_.Path();
    const std::string failure = AsNobody([&]() -> std::string {
        std::string errors;
        const auto expect = [&](const std::string& where, const std::string& message, bool ask) {
            // The path starts from root because the second call begins in the folder the first one
            // entered; a plain "rw" would be looked up inside "ro".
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
            // In "ro" no output exists, so nothing is asked. In "rw" the header is asked about,
            // and the refusal ends the run before the implementation's question.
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
    // The template is 6002 bytes, far more than the filled disk has left. It is split into two
    // lines of 3000 because overlong lines are an error of their own: generate-posix-test.cpp gets
    // one for 5000 characters.
    WriteFile("small/Morvane.h", std::string(3000, 'h') + "\n" + std::string(3000, 'h') + "\n");
    WriteFile("small/Morvane.c", "c");
    WriteFile("small/Stack.hpp", "old header");
    // Fill the disk up to a few bytes.
    {
        const int fd = open("small/filler", O_WRONLY | O_CREAT, 0644);
        const std::string block(1024, 'f');
        // Whole blocks fill most of the space quickly, then single bytes take what is too small
        // for a block. Each loop ends when write returns -1 or 0.
        while (write(fd, block.data(), block.size()) > 0) {}
        while (write(fd, "f", 1) > 0) {}
        close(fd);
    }
    std::string message;
    {
        // Ends before umount below, which would find the file system busy while it is the current
        // folder.
        testfiles::TWorkIn in(dir_.Path("small"));
        TAsker yes{{true, true}, {}};
        message = Run("Stack", &yes);
    }
    EXPECT_EQ(message, "Disk full");
    EXPECT_EQ(ReadFile("small/Stack.hpp"), "old header");
    // Listed before umount, after which the path shows the empty folder underneath. The checks so
    // far do not stop the test, so umount is reached even when one fails.
    const std::vector<std::string> actual = testfiles::Entries(dir_.Path("small"));
    umount("small");
    EXPECT_EQ(actual, (std::vector<std::string>{"Morvane.c", "Morvane.h", "Stack.hpp", "filler"}));
}

}  // namespace
