// How the POSIX platform replaces an output: only through links the kernel
// would let the caller write through, only regular files, never a file
// without a write bit, with the set-ID bits kept, and with no temporary file
// left behind by a signal or the file-size limit.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ClassGen.h"
#include "GenerateRun.h"
#include "Platform.h"
#include "Posix.h"
#include "TempFileKinds.h"
#include "TestFiles.h"

using testfiles::AsNobody;
using testfiles::Entries;
using testfiles::ETempFiles;
using testfiles::Exists;
using testfiles::InChild;
using testfiles::ReadFile;
using testfiles::TTempFiles;
using testfiles::WriteFile;

namespace fs = std::filesystem;

namespace {

const std::string kHeader = "TStack\r\n";  // from the header template "<#class>"
const std::string kImpl = "Stack\r\n";     // from the implementation template "<#include>"

std::string Question(const std::string& output) {
    return "File " + output + " exists.\r\nOk to Overwrite?";
}

struct TResult {
    std::string message;             // "" on success
    std::vector<std::string> asked;  // the overwrite questions, in order
};

// One Generate of class Stack in the current folder, both questions
// answered with `answer`.
TResult Generate(bool answer = true) {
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
        WriteFile("Morvane.h", "<#class>");
        WriteFile("Morvane.c", "<#include>");
    }

    void RequireRoot() {
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root: it plays a privileged run against other users";
    }

    testfiles::TTempDir dir_;
    testfiles::TWorkIn work_;
};

// --- Links and the kernel's own protections --------------------------------

// Sets a file-system sysctl for its lifetime, when this process may.
class TSysctl {
public:
    TSysctl(const std::string& name, const std::string& value) : path_("/proc/sys/fs/" + name) {
        std::ifstream in(path_);
        std::getline(in, old_);
        set_ = !old_.empty() && Write(value);
    }
    ~TSysctl() {
        if (set_) Write(old_);
    }
    bool Set() const { return set_; }

private:
    bool Write(const std::string& value) {
        std::ofstream out(path_);
        out << value << '\n';
        out.flush();
        return static_cast<bool>(out);
    }
    std::string path_, old_;
    bool set_ = false;
};

