// How the POSIX platform puts an output's new contents in place: only while
// the place still holds what was checked, never over what came meanwhile,
// and with the set-ID bits kept where their owner and group are.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "ClassGen.h"
#include "Errors.h"
#include "Platform.h"
#include "Posix.h"
#include "PosixOutput.h"
#include "TestFiles.h"

using namespace posixoutput;

namespace fs = std::filesystem;

namespace {

// --- Changes by other programs while generating -----------------------------

// Makes the first write of the new contents run `meddle` first, standing for
// another program that changes the links or files while Generate runs.
class TMeddleAtFirstWrite {
public:
    explicit TMeddleAtFirstWrite(std::function<void()> meddle) : saved_(platform::Posix()) {
        meddle_ = std::move(meddle);
        platform::Posix().Write = [](int fd, const void* buf, size_t n) {
            if (meddle_) std::exchange(meddle_, nullptr)();
            return platform::RealPosix().Write(fd, buf, n);
        };
    }
    ~TMeddleAtFirstWrite() { platform::Posix() = saved_; }

private:
    static inline std::function<void()> meddle_;
    platform::TPosixOps saved_;
};

// The ways a new output can be put in place: linked in from an unnamed
// file, or renamed without replacing from a named one, also on a file
// system that refuses renaming without replacing (as FUSE mounts do, with
// EINVAL), where a hard link and an unlink do it.
enum class EPutInPlace { kUnnamed, kNamed, kNamedWithoutNoReplace };

const char* Describe(EPutInPlace how) {
    return how == EPutInPlace::kUnnamed ? "unnamed temporary file"
           : how == EPutInPlace::kNamed ? "named temporary file"
                                        : "named temporary file, no RENAME_NOREPLACE";
}

// Makes the file system work as `how` says while alive.
class TPutInPlace {
public:
    explicit TPutInPlace(EPutInPlace how)
        : saved_(platform::Posix()), temp_(how == EPutInPlace::kUnnamed ? ETempFiles::kUnnamed : ETempFiles::kNamed) {
        if (how != EPutInPlace::kNamedWithoutNoReplace) return;
        platform::Posix().Renameat = [](int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
            if (flags & RENAME_NOREPLACE) {
                errno = EINVAL;
                return -1;
            }
            return platform::RealPosix().Renameat(fromDir, from, toDir, to, flags);
        };
    }
    ~TPutInPlace() { platform::Posix() = saved_; }

private:
    platform::TPosixOps saved_;
    TTempFiles temp_;
};

// What the kernel allowed when the output was checked must still hold when
// it is put in place: the file replaced is the one checked, a link leads to
// the file checked and then to the new one, and where there was nothing,
// nothing is replaced; otherwise the run is refused and the newcomer kept.
TEST_F(PosixOutput, ChangesWhileGeneratingAreRefused) {
    mkdir("gen", 0755);
    mkdir("other", 0755);
    struct TCase {
        const char* name;
        std::function<void()> setup, meddle;
        std::string message;
        std::string link;                     // where Stack.hpp leads afterwards; "" for a plain file
        std::vector<std::string> gen, other;  // entries afterwards
        std::string stack;                    // what Stack.hpp reads afterwards
    };
    const auto link = [](const char* to) { return [to] { symlink(to, "Stack.hpp"); }; };
    const auto none = [] {};
    const std::vector<TCase> cases = {
        {"nothing changes: a new file", none, none, "", "", {}, {}, kHeader},
        {"nothing changes: through a dangling link", link("gen/Stack.hpp"), none, "", "gen/Stack.hpp",
         {"Stack.hpp"}, {}, kHeader},
        {"a file appears where there was none", none, [] { WriteFile("Stack.hpp", "theirs"); },
         "File access denied", "", {}, {}, "theirs"},
        {"a link appears where there was none", none, link("other/Stack.hpp"), "File access denied",
         "other/Stack.hpp", {}, {}, ""},
        {"the dangling link is turned elsewhere", link("gen/Stack.hpp"),
         [] {
             std::remove("Stack.hpp");
             symlink("other/Stack.hpp", "Stack.hpp");
         },
         "File access denied", "other/Stack.hpp", {}, {}, ""},
        {"the dangling link's target appears", link("gen/Stack.hpp"), [] { WriteFile("gen/Stack.hpp", "theirs"); },
         "File access denied", "gen/Stack.hpp", {"Stack.hpp"}, {}, "theirs"},
        {"the link's target is replaced by another file",
         [] {
             symlink("gen/Stack.hpp", "Stack.hpp");
             WriteFile("gen/Stack.hpp", "mine");
         },
         [] {
             WriteFile("gen/new", "theirs");
             std::rename("gen/new", "gen/Stack.hpp");
         },
         "File access denied", "gen/Stack.hpp", {"Stack.hpp"}, {}, "theirs"},
        {"the link to a file is turned to another file",
         [] {
             symlink("gen/Stack.hpp", "Stack.hpp");
             WriteFile("gen/Stack.hpp", "mine");
             WriteFile("other/Stack.hpp", "theirs");
         },
         [] {
             std::remove("Stack.hpp");
             symlink("other/Stack.hpp", "Stack.hpp");
         },
         "File access denied", "other/Stack.hpp", {"Stack.hpp"}, {"Stack.hpp"}, "theirs"},
    };
    for (const auto how : {EPutInPlace::kUnnamed, EPutInPlace::kNamed, EPutInPlace::kNamedWithoutNoReplace}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + Describe(how));
            for (const char* d : {"gen", "other"})
                for (const auto& e : fs::directory_iterator(d)) fs::remove(e.path());
            std::remove("Stack.hpp");
            std::remove("Stack.cpp");
            c.setup();
            const std::vector<std::string> gen = Entries("gen");
            TResult r;
            {
                TPutInPlace putting(how);
                TMeddleAtFirstWrite meddling(c.meddle);
                r = Generate();
            }
            EXPECT_EQ(r.message, c.message);
            std::error_code ec;
            EXPECT_EQ(fs::read_symlink("Stack.hpp", ec).string(), c.link);
            if (c.stack.empty()) {
                EXPECT_FALSE(Exists("Stack.hpp")) << "the link leads to a file";
            } else {
                EXPECT_EQ(ReadFile("Stack.hpp"), c.stack);
            }
            EXPECT_EQ(Entries("gen"), c.gen);
            EXPECT_EQ(Entries("other"), c.other);
            if (!c.other.empty()) {
                EXPECT_EQ(ReadFile("other/Stack.hpp"), "theirs");
            }
            // No temporary file anywhere; Stack.cpp only after a success.
            std::vector<std::string> here = {"Morvane.c", "Morvane.h", "Stack.hpp", "gen", "other"};
            if (c.message.empty()) here.insert(here.begin() + 2, "Stack.cpp");
            if (c.message.empty()) {
                EXPECT_EQ(ReadFile("Stack.cpp"), kImpl);
            }
            EXPECT_EQ(Entries("."), here);
        }
    }
}

