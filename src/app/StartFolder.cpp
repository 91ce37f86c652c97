#include "StartFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

std::optional<std::string> EnterStartFolder(int argc, char** argv) {
    std::vector<std::string> folders;
    for (int i = 1; i < argc; ++i) {
        // "--" lets a folder's name begin with "-".
        if (folders.empty() && i == 1 && std::strcmp(argv[i], "--") == 0) continue;
        folders.emplace_back(argv[i]);
    }
    if (folders.empty()) return std::nullopt;
    if (folders.size() > 1)
        return "Start Morvane with one folder at most; it was given " + std::to_string(folders.size());

    const std::string& folder = folders.front();
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return "Cannot work in " + folder + ": there is no such folder";
        return "Cannot work in " + folder + ": " + std::strerror(errno);
    }
    if (!S_ISDIR(st.st_mode)) return "Cannot work in " + folder + ": it is not a folder";
    if (chdir(folder.c_str()) != 0) return "Cannot work in " + folder + ": " + std::strerror(errno);
    return std::nullopt;
}
