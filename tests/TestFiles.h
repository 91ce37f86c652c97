// Small file helpers for tests: a fresh temporary folder per test, reading
// and writing whole files, and working inside a folder for a while.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace testfiles {

class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string Path(const std::string& name) const { return path_ + "/" + name; }
    // Names of the folder's entries (see testfiles::Entries).
    std::vector<std::string> Entries() const;

private:
    std::string path_;
};

// Names of the entries of the folder `dir`, sorted, without "." and "..".
std::vector<std::string> Entries(const std::string& dir);

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);

// Makes `dir` the current directory until destroyed.
class TWorkIn {
public:
    explicit TWorkIn(const std::string& dir);
    ~TWorkIn();
    TWorkIn(const TWorkIn&) = delete;
    TWorkIn& operator=(const TWorkIn&) = delete;

private:
    std::string previous_;
};

#ifndef _WIN32
// Runs `body` in a forked child process and returns what it returned (by
// convention "" for success, else what went wrong).
std::string InChild(const std::function<std::string()>& body);

// The same as the unprivileged user "nobody" (uid and gid 65534), since
// root ignores permission bits.
std::string AsNobody(const std::function<std::string()>& body);
#endif

}  // namespace testfiles