// A Yes applies to the file the question was asked about: a change made
// while the question is open (it may stay open for minutes) is another
// program's and stays, and the run stops with "File access denied".
TEST_F(PosixOutput, AYesAppliesOnlyToTheFileAskedAbout) {
    struct TCase {
        const char* name;
        std::function<void()> setup, whileAsked;
        std::string message;
        std::string stack;  // what Stack.hpp reads afterwards ("" when it leads to no file)
    };
    const auto relink = [](const char* to) {
        return [to] {
            std::remove("Stack.hpp");
            symlink(to, "Stack.hpp");
        };
    };
    const auto mine = [] { WriteFile("Stack.hpp", "mine"); };
    const auto replaceWith = [](const char* file, const char* bytes) {
        return [file, bytes] {
            WriteFile("new", bytes);
            std::rename("new", file);
        };
    };
    const std::vector<TCase> cases = {
        {"nothing changes", mine, [] {}, "", kHeader},
        {"the file is made a link to a file outside", mine, relink("../notes.txt"), "File access denied",
         "my notes"},
        {"another run puts its new file there", mine, replaceWith("Stack.hpp", "theirs"), "File access denied",
         "theirs"},
        {"the file is removed", mine, [] { std::remove("Stack.hpp"); }, "File access denied", ""},
        {"the file is made a folder", mine,
         [] {
             std::remove("Stack.hpp");
             mkdir("Stack.hpp", 0755);
         },
         "File access denied", ""},
        {"the link is turned to another file",
         [] {
             WriteFile("gen/Stack.hpp", "mine");
             symlink("gen/Stack.hpp", "Stack.hpp");
         },
         relink("../notes.txt"), "File access denied", "my notes"},
        {"the link's target is replaced",
         [] {
             WriteFile("gen/Stack.hpp", "mine");
             symlink("gen/Stack.hpp", "Stack.hpp");
         },
         replaceWith("gen/Stack.hpp", "theirs"), "File access denied", "theirs"},
        {"the dangling link's target appears", [] { symlink("gen/Stack.hpp", "Stack.hpp"); },
         [] { WriteFile("gen/Stack.hpp", "theirs"); }, "File access denied", "theirs"},
        {"the dangling link is turned elsewhere", [] { symlink("gen/Stack.hpp", "Stack.hpp"); },
         relink("../elsewhere.hpp"), "File access denied", ""},
        {"a link in the chain is turned elsewhere",
         [] {
             symlink("gen/Stack.hpp", "hop");
             symlink("hop", "Stack.hpp");
         },
         [] {
             std::remove("hop");
             symlink("../elsewhere.hpp", "hop");
         },
         "File access denied", ""},
        {"the link's folder is turned to another folder",
         [] {
             symlink("gen", "dir");
             symlink("dir/Stack.hpp", "Stack.hpp");
         },
         [] {
             std::remove("dir");
             symlink("..", "dir");
         },
         "File access denied", ""},
    };
    const std::string outside = dir_.Path() + "/outside";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(outside);
        fs::create_directories(outside + "/proj/gen");
        WriteFile(outside + "/notes.txt", "my notes");
        WriteFile(outside + "/proj/Morvane.h", "<#class>");
        WriteFile(outside + "/proj/Morvane.c", "<#include>");
        testfiles::TWorkIn in(outside + "/proj");
        c.setup();
        int asked = 0;
        classgen::TTemplateInputs inputs{"Stack", "", "T", false};
        std::string message;
        try {
            classgen::GenerateFiles(inputs, [&](const std::string&) {
                if (asked++ == 0) c.whileAsked();
                return true;
            });
        } catch (const classgen::EInOutError& e) {
            message = e.what();
        }
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(ReadFile("../notes.txt"), "my notes");
        EXPECT_FALSE(Exists("../elsewhere.hpp"));
        if (c.stack.empty()) {
            EXPECT_FALSE(fs::is_regular_file("Stack.hpp"));
        } else {
            EXPECT_EQ(ReadFile("Stack.hpp"), c.stack);
        }
        // Nothing else written: no temporary file, no Stack.cpp after a refusal.
        EXPECT_EQ(Exists("Stack.cpp"), c.message.empty());
        for (const char* d : {".", "gen", ".."})
            for (const auto& name : Entries(d)) EXPECT_EQ(name.find(".morvane-"), std::string::npos) << d;
    }
}

