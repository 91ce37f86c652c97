// The window program's command line read, with its --help and --version
// texts, as CommandLine.h describes it.
#include "CommandLine.h"

#include <cerrno>
#include <cstring>

namespace form {

namespace {

constexpr int kUsageError = 2;

std::string HelpText(std::string_view toolkitNote) {
    std::string text =
        "Usage: morvane [OPTION]... [--] [FOLDER]\n"
        "Opens the window that writes CLASS.hpp and CLASS.cpp from the templates\n"
        "Morvane.h and Morvane.c in FOLDER, or else in the current folder.\n"
        "\n"
        "Options:\n"
        "  -h, --help       Print this help and exit\n"
        "  --version        Print the version and exit\n"
        "  --choose-folder  Without FOLDER, first ask for the folder to work in\n"
        "                   (the menu entry starts Morvane so)\n"
        "  --               Take the next word as FOLDER even when it begins with -\n";
    if (!toolkitNote.empty()) text += "\n" + std::string(toolkitNote) + "\n";
    text += "\nExit status: 0 when the window is closed, 1 when FOLDER cannot be used,\n"
            "2 usage error.\n";
    return text;
}

TWindowStart UsageError(const std::string& message) {
    TWindowStart start;
    start.Kind = EStartKind::UsageError;
    start.Text = "morvane: " + message + "\nRun 'morvane --help' for usage.\n";
    return start;
}

// The toolkit's option that `word` names, if any, and whether its value
// follows after "=".
const TToolkitOption* ToolkitOption(std::string_view word, std::span<const TToolkitOption> toolkit,
                                    bool& valueAttached) {
    if (word.starts_with("--")) word.remove_prefix(1);
    const size_t equals = word.find('=');
    valueAttached = equals != std::string_view::npos;
    const std::string_view name = word.substr(0, equals);
    for (const TToolkitOption& option : toolkit) {
        if (option.Name == name && (option.TakesValue || !valueAttached)) return &option;
    }
    return nullptr;
}

}  // namespace

TWindowStart ReadCommandLine(const std::vector<std::string>& args, std::span<const TToolkitOption> toolkit,
                             std::string_view toolkitNote) {
    TWindowStart start;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        // "-" alone is a name, as for most programs that take files.
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            start.Folders.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
        } else if (word == "-h" || word == "--help") {
            start.Kind = EStartKind::Help;
            start.Text = HelpText(toolkitNote);
            return start;
        } else if (word == "--version") {
            start.Kind = EStartKind::Version;
            start.Text = "morvane " MORVANE_VERSION "\n";
            return start;
        } else if (word == kChooseFolderOption) {
            start.ChooseFolder = true;
        } else {
            bool valueAttached = false;
            const TToolkitOption* option = ToolkitOption(word, toolkit, valueAttached);
            if (!option) return UsageError("unknown option '" + word + "'");
            start.ToolkitArgs.push_back(word);
            if (option->TakesValue && !valueAttached) {
                if (i + 1 == args.size()) return UsageError("option '" + word + "' needs a value");
                start.ToolkitArgs.push_back(args[++i]);
            }
        }
    }
    return start;
}

int PrintStart(const TWindowStart& start, std::FILE* out, std::FILE* err) {
    if (start.Kind == EStartKind::UsageError) {
        std::fputs(start.Text.c_str(), err);
        return kUsageError;
    }
    // Help and version are results like any other: a write that fails (a
    // full disk, a closed pipe) is a failure.
    std::fputs(start.Text.c_str(), out);
    if (std::fflush(out) == 0 && !std::ferror(out)) return 0;
    const int error = errno;
    std::fprintf(err, "morvane: cannot write to standard output: %s\n", std::strerror(error));
    return 1;
}

}  // namespace form