// What the kernel answers when root opens `output` for writing the way an
// in-place write does (O_CREAT, without truncating); a file the open made at
// `target` is removed again.
bool KernelLetsUsWrite(const std::string& output, const std::string& target) {
    const bool existed = Exists(target);
    const int fd =
        open(output.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    close(fd);
    if (!existed) unlink(target.c_str());
    return true;
}

// Makes `path` as the user nobody: a link to `target`, or an empty file of
// nobody's when there is no target.
void PlantAsNobody(const std::string& path, const std::string& target = "") {
    EXPECT_EQ(AsNobody([&]() -> std::string {
                  const int rc = target.empty() ? creat(path.c_str(), 0666)
                                                : symlink(target.c_str(), path.c_str());
                  return rc >= 0 ? "" : path + ": " + strerror(errno);
              }),
              "");
}

// The attack: as root, generating in a sticky world-writable folder where
// another user (nobody) planted the outputs, pointing into a folder only root
// may write. The run must get exactly the kernel's answer for an open
// through the planted link, under every setting of the link protections.
TEST_F(PosixOutput, LinksPlantedByOthersGetTheKernelsAnswer) {
    RequireRoot();
    chmod(dir_.Path().c_str(), 0755);
    mkdir("pub", 01777);
    chmod("pub", 01777);
    mkdir("vault", 0700);
    mkdir("home", 0755);
    const std::string root = dir_.Path();
    const std::string pub = root + "/pub/", vault = root + "/vault/", home = root + "/home/";
    const std::string secret = vault + "secret.conf";
    struct TCase {
        const char* name;
        const char* folder;  // where Generate runs
        const char* output;  // the planted output, Stack.hpp or Stack.cpp
        std::string target;  // where its bytes would go
        std::function<void()> plant;
    };
    const std::vector<TCase> cases = {
        {"nobody's link to a root-only file", "pub", "Stack.hpp", secret,
         [&] { PlantAsNobody(pub + "Stack.hpp", secret); }},
        {"nobody's dangling link into a root-only folder", "pub", "Stack.cpp", vault + "newfile",
         [&] { PlantAsNobody(pub + "Stack.cpp", vault + "newfile"); }},
        {"nobody's file in the sticky folder", "pub", "Stack.hpp", pub + "Stack.hpp",
         [&] { PlantAsNobody(pub + "Stack.hpp"); }},
        {"root's link to nobody's file in the sticky folder", "home", "Stack.hpp",
         pub + "Other.hpp",
         [&] {
             PlantAsNobody(pub + "Other.hpp");
             symlink((pub + "Other.hpp").c_str(), (home + "Stack.hpp").c_str());
         }},
        // Root's own link is always followed: the protections must not refuse too much.
        {"root's own link in the sticky folder", "pub", "Stack.hpp", secret,
         [&] { symlink(secret.c_str(), (pub + "Stack.hpp").c_str()); }},
    };
    // Every combination of the two protections, when this process may set
    // them; otherwise the machine's own setting.
    std::vector<std::pair<const char*, const char*>> settings = {
        {"0", "0"}, {"1", "0"}, {"0", "1"}, {"1", "1"}};
    if (!TSysctl("protected_symlinks", "0").Set() || !TSysctl("protected_regular", "0").Set())
        settings = {{nullptr, nullptr}};
    int refused = 0;
    for (const auto& [symlinks, regular] : settings) {
        const std::string setting = symlinks ? std::string(", protected_symlinks=") + symlinks +
                                                   ", protected_regular=" + regular
                                             : "";
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name + setting);
            for (const std::string& folder : {pub, vault, home})
                for (const auto& e : fs::directory_iterator(folder)) fs::remove(e.path());
            for (const std::string& folder : {pub, home}) {
                WriteFile(folder + "Morvane.h", "<#class>");
                WriteFile(folder + "Morvane.c", "<#include>");
            }
            WriteFile(secret, "secret");
            c.plant();
            const std::string folder = root + "/" + c.folder + "/";
            const std::string output = folder + c.output;
            const bool existed = Exists(c.target);
            const std::string before = existed ? ReadFile(c.target) : "";

            std::optional<TSysctl> links, regulars;
            if (symlinks) links.emplace("protected_symlinks", symlinks);
            if (regular) regulars.emplace("protected_regular", regular);
            const bool allowed = KernelLetsUsWrite(output, c.target);
            TResult r;
            {
                testfiles::TWorkIn in(folder);
                r = Generate();
            }
            links.reset();
            regulars.reset();

            const bool header = std::string(c.output) == "Stack.hpp";
            EXPECT_EQ(r.asked, std::vector<std::string>{Question(c.output)});
            if (allowed) {
                EXPECT_EQ(r.message, "");
                EXPECT_EQ(ReadFile(c.target), header ? kHeader : kImpl);
            } else {
                ++refused;
                EXPECT_EQ(r.message, "File access denied");
                EXPECT_EQ(Exists(c.target), existed);
                if (existed) {
                    EXPECT_EQ(ReadFile(c.target), before);
                }
            }
            struct stat st {};
            EXPECT_EQ(lstat(output.c_str(), &st), 0);
            EXPECT_EQ(S_ISLNK(st.st_mode), c.target != output) << "the link itself stays";
            // Nothing else anywhere, no temporary file either; Stack.cpp is a
            // new file once the header is written.
            std::vector<std::string> here = {"Morvane.c", "Morvane.h", "Stack.hpp"};
            if (!header || allowed) here.insert(here.begin() + 2, "Stack.cpp");
            EXPECT_EQ(Entries(folder), here);
            std::vector<std::string> inVault = {"secret.conf"};
            if (allowed && c.target == vault + "newfile")
                inVault.insert(inVault.begin(), "newfile");
            EXPECT_EQ(Entries(vault), inVault);
            for (const auto& e : fs::directory_iterator(pub))
                EXPECT_NE(e.path().filename().string().rfind(".morvane-", 0), 0u) << e.path();
        }
    }
    if (settings.size() > 1) {
        EXPECT_GT(refused, 0) << "the protections never refused anything";
    }
}