// The last instant before the rename: another program's replacement of the
// output made there is theirs and stays, and the run is refused. A file
// system that cannot exchange two names gets a plain rename.
TEST_F(PosixOutput, AReplacementJustBeforeTheRenameIsLeftAlone) {
    static bool meddle, exchanges;
    struct TCase {
        const char* name;
        bool meddle, exchanges;
        std::string message, stack;
    };
    const std::vector<TCase> cases = {
        {"nobody meddles", false, true, "", kHeader},
        {"another program replaces the output", true, true, "File access denied", "theirs"},
        {"nobody meddles, no RENAME_EXCHANGE", false, false, "", kHeader},
    };
    for (const auto kind : {ETempFiles::kUnnamed, ETempFiles::kNamed}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + testfiles::Describe(kind));
            std::remove("Stack.cpp");
            WriteFile("Stack.hpp", "mine");
            meddle = c.meddle;
            exchanges = c.exchanges;
            TResult r;
            {
                TTempFiles temp(kind);
                const platform::TPosixOps saved = platform::Posix();
                platform::Posix().Renameat = [](int fromDir, const char* from, int toDir, const char* to,
                                                 unsigned flags) {
                    if (std::exchange(meddle, false)) {
                        WriteFile("new", "theirs");
                        std::rename("new", "Stack.hpp");
                    }
                    if ((flags & RENAME_EXCHANGE) && !exchanges) {
                        errno = EINVAL;
                        return -1;
                    }
                    return platform::RealPosix().Renameat(fromDir, from, toDir, to, flags);
                };
                r = Generate();
                platform::Posix() = saved;
            }
            EXPECT_EQ(r.message, c.message);
            EXPECT_EQ(ReadFile("Stack.hpp"), c.stack);
            struct stat st {};
            ASSERT_EQ(stat("Stack.hpp", &st), 0);
            EXPECT_EQ(st.st_nlink, 1u);
            std::vector<std::string> here = {"Morvane.c", "Morvane.h", "Stack.hpp"};
            if (c.message.empty()) here.insert(here.begin() + 2, "Stack.cpp");
            EXPECT_EQ(Entries("."), here);
        }
    }
}

