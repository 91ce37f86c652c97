// How the POSIX platform puts an output's new contents in place: only while
// the place still holds what was checked, never over what came meanwhile,
// and with the set-ID bits kept where their owner and group are.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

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
    explicit TMeddleAtFirstWrite(std::function<void()> meddle) : saved_(classgen::Posix()) {
        meddle_ = std::move(meddle);
        classgen::Posix().Write = [](int fd, const void* buf, size_t n) {
            if (meddle_) std::exchange(meddle_, nullptr)();
            return classgen::RealPosix().Write(fd, buf, n);
        };
    }
    ~TMeddleAtFirstWrite() { classgen::Posix() = saved_; }

private:
    static inline std::function<void()> meddle_;
    classgen::TPosixOps saved_;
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
        : saved_(classgen::Posix()), temp_(how == EPutInPlace::kUnnamed ? ETempFiles::kUnnamed : ETempFiles::kNamed) {
        if (how != EPutInPlace::kNamedWithoutNoReplace) return;
        classgen::Posix().Renameat = [](int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
            if (flags & RENAME_NOREPLACE) {
                errno = EINVAL;
                return -1;
            }
            return classgen::RealPosix().Renameat(fromDir, from, toDir, to, flags);
        };
    }
    ~TPutInPlace() { classgen::Posix() = saved_; }

private:
    classgen::TPosixOps saved_;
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

}  // namespace