// A link to a missing file counts as a file: writing through it creates a
// file elsewhere, so the user is asked first, and nothing is left at its
// target by a refusal or a failure.
TEST_F(PosixOutput, DanglingLinks) {
    mkdir("gen", 0755);
    struct TCase {
        const char* name;
        const char* link;  // what Stack.hpp points to
        bool answer;
        std::function<void()> before;  // prepares the run
        std::string message;
        bool written;  // gen/Stack.hpp holds the header afterwards
    };
    const std::vector<TCase> cases = {
        {"yes creates the target", "gen/Stack.hpp", true, [] {}, "", true},
        {"no creates nothing", "gen/Stack.hpp", false, [] {}, "", false},
        {"a missing template leaves nothing", "gen/Stack.hpp", true,
         [] { std::remove("Morvane.h"); }, "Cannot open file Morvane.h", false},
        {"the target's folder is missing", "nowhere/Stack.hpp", true, [] {}, "Invalid filename",
         false},
        {"a link to a folder name", "gen/missing/", true, [] {}, "File access denied", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove("Stack.hpp");
        std::remove("Stack.cpp");
        std::remove("gen/Stack.hpp");
        WriteFile("Morvane.h", "<#class>");
        symlink(c.link, "Stack.hpp");
        c.before();
        const TResult r = Generate(c.answer);
        EXPECT_EQ(r.asked, std::vector<std::string>{Question("Stack.hpp")});
        EXPECT_EQ(r.message, c.message);
        if (c.written) {
            EXPECT_EQ(ReadFile("gen/Stack.hpp"), kHeader);
        }
        EXPECT_EQ(Entries("gen"),
                  c.written ? std::vector<std::string>{"Stack.hpp"} : std::vector<std::string>{});
        struct stat st {};
        EXPECT_TRUE(lstat("Stack.hpp", &st) == 0 && S_ISLNK(st.st_mode));
    }

    // A user who may not create the target gets a refusal and nothing else.
    if (geteuid() != 0) return;
    chmod(dir_.Path().c_str(), 0777);
    chmod("gen", 0755);
    std::remove("Stack.hpp");
    std::remove("Stack.cpp");
    symlink("gen/Stack.hpp", "Stack.hpp");
    const std::string root = dir_.Path();
    EXPECT_EQ(AsNobody([&]() -> std::string {
                  if (chdir(root.c_str()) != 0) return "chdir";
                  const TResult r = Generate();
                  return r.message == "File access denied" ? "" : "got '" + r.message + "'";
              }),
              "");
    EXPECT_TRUE(Entries("gen").empty());
    EXPECT_FALSE(Exists("Stack.cpp"));
}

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

// --- What is replaced at all -------------------------------------------------

// Devices, FIFOs and sockets are never replaced, nor written, nor opened in
// a way that could block; neither is what a link leads to.
TEST_F(PosixOutput, OnlyRegularFilesAreReplaced) {
    RequireRoot();  // making a device node needs root
    int reader = -1;
    const std::vector<std::pair<const char*, std::function<void()>>> kinds = {
        {"FIFO without a reader", [] { mkfifo("node", 0666); }},
        {"FIFO with a reader",
         [&] {
             mkfifo("node", 0666);
             reader = open("node", O_RDONLY | O_NONBLOCK);
         }},
        {"character device", [] { mknod("node", S_IFCHR | 0666, makedev(1, 3)); }},
        {"socket",
         [] {
             const int s = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un addr{};
             addr.sun_family = AF_UNIX;
             std::strcpy(addr.sun_path, "node");
             bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
             close(s);
         }},
    };
    for (const auto& [kind, make] : kinds) {
        for (const bool throughLink : {false, true}) {
            SCOPED_TRACE(std::string(kind) + (throughLink ? " through a link" : ""));
            std::remove("Stack.hpp");
            std::remove("node");
            make();
            ASSERT_TRUE(Exists("node"));
            if (throughLink)
                symlink("node", "Stack.hpp");
            else
                std::rename("node", "Stack.hpp");
            const std::string node = throughLink ? "node" : "Stack.hpp";
            struct stat before {
            }, after{};
            ASSERT_EQ(lstat(node.c_str(), &before), 0);
            const TResult r = Generate();
            EXPECT_EQ(r.asked, std::vector<std::string>{Question("Stack.hpp")});
            EXPECT_EQ(r.message, "File access denied");
            ASSERT_EQ(lstat(node.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_FALSE(Exists("Stack.cpp"));
            if (reader >= 0) {
                char byte;
                EXPECT_EQ(read(reader, &byte, 1), 0) << "nothing was written into the FIFO";
                close(reader);
                reader = -1;
            }
            std::vector<std::string> expected = {"Morvane.c", "Morvane.h", "Stack.hpp"};
            if (throughLink) expected.push_back("node");
            EXPECT_EQ(Entries("."), expected);
            std::remove("node");
        }
    }
}

// A file without any write bit is read-only for everyone: root is refused
// too, as an administrator is for a read-only file on Windows. A single
// write bit, whoever's, lets root replace it.
TEST_F(PosixOutput, NoWriteBitMeansReadOnlyEvenForRoot) {
    RequireRoot();
    const std::vector<std::pair<mode_t, bool>> modes = {
        {0444, false}, {0000, false}, {0555, false}, {0111, false},
        {0200, true},  {0020, true},  {0002, true},  {0644, true},
    };
    for (const auto& [mode, replaced] : modes) {
        for (const bool throughLink : {false, true}) {
            SCOPED_TRACE(std::to_string(mode) + (throughLink ? " through a link" : ""));
            const std::string file = throughLink ? "real.hpp" : "Stack.hpp";
            std::remove("Stack.hpp");
            std::remove("Stack.cpp");
            WriteFile(file, "read-only?");
            chmod(file.c_str(), mode);
            if (throughLink) symlink("real.hpp", "Stack.hpp");
            const TResult r = Generate();
            EXPECT_EQ(r.asked, std::vector<std::string>{Question("Stack.hpp")});
            EXPECT_EQ(r.message, replaced ? "" : "File access denied");
            EXPECT_EQ(ReadFile(file), replaced ? kHeader : "read-only?");
            struct stat st {};
            ASSERT_EQ(stat(file.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, mode);
            std::remove("real.hpp");
        }
    }
}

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

// --- Interruptions -----------------------------------------------------------

// Where a child Generate stops: at the first write of the new contents, or
// when they are about to be renamed into place.
enum class EStop { kWrite, kRename };

int stopNotify = -1;

[[noreturn]] void StopHere() {
    (void)!write(stopNotify, "s", 1);
    for (;;) pause();
}

// Signals whose default action ends the process (SIGXFSZ aside, which is
// ignored while writing): Ctrl-C, Ctrl-\\, kill, a closed pipe, timers, the
// user's own and the real-time ones.
const std::vector<int>& EndingSignals() {
    static const std::vector<int> signals = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1,  SIGUSR2,
                                             SIGALRM, SIGPIPE,   SIGPOLL, SIGPROF, SIGVTALRM, SIGXCPU,
                                             SIGPWR,  SIGSTKFLT, SIGSYS,  SIGTRAP, SIGRTMIN,  SIGRTMAX};
    return signals;
}

// A child that may end by a signal: every one at its default action, and
// no core file (SIGQUIT would leave one in the folder).
void PrepareForSignals() {
    for (const int sig : EndingSignals()) signal(sig, SIG_DFL);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
}

// Kills the stopped child with `sig`: whether it ended by that signal.
std::string KillAndReap(pid_t child, int sig) {
    kill(child, sig);
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 12000 && (done = waitpid(child, &status, WNOHANG)) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (done == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return "the signal did not end the child";
    }
    if (!WIFSIGNALED(status) || WTERMSIG(status) != sig) return "status " + std::to_string(status);
    return "";
}

// A signal that ends Generate leaves no temporary file: with an unnamed one
// not even SIGKILL does; a named one (also the unnamed one once linked in,
// just before the rename) is removed on every signal that ends the process,
// and the process still ends by that signal.
TEST_F(PosixOutput, SignalsLeaveNoTemporaryFile) {
    struct TCase {
        ETempFiles kind;
        EStop stop;
        int sig;
    };
    std::vector<TCase> cases = {{ETempFiles::kUnnamed, EStop::kWrite, SIGKILL}};
    for (const auto kind : {ETempFiles::kUnnamed, ETempFiles::kNamed})
        for (const auto stop : {EStop::kWrite, EStop::kRename})
            for (const int sig : EndingSignals()) cases.push_back({kind, stop, sig});
    WriteFile("Stack.hpp", "precious");
    const std::vector<std::string> before = Entries(".");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(Describe(c.kind)) + ", stopped at " +
                     (c.stop == EStop::kWrite ? "the first write" : "the rename") + ", " +
                     strsignal(c.sig));
        int p[2];
        ASSERT_EQ(pipe(p), 0);
        const pid_t child = fork();
        if (child == 0) {
            close(p[0]);
            stopNotify = p[1];
            PrepareForSignals();
            auto& ops = classgen::Posix();
            if (c.stop == EStop::kWrite)
                ops.Write = [](int, const void*, size_t) -> ssize_t { StopHere(); };
            else
                ops.Renameat = [](int, const char*, int, const char*, unsigned) -> int {
                    StopHere();
                };
            TTempFiles temp(c.kind);
            Generate();
            _exit(0);
        }
        close(p[1]);
        char byte;
        const bool stopped = read(p[0], &byte, 1) == 1;
        close(p[0]);
        EXPECT_TRUE(stopped) << "the child never got there";
        const std::vector<std::string> whileStopped = Entries(".");
        // Only a named temporary file shows while the child is stopped.
        const bool named = c.kind == ETempFiles::kNamed || c.stop == EStop::kRename;
        EXPECT_EQ(whileStopped.size(), before.size() + (named ? 1 : 0));
        EXPECT_EQ(KillAndReap(child, c.sig), "");
        EXPECT_EQ(Entries("."), before);
        EXPECT_EQ(ReadFile("Stack.hpp"), "precious");
    }
}

// Two outputs alive at once (init --force writes both before putting either
// in place): a signal removes every temporary file alive at that moment,
// while the first is put in place and after it.
TEST_F(PosixOutput, SignalsLeaveNoTemporaryFileOfAnyOutput) {
    enum class EWhen { kFirstSync, kAfterFirstCommit };
    const std::vector<std::string> before = Entries(".");
    for (const auto kind : {ETempFiles::kUnnamed, ETempFiles::kNamed}) {
        for (const auto when : {EWhen::kFirstSync, EWhen::kAfterFirstCommit}) {
            for (const int sig : {SIGINT, SIGTERM}) {
                SCOPED_TRACE(std::string(Describe(kind)) +
                             (when == EWhen::kFirstSync ? ", while the first is synced, "
                                                        : ", after the first is in place, ") +
                             strsignal(sig));
                int p[2];
                ASSERT_EQ(pipe(p), 0);
                const pid_t child = fork();
                if (child == 0) {
                    close(p[0]);
                    stopNotify = p[1];
                    PrepareForSignals();
                    TTempFiles temp(kind);
                    auto& platform = classgen::Platform();
                    const auto first = platform.CreateOutput("A.hpp");
                    first->Write("a");
                    const auto second = platform.CreateOutput("B.hpp");
                    second->Write("b");
                    if (when == EWhen::kFirstSync)
                        classgen::Posix().Fsync = [](int) -> int { StopHere(); };
                    first->Commit();
                    classgen::Posix().Fsync = [](int) -> int { StopHere(); };
                    second->Commit();
                    _exit(0);
                }
                close(p[1]);
                char byte;
                EXPECT_EQ(read(p[0], &byte, 1), 1) << "the child never got there";
                close(p[0]);
                EXPECT_EQ(KillAndReap(child, sig), "");
                std::vector<std::string> expected = before;
                if (when == EWhen::kAfterFirstCommit) expected.insert(expected.begin(), "A.hpp");
                EXPECT_EQ(Entries("."), expected);
                std::remove("A.hpp");
            }
        }
    }
}

// The file-size limit (ulimit -f) makes a write fail with EFBIG, reported
// like any write failure, instead of killing the process with SIGXFSZ.
TEST_F(PosixOutput, FileSizeLimitIsAWriteFailure) {
    std::string big;
    for (int i = 0; i < 100; ++i) big += std::string(99, 'x') + "\n";
    WriteFile("Morvane.h", big);
    WriteFile("Stack.hpp", "precious");
    const std::vector<std::string> before = Entries(".");
    for (const auto kind : {ETempFiles::kUnnamed, ETempFiles::kNamed}) {
        SCOPED_TRACE(Describe(kind));
        EXPECT_EQ(InChild([kind]() -> std::string {
                      signal(SIGXFSZ, SIG_DFL);
                      const rlimit limit{4096, 4096};
                      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return "setrlimit";
                      TTempFiles temp(kind);
                      const std::string message = Generate().message;
                      struct sigaction now {};
                      sigaction(SIGXFSZ, nullptr, &now);
                      if (now.sa_handler != SIG_DFL) return "SIGXFSZ was left ignored";
                      return message == "I/O error 27" ? "" : "got '" + message + "'";
                  }),
                  "");
        EXPECT_EQ(Entries("."), before);
        EXPECT_EQ(ReadFile("Stack.hpp"), "precious");
    }
}

int customCalls = 0;
void CustomHandler(int) { ++customCalls; }

sighandler_t CurrentAction(int sig) {
    struct sigaction now {};
    sigaction(sig, nullptr, &now);
    return now.sa_handler;
}

// Generate changes the signal actions only while it writes an output, and
// only where a signal would end the process anyway: a program's own handler
// or an ignored signal is left as it is, and everything comes back after.
TEST_F(PosixOutput, SignalActionsComeBackAfterwards) {
    EXPECT_EQ(InChild([]() -> std::string {
                  signal(SIGINT, CustomHandler);
                  signal(SIGTERM, SIG_DFL);
                  signal(SIGHUP, SIG_IGN);
                  signal(SIGXFSZ, SIG_DFL);
                  static std::string during;
                  auto& ops = classgen::Posix();
                  ops.Write = [](int fd, const void* b, size_t n) {
                      during = CurrentAction(SIGINT) == CustomHandler &&
                                       CurrentAction(SIGHUP) == SIG_IGN &&
                                       CurrentAction(SIGTERM) != SIG_DFL &&
                                       CurrentAction(SIGXFSZ) == SIG_IGN
                                   ? "ok"
                                   : "wrong actions while writing";
                      return classgen::RealPosix().Write(fd, b, n);
                  };
                  std::string errors;
                  if (Generate().message != "") errors += "generate failed; ";
                  std::remove("Morvane.c");
                  if (Generate().message != "Cannot open file Morvane.c") errors += "no failure; ";
                  if (during != "ok") errors += during + "; ";
                  if (CurrentAction(SIGINT) != CustomHandler || CurrentAction(SIGTERM) != SIG_DFL ||
                      CurrentAction(SIGHUP) != SIG_IGN || CurrentAction(SIGXFSZ) != SIG_DFL)
                      errors += "actions not restored; ";
                  raise(SIGINT);
                  if (customCalls != 1) errors += "own handler lost; ";
                  return errors;
              }),
              "");
}

}  // namespace