// A signal that comes while another program's file, exchanged out, has the
// temporary name does not remove it: it waits until theirs is back.
TEST_F(PosixOutput, ASignalDuringTheExchangeNeverRemovesTheirFile) {
    WriteFile("Stack.hpp", "mine");
    const std::string outcome = InChild([] {
        platform::Posix().Renameat = [](int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
            static int exchanges = 0;
            if (flags & RENAME_EXCHANGE) {
                if (++exchanges == 1) {  // the other program's replacement just before
                    WriteFile("new", "theirs");
                    std::rename("new", "Stack.hpp");
                } else {  // while theirs is put back
                    raise(SIGTERM);
                }
            }
            return platform::RealPosix().Renameat(fromDir, from, toDir, to, flags);
        };
        return Generate().message;
    });
    EXPECT_EQ(outcome, "child ended by signal 15");
    EXPECT_EQ(ReadFile("Stack.hpp"), "theirs");
    EXPECT_EQ(Entries("."), (std::vector<std::string>{"Morvane.c", "Morvane.h", "Stack.hpp"}));
}

// A new output from an unnamed temporary file gets no name but its own, so
// even SIGKILL while it is put in place leaves no temporary file behind.
TEST_F(PosixOutput, ANewOutputNeverHasATemporaryName) {
    const std::string outcome = InChild([] {
        platform::Posix().Renameat = [](int, const char*, int, const char*, unsigned) {
            raise(SIGKILL);
            return -1;
        };
        platform::Posix().Linkat = [](int fromDir, const char* from, int toDir, const char* to, int flags) {
            const int rc = platform::RealPosix().Linkat(fromDir, from, toDir, to, flags);
            if (std::string(to).find(".morvane-") != std::string::npos) raise(SIGKILL);
            return rc;
        };
        return Generate().message;
    });
    EXPECT_EQ(outcome, "");
    EXPECT_EQ(Entries("."), (std::vector<std::string>{"Morvane.c", "Morvane.h", "Stack.cpp", "Stack.hpp"}));
    EXPECT_EQ(ReadFile("Stack.hpp"), kHeader);
}

// An output that was not there when looked for is only ever created: what
// stands there by the time it is started (a file, a link, a folder) is
// another program's and stays.
TEST_F(PosixOutput, ANewOutputNeverReplacesWhatCameMeanwhile) {
    mkdir("gen", 0755);
    const std::vector<std::pair<const char*, std::function<void()>>> newcomers = {
        {"a file", [] { WriteFile("Stack.hpp", "theirs"); }},
        {"a link to a file", [] {
             WriteFile("gen/Stack.hpp", "theirs");
             symlink("gen/Stack.hpp", "Stack.hpp");
         }},
        {"a dangling link", [] { symlink("gen/Stack.hpp", "Stack.hpp"); }},
        {"a folder", [] { mkdir("Stack.hpp", 0755); }},
    };
    for (const auto& [name, make] : newcomers) {
        SCOPED_TRACE(name);
        fs::remove_all("Stack.hpp");
        fs::remove_all("gen");
        mkdir("gen", 0755);
        make();
        const std::vector<std::string> here = Entries("."), gen = Entries("gen");
        std::string message;
        try {
            classgen::Platform().CreateNewOutput("Stack.hpp")->Commit();
        } catch (const classgen::EInOutError& e) {
            message = e.what();
        }
        EXPECT_EQ(message, "File access denied");
        EXPECT_EQ(Entries("."), here);
        EXPECT_EQ(Entries("gen"), gen);
        for (const char* file : {"Stack.hpp", "gen/Stack.hpp"})
            if (fs::is_regular_file(file)) {
                EXPECT_EQ(ReadFile(file), "theirs") << file;
            }
    }
}

