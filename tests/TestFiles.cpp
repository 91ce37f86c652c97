// What TestFiles.h declares.
#include "TestFiles.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testfiles {

TTempDir::TTempDir() {
#ifdef _WIN32
    // No mkdtemp: a random name, created only if it is new.
    static std::mt19937 rng(std::random_device{}() ^ GetCurrentProcessId());
    const std::string base = fs::temp_directory_path().string() + "\\morvane-test-";
    for (;;) {
        path_ = base + std::to_string(rng());
        if (CreateDirectoryA(path_.c_str(), nullptr)) return;
        if (GetLastError() != ERROR_ALREADY_EXISTS) throw std::runtime_error("cannot make " + path_);
    }
#else
    std::string tmpl = (fs::temp_directory_path() / "morvane-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
#endif
}

TTempDir::~TTempDir() {
    std::error_code ec;
    // Restore write access first, so read-only fixtures can be removed.
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
#ifdef _WIN32
        else  // Windows deletes no read-only file
            SetFileAttributesA(it->path().string().c_str(), FILE_ATTRIBUTE_NORMAL);
#endif
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::vector<std::string> TTempDir::Entries() const { return testfiles::Entries(path_); }

std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
#ifdef _WIN32
    // By the A calls, so that names are the bytes the core works with.
    WIN32_FIND_DATAA entry;
    const HANDLE find = FindFirstFileA((dir + "\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot list " + dir);
    do {
        const std::string name = entry.cFileName;
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(find, &entry));
    FindClose(find);
#else
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
#endif
    std::sort(names.begin(), names.end());
    return names;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

#ifdef _WIN32
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
#else
bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }
#endif

TWorkIn::TWorkIn(const std::string& dir) : previous_(fs::current_path().string()) {
    fs::current_path(dir);
}

TWorkIn::~TWorkIn() {
    std::error_code ec;
    fs::current_path(previous_, ec);
}

#ifndef _WIN32
namespace {

std::string RunForked(const std::function<std::string()>& body, bool asNobody) {
    int p[2];
    if (pipe(p) != 0) return "pipe failed";
    const pid_t child = fork();
    if (child == 0) {
        close(p[0]);
        std::string result;
        if (asNobody && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
             setresuid(65534, 65534, 65534) != 0))
            result = "cannot become nobody";
        else
            result = body();
        (void)!write(p[1], result.data(), result.size());
        _exit(0);
    }
    close(p[1]);
    std::string out;
    char buf[256];
    for (ssize_t n; (n = read(p[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    close(p[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status)) out += "child ended by signal " + std::to_string(WTERMSIG(status));
    return out;
}

}  // namespace

std::string InChild(const std::function<std::string()>& body) { return RunForked(body, false); }

std::string AsNobody(const std::function<std::string()>& body) { return RunForked(body, true); }
#endif

}  // namespace testfiles
