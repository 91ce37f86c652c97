// morvane-cli generate --dry-run and --diff: what generate would do with
// each output, and why, without writing or asking anything.
#include "GenerateDryRun.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

#include "ClassGen.h"
#include "Errors.h"
#include "CommandOutput.h"
#include "Messages.h"
#include "OutputSink.h"
#include "Platform.h"
#include "System.h"
#include "UnifiedDiff.h"

namespace cli {

namespace {

// The bytes of an existing output; none when it cannot be read (a link to
// a missing file, say).
std::optional<std::string> ReadOld(const std::string& name) {
    std::ifstream in(platform::PathOf(name), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

// Why generate could not make `name` where no file stands, in generate's
// own words where it has them; empty when it could.
std::string Unwritable(const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path path = platform::PathOf(name);
    std::error_code ec;
    const fs::file_type type = fs::symlink_status(path, ec).type();
    if (type == fs::file_type::directory) return "a folder has this name";
    if (type == fs::file_type::not_found) {
        // A missing folder, or a file where a folder should be, as on the way
        // to Morvane.h/Stack.hpp.
        const fs::path folder = path.parent_path();
        if (folder.empty() || fs::is_directory(folder, ec)) return "";
        return classgen::EInOutError::FromCode(3).what();
    }
    if (ec == std::errc::filename_too_long || ec == std::errc::invalid_argument)
        return classgen::EInOutError::FromCode(3).what();
    if (ec == std::errc::permission_denied) return classgen::EInOutError::FromCode(5).what();
    return ec ? ec.message() : "something other than a file has this name";
}

// What generate would do with an existing output, asked nothing.
std::string Verdict(const TGenerateOptions& options, bool terminal) {
    if (options.Yes) return "would be replaced (--yes)";
    if (options.No) return "would be kept (--no)";
    if (terminal) return "would be replaced only if you answer yes to the question";
    return "would be kept (no terminal to ask; use --yes to overwrite)";
}

}  // namespace

void DryRunFiles(const TGenerateOptions& options, classgen::TTemplateInputs& inputs,
                 const classgen::TTagEnvironment& env, classgen::TGenerateProgress& progress,
                 classgen::TPlatform& system) {
    inputs.HasBase = !inputs.AncestorType.empty();
    classgen::CheckClassNameLength(inputs.ClassName);
    const classgen::TTagValues values(inputs, env);
    const bool terminal = platform::StandardInputIsTerminal();
    const std::string outputs[] = {inputs.ClassName + ".hpp", inputs.ClassName + ".cpp"};
    for (size_t i = 0; i < 2; ++i) {
        const std::string& name = outputs[i];
        progress.Output = name;
        progress.Template = kTemplateNames[i];
        // Expanded first, as generate does: a template that fails stops the run here.
        // It ends in the template's own line end, as the file would.
        classgen::TStringSink expanded;
        const std::string_view lineEnd =
            classgen::ExpandTemplate(kTemplateNames[i], std::cref(values), expanded, system);
        const std::string text = expanded.Text + std::string(lineEnd);
        const bool exists = system.LookAtOutput(name)->Exists();
        std::string line = ShowText(name) + ": ";
        std::optional<std::string> old;
        const std::string unwritable = exists ? "" : Unwritable(name);
        if (!unwritable.empty()) {
            line += "cannot be written: " + unwritable;
        } else if (!exists) {
            line += "would be written (a new file)";
        } else {
            old = ReadOld(name);
            line += Verdict(options, terminal);
            line += !old ? "; its text cannot be read" : *old == text ? "; its text stays the same"
                                                                    : "; its text changes";
        }
        PutText(line + "\n");
        if (options.Diff && (!exists || old))
            PutStdout(UnifiedDiff(old.value_or(""), text, exists ? name : "/dev/null", name));
        FlushStdout();
    }
}

}  // namespace cli