// A file that appears just after Generate looked for the output (so nobody
// was asked about it) is another program's: it is never replaced.
TEST_F(PosixOutput, AFileThatAppearsAfterTheLookIsNeverReplaced) {
    static std::function<void()> appear;
    const std::vector<std::pair<const char*, std::function<void()>>> newcomers = {
        {"a file", [] { WriteFile("Stack.hpp", "theirs"); }},
        {"a link to a file", [] {
             WriteFile("gen/Stack.hpp", "theirs");
             symlink("gen/Stack.hpp", "Stack.hpp");
         }},
    };
    for (const auto& [name, make] : newcomers) {
        SCOPED_TRACE(name);
        fs::remove_all("Stack.hpp");
        fs::remove_all("gen");
        mkdir("gen", 0755);
        appear = make;
        TResult r;
        {
            const platform::TPosixOps saved = platform::Posix();
            platform::Posix().Lstat = [](const char* path, struct stat* st) {
                const int rc = platform::RealPosix().Lstat(path, st);
                if (std::string(path) == "Stack.hpp" && appear) std::exchange(appear, nullptr)();
                return rc;
            };
            r = Generate();
            platform::Posix() = saved;
        }
        EXPECT_EQ(r.message, "File access denied");
        EXPECT_TRUE(r.asked.empty());
        EXPECT_EQ(ReadFile("Stack.hpp"), "theirs");
        EXPECT_EQ(Entries("."), (std::vector<std::string>{"Morvane.c", "Morvane.h", "Stack.hpp", "gen"}));
    }
}

// Where a new output is put in place by a hard link (a file system that
// cannot rename without replacing) and removing the temporary name fails
// once, it is removed later: no second link to the output stays.
TEST_F(PosixOutput, TheHardLinkFallbackLeavesNoSecondLink) {
    static bool failed;
    failed = false;
    TResult r;
    {
        TPutInPlace putting(EPutInPlace::kNamedWithoutNoReplace);
        const platform::TPosixOps saved = platform::Posix();
        platform::Posix().Unlinkat = [](int dir, const char* path, int flags) {
            if (!failed && std::string(path).rfind(".morvane-", 0) == 0) {
                failed = true;
                errno = EIO;
                return -1;
            }
            return platform::RealPosix().Unlinkat(dir, path, flags);
        };
        r = Generate();
        platform::Posix() = saved;
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(r.message, "");
    EXPECT_EQ(ReadFile("Stack.hpp"), kHeader);
    for (const char* file : {"Stack.hpp", "Stack.cpp"}) {
        struct stat st {};
        ASSERT_EQ(stat(file, &st), 0);
        EXPECT_EQ(st.st_nlink, 1u) << file;
    }
    EXPECT_EQ(Entries("."), (std::vector<std::string>{"Morvane.c", "Morvane.h", "Stack.cpp", "Stack.hpp"}));
}

// --- Owner and mode -----------------------------------------------------------

// The set-user-ID and set-group-ID bits come along with the owner and group
// they stand for; a bit whose owner or group could not be kept is dropped,
// rather than handed to the user who generates.
TEST_F(PosixOutput, SetIdBitsFollowTheOwnerAndGroup) {
    RequireRoot();
    chmod(dir_.Path().c_str(), 0777);
    struct TCase {
        const char* who;  // "root" or "nobody" generates
        uid_t uid;
        gid_t gid;
        mode_t mode, expected;
    };
    const std::vector<TCase> cases = {
        {"root", 65534, 65534, 06755, 06755},
        {"root", 65534, 65534, 04711, 04711},
        {"root", 0, 100, 02755, 02755},
        {"root", 65534, 65534, 07777, 07777},
        {"root", 65534, 65534, 06640, 06640},
        {"nobody", 65534, 65534, 06775, 06775},
        // root's file that nobody may write: nobody owns the new one.
        {"nobody", 0, 65534, 06666, 02666},
        // group root, which nobody is not in: the new one is in nobody's group.
        {"nobody", 65534, 0, 06666, 04666},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.who) + " regenerates " + std::to_string(c.uid) + ":" +
                     std::to_string(c.gid) + " mode " + std::to_string(c.mode));
        std::remove("Stack.hpp");
        std::remove("Stack.cpp");
        WriteFile("Stack.hpp", "old");
        ASSERT_EQ(chown("Stack.hpp", c.uid, c.gid), 0);
        ASSERT_EQ(chmod("Stack.hpp", c.mode), 0);
        const std::string root = dir_.Path();
        const auto run = [&]() -> std::string {
            if (chdir(root.c_str()) != 0) return "chdir";
            return Generate().message;
        };
        EXPECT_EQ(std::string(c.who) == "root" ? run() : AsNobody(run), "");
        EXPECT_EQ(ReadFile("Stack.hpp"), kHeader);
        struct stat st {};
        ASSERT_EQ(stat("Stack.hpp", &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.expected);
    }
}

