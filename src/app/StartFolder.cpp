// Entering the folder the window works in, or asking for one when the menu
// started it, as StartFolder.h describes it.
#include "StartFolder.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace {

// A UTF-8 name as a path: on Windows the narrow string would be read in
// another code page.
std::filesystem::path PathOf(const std::string& name) {
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

// Enters the one folder of `folders`, if any.
std::optional<std::string> EnterFolder(const std::vector<std::string>& folders) {
    namespace fs = std::filesystem;
    if (folders.empty()) return std::nullopt;
    if (folders.size() > 1)
        return "Start Morvane with one folder at most; it was given " + std::to_string(folders.size());

    const std::string& folder = folders.front();
    std::error_code ec;
    const fs::file_status status = fs::status(PathOf(folder), ec);
    if (status.type() == fs::file_type::not_found || ec == std::errc::not_a_directory)
        return "Cannot work in " + folder + ": there is no such folder";
    if (ec) return "Cannot work in " + folder + ": " + ec.message();
    if (!fs::is_directory(status)) return "Cannot work in " + folder + ": it is not a folder";
    fs::current_path(PathOf(folder), ec);
    if (ec) return "Cannot work in " + folder + ": " + ec.message();
    return std::nullopt;
}

}  // namespace

std::optional<std::string> EnterStartFolder(const std::vector<std::string>& args) {
    std::vector<std::string> folders = args;
    if (!folders.empty() && folders.front() == "--") folders.erase(folders.begin());
    return EnterFolder(folders);
}

std::optional<std::string> EnterStartFolder(int argc, char** argv) {
    return EnterStartFolder(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}

TFolderStart SettleStartFolder(const form::TWindowStart& start, const TChooseFolder& choose) {
    std::vector<std::string> folders = start.Folders;
    if (folders.empty() && start.ChooseFolder) {
        std::optional<std::string> chosen = choose();
        if (!chosen) return {EFolderStart::Cancelled, {}};
        folders.push_back(std::move(*chosen));
    }
    if (std::optional<std::string> error = EnterFolder(folders)) return {EFolderStart::Refused, std::move(*error)};
    return {};
}
