// The window program's command line, "morvane [OPTION]... [--] [FOLDER]",
// read before any toolkit starts, so that --help and --version need no
// display and a mistyped option is a usage error, as for morvane-cli.
#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace form {

// An option the toolkit takes for itself (Qt's "-style NAME", "-reverse"),
// handed on to it untouched. It may also be written with two dashes, and
// its value after "=".
struct TToolkitOption {
    std::string_view Name;  // with one dash: "-style"
    bool TakesValue = false;
};

enum class EStartKind {
    Window,      // open the window
    Help,        // print Text on standard output, exit 0
    Version,     // the same
    UsageError,  // print Text on standard error, exit 2
};

struct TWindowStart {
    EStartKind Kind = EStartKind::Window;
    // The words that are not options: the folder to work in, one at most.
    std::vector<std::string> Folders;
    // Without a folder, ask the user for one first (the menu entry's way).
    bool ChooseFolder = false;
    // The toolkit's options, in their order, each with its value.
    std::vector<std::string> ToolkitArgs;
    // What to print for Help, Version and UsageError.
    std::string Text;
};

// The option that makes the window ask for its folder.
inline constexpr std::string_view kChooseFolderOption = "--choose-folder";

// Reads the words after the program's name. Before a "--", "-h" and
// "--help", "--version" and the first unknown option decide at once, in
// their order; every word after it is a folder. `toolkitNote`, when not
// empty, ends the help with a paragraph on the toolkit's options.
TWindowStart ReadCommandLine(const std::vector<std::string>& args,
                             std::span<const TToolkitOption> toolkit = {},
                             std::string_view toolkitNote = {});

// Prints what a start other than Window prints and gives the exit status:
// 0 for help and version (1 when standard output cannot take them), 2 for
// a usage error.
int PrintStart(const TWindowStart& start, std::FILE* out = stdout, std::FILE* err = stderr);

}  // namespace form