// A new output gets what the folder gives any new file, as a redirection
// makes it: the umask, or the folder's default ACL (which the kernel applies
// instead of the umask, and which a chmod would narrow).
TEST_F(PosixOutput, NewOutputsGetWhatTheFolderGivesAnyNewFile) {
    mkdir("shared", 0755);
    // Collaborators get rwx by default; the mask given by touch is rw-.
    ASSERT_EQ(std::system("setfacl -d -m u:nobody:rwx,g::rwx,m::rwx shared"), 0)
        << "setfacl (package acl) and a file system with ACLs are needed";
    const auto acl = [](const std::string& path) {
        char buffer[1024];
        const ssize_t n = getxattr(path.c_str(), "system.posix_acl_access", buffer, sizeof buffer);
        return n < 0 ? std::string("none") : std::string(buffer, static_cast<size_t>(n));
    };
    const std::string root = dir_.Path();
    for (const mode_t mask : {022, 002, 077}) {
        for (const char* folder : {".", "shared"}) {
            SCOPED_TRACE(std::string(folder) + ", umask 0" + std::to_string(mask));
            ASSERT_EQ(chdir((root + "/" + folder).c_str()), 0);
            if (std::string(folder) == "shared") {
                WriteFile("Morvane.h", "<#class>");
                WriteFile("Morvane.c", "<#include>");
            }
            std::remove("Stack.hpp");
            std::remove("Stack.cpp");
            std::remove("redirected");
            const mode_t saved = umask(mask);
            close(open("redirected", O_WRONLY | O_CREAT | O_TRUNC, 0666));
            const TResult r = Generate();
            umask(saved);
            EXPECT_EQ(r.message, "");
            struct stat redirected {}, made {};
            ASSERT_EQ(stat("redirected", &redirected), 0);
            for (const char* file : {"Stack.hpp", "Stack.cpp"}) {
                ASSERT_EQ(stat(file, &made), 0);
                EXPECT_EQ(made.st_mode & 07777, redirected.st_mode & 07777) << file;
                EXPECT_EQ(acl(file), acl("redirected")) << file;
            }
            if (mask == 002 && std::string(folder) == ".") {
                EXPECT_EQ(made.st_mode & 07777, 0664u);
            }
        }
    }
    ASSERT_EQ(chdir(root.c_str()), 0);
}

