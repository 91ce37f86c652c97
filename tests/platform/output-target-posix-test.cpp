// Where the POSIX platform lets an output go: only through links the kernel
// would let the caller write through, and only over regular files that have
// a write bit.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "PosixOutput.h"
#include "TestFiles.h"

using namespace posixoutput;

namespace fs = std::filesystem;

namespace {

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

}  // namespace
