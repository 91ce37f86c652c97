#include "StartFolder.h"

#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

std::optional<std::string> EnterStartFolder(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::vector<std::string> folders;
    for (int i = 1; i < argc; ++i) {
        // "--" lets a folder's name begin with "-".
        if (i == 1 && std::strcmp(argv[i], "--") == 0) continue;
        folders.emplace_back(argv[i]);
    }
    if (folders.empty()) return std::nullopt;
    if (folders.size() > 1)
        return "Start Morvane with one folder at most; it was given " + std::to_string(folders.size());

    const std::string& folder = folders.front();
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    if (status.type() == fs::file_type::not_found || ec == std::errc::not_a_directory)
        return "Cannot work in " + folder + ": there is no such folder";
    if (ec) return "Cannot work in " + folder + ": " + ec.message();
    if (!fs::is_directory(status)) return "Cannot work in " + folder + ": it is not a folder";
    fs::current_path(folder, ec);
    if (ec) return "Cannot work in " + folder + ": " + ec.message();
    return std::nullopt;
}