// A file system that cannot change permission bits (FAT answers EPERM, some
// FUSE mounts ENOSYS) takes new files as any program writes them, and an
// existing file is replaced where its mode needs no change or the file
// system stores no modes at all (it reports one for every file); where it
// keeps modes but cannot set the old one, the old file stays.
TEST_F(PosixOutput, FileSystemsThatCannotChmod) {
    static int error;
    static mode_t reported;  // the mode the file system shows for every file; 0: the real one
    struct TCase {
        const char* name;
        int error;
        mode_t old;  // 0: no old file
        mode_t reported;
        std::string message;
    };
    const std::vector<TCase> cases = {
        {"a new file, ENOSYS", ENOSYS, 0, 0, ""},
        {"a new file, EPERM", EPERM, 0, 0, ""},
        {"an old file of the temporary file's mode", ENOSYS, 0600, 0, ""},
        {"no modes stored, EPERM", EPERM, 0755, 0755, ""},
        {"no modes stored, ENOSYS", ENOSYS, 0644, 0755, ""},
        {"modes kept, EPERM", EPERM, 0644, 0, "File access denied"},
        {"modes kept, ENOSYS", ENOSYS, 0644, 0, "I/O error 38"},
        {"modes kept, EIO", EIO, 0600, 0, "I/O error 5"},
    };
    const mode_t saved = umask(022);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove("Stack.hpp");
        std::remove("Stack.cpp");
        if (c.old) {
            WriteFile("Stack.hpp", "old");
            WriteFile("Stack.cpp", "old");
            chmod("Stack.hpp", c.old);
            chmod("Stack.cpp", c.old);
        }
        error = c.error;
        reported = c.reported;
        TResult r;
        {
            const platform::TPosixOps ops = platform::Posix();
            platform::Posix().Fchmod = [](int, mode_t) {
                errno = error;
                return -1;
            };
            platform::Posix().Fstat = [](int fd, struct stat* st) {
                const int rc = platform::RealPosix().Fstat(fd, st);
                if (reported) st->st_mode = (st->st_mode & ~07777) | reported;
                return rc;
            };
            r = Generate();
            platform::Posix() = ops;
        }
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(ReadFile("Stack.hpp"), c.message.empty() ? kHeader : "old");
        std::vector<std::string> here = {"Morvane.c", "Morvane.h", "Stack.hpp"};
        if (c.old || c.message.empty()) here.insert(here.begin() + 2, "Stack.cpp");
        EXPECT_EQ(Entries("."), here);
        struct stat st {};
        ASSERT_EQ(stat("Stack.hpp", &st), 0);
        if (!c.old) {
            EXPECT_EQ(st.st_mode & 07777, 0644u);
        } else if (!c.reported) {
            EXPECT_EQ(st.st_mode & 07777, c.old);
        }
    }
    umask(saved);
}

// A call that fails while an old output is replaced: where the failure
// matters the run stops with it and both old files stay as they were;
// where it does not (no owner to pass on, no attribute flags, no signal
// cover), the run goes on. Either way nothing is left behind.
TEST_F(PosixOutput, AFailingCallLosesNothing) {
    struct TCase {
        const char* name;
        bool afterFirstWrite;  // armed once the new contents are being written
        void (*fail)(platform::TPosixOps& ops);
        std::string message;  // "" for a run that goes on
    };
    const std::vector<TCase> cases = {
        {"the output's entry cannot be read (fstatat)", false,
         [](platform::TPosixOps& ops) {
             ops.Fstatat = [](int, const char*, struct stat*, int) { return errno = EIO, -1; };
         },
         "I/O error 5"},
        {"the check before the exchange (fstatat)", true,
         [](platform::TPosixOps& ops) {
             ops.Fstatat = [](int, const char*, struct stat*, int) { return errno = EIO, -1; };
         },
         "File access denied"},
        {"the contents cannot be looked at (fstat)", true,
         [](platform::TPosixOps& ops) { ops.Fstat = [](int, struct stat*) { return errno = EIO, -1; }; },
         "I/O error 5"},
        {"the owner cannot be passed on (fchown)", true,
         [](platform::TPosixOps& ops) { ops.Fchown = [](int, uid_t, gid_t) { return errno = EPERM, -1; }; }, ""},
        {"no attribute flags (ioctl)", true,
         [](platform::TPosixOps& ops) {
             ops.Ioctl = [](int, unsigned long, void*) { return errno = ENOTTY, -1; };
         },
         ""},
        {"no name length known (fpathconf)", false,
         [](platform::TPosixOps& ops) { ops.Fpathconf = [](int, int) { return errno = EINVAL, -1L; }; }, ""},
        {"signal actions refused (sigaction)", false,
         [](platform::TPosixOps& ops) {
             ops.Sigaction = [](int, const struct sigaction*, struct sigaction*) { return errno = EINVAL, -1; };
         },
         ""},
        {"signals cannot be held (pthread_sigmask)", true,
         [](platform::TPosixOps& ops) {
             ops.Sigmask = [](int, const sigset_t*, sigset_t*) { return EINVAL; };
         },
         ""},
    };
    static platform::TPosixOps failing;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("Stack.hpp", "old header");
        WriteFile("Stack.cpp", "old impl");
        const platform::TPosixOps saved = platform::Posix();
        failing = platform::RealPosix();
        c.fail(failing);
        if (c.afterFirstWrite) {
            platform::Posix().Write = [](int fd, const void* buf, size_t n) {
                platform::Posix() = failing;
                return platform::RealPosix().Write(fd, buf, n);
            };
        } else {
            platform::Posix() = failing;
        }
        const TResult r = Generate();
        platform::Posix() = saved;
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(ReadFile("Stack.hpp"), c.message.empty() ? kHeader : "old header");
        EXPECT_EQ(ReadFile("Stack.cpp"), c.message.empty() ? kImpl : "old impl");
        EXPECT_EQ(Entries("."), (std::vector<std::string>{"Morvane.c", "Morvane.h", "Stack.cpp", "Stack.hpp"}));
        struct sigaction now {};
        ASSERT_EQ(sigaction(SIGTERM, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << "a signal action was left changed";
    }
}

// A folder of the test's with the append-only attribute (chattr +a), taken
// away again when the test is done. Where the test folder's file system has
// no such attribute (tmpfs, overlayfs), it lies on a small ext4 image
// mounted for the test. Needs root, as chattr does.
class TAppendOnlyFolder {
public:
    explicit TAppendOnlyFolder(const std::string& parent) : path_(parent + "/log") {
        mkdir(path_.c_str(), 0755);
        if (Run("chattr +a '" + path_ + "' 2>/dev/null")) return;
        image_ = parent + "/ext4.img";
        if (!Run("truncate -s 8M '" + image_ + "' && mkfs.ext4 -q -F '" + image_ + "' && mount -o loop '" +
                 image_ + "' '" + path_ + "'"))
            throw std::runtime_error("neither chattr +a nor a loop-mounted ext4 image works here");
        mounted_ = true;
        if (!Run("chattr +a '" + path_ + "'")) throw std::runtime_error("chattr +a fails on ext4");
    }
    ~TAppendOnlyFolder() {
        Run("chattr -a '" + path_ + "'");
        if (mounted_) Run("umount '" + path_ + "'");
    }
    TAppendOnlyFolder(const TAppendOnlyFolder&) = delete;
    TAppendOnlyFolder& operator=(const TAppendOnlyFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    static bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }
    std::string path_, image_;
    bool mounted_ = false;
};

// In an append-only folder new files are written where the folder allows
// it, as a redirection writes them, and nothing is ever left behind: a name
// made there could never be removed again. An existing file cannot be
// replaced there ("File access denied"), nor a new one written where the
// file system has no unnamed temporary files.
TEST_F(PosixOutput, AnAppendOnlyFolderGetsNewFilesAndNoDebris) {
    RequireRoot();
    TAppendOnlyFolder folder(dir_.Path());
    struct TCase {
        const char* className;
        ETempFiles temp;
        bool existing;
        std::string message;
    };
    // Each case works on a class of its own, as nothing can be removed.
    const std::vector<TCase> cases = {
        {"New", ETempFiles::kUnnamed, false, ""},
        {"Old", ETempFiles::kUnnamed, true, "File access denied"},
        {"Named", ETempFiles::kNamed, false, "File access denied"},
        {"OldNamed", ETempFiles::kNamed, true, "File access denied"},
    };
    testfiles::TWorkIn in(folder.Path());
    WriteFile("Morvane.h", "<#class>");
    WriteFile("Morvane.c", "<#include>");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className);
        const std::string header = std::string(c.className) + ".hpp", impl = std::string(c.className) + ".cpp";
        if (c.existing) WriteFile(header, "old");
        const std::vector<std::string> before = Entries(".");
        generaterun::TAsker yes{{true, true}, {}};
        std::string message;
        {
            TTempFiles temp(c.temp);
            message = generaterun::RunGenerate(c.className, &yes);
        }
        EXPECT_EQ(message, c.message);
        std::vector<std::string> after = before;
        if (c.message.empty()) {
            after.push_back(header);
            after.push_back(impl);
            std::sort(after.begin(), after.end());
            EXPECT_EQ(ReadFile(header), "T" + std::string(c.className) + "\r\n");
        } else if (c.existing) {
            EXPECT_EQ(ReadFile(header), "old");
        }
        EXPECT_EQ(Entries("."), after);
    }
}

}  // namespace
