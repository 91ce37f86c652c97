// morvane-cli generate: the window's Generate, its overwrite question asked
// on the terminal.
#include "Commands.h"

#include <string>
#include <string_view>

#include "ClassGen.h"
#include "CommandOutput.h"
#include "Environment.h"
#include "GenerateDryRun.h"
#include "Messages.h"
#include "System.h"
#include "TextBytes.h"

namespace cli {

namespace {

// The most bytes (UTF-16 units on Windows) a file name may have on the
// common file systems.
constexpr size_t kMaxFileName = 255;

// The overwrite question on the terminal: the window's message, its CR LF
// shown as a plain line break, then a line of answer. Only y or yes agrees.
bool AskOnTerminal(const std::string& message) {
    std::string text;
    for (size_t from = 0;;) {
        const size_t crlf = message.find("\r\n", from);
        text += ShowText(std::string_view(message).substr(from, crlf - from));  // the file's name may hold anything
        if (crlf == std::string::npos) break;
        text += '\n';
        from = crlf + 2;
    }
    PutError(text + " [y/N] ");
    std::string answer;
    if (!platform::ReadTerminalLine(answer)) {
        PutError("\n");
        return false;
    }
    size_t begin = answer.find_first_not_of(" \t\r");
    size_t end = answer.find_last_not_of(" \t\r");
    answer = classgen::AsciiLower(begin == std::string::npos ? "" : answer.substr(begin, end - begin + 1));
    return answer == "y" || answer == "yes";
}

}  // namespace

int RunGenerate(const TGenerateOptions& options, classgen::TPlatform& system) {
    const classgen::TTagEnvironment env = TagEnvironmentFromProcess();
    EnterFolder(options.Folder);

    classgen::TTemplateInputs inputs;
    inputs.ClassName = options.ClassName;
    inputs.AncestorType = options.Base;
    inputs.TemplateChar = options.TemplateChar;
    const bool terminal = platform::StandardInputIsTerminal();
    const auto ask = [&](const std::string& fileName) {
        if (options.Yes) return true;
        if (options.No) return false;
        if (terminal) return AskOnTerminal(classgen::OverwriteMessage(fileName));
        PutError(ErrorLine("kept existing " + fileName + " (no terminal to ask; use --yes to overwrite)"));
        return false;
    };
    // Each error names the file it is about, and a line follows that tells
    // which output was put in place before it.
    classgen::TGenerateProgress progress;
    const auto written = [&] {
        if (progress.Written.empty()) return std::string();
        std::string names = progress.Written.front();
        if (progress.Written.size() > 1) names += " and " + progress.Written.back();
        return ErrorLine(names + (progress.Written.size() > 1 ? " were" : " was") + " written; " + progress.Output +
                         " was not");
    };
    try {
        if (options.DryRun || options.Diff) DryRunFiles(options, inputs, env, progress, system);
        else classgen::GenerateFiles(inputs, ask, env, &progress, system);
    } catch (const classgen::EFOpenError& e) {
        // The message stays the window's (it names the template); one line
        // more shows a way out when a template is missing: init adds what
        // is missing and keeps a template that is there.
        std::string hint;
        if (Absent(e.File())) {
            const bool headerKept = !Absent(kTemplateNames[0]), implKept = !Absent(kTemplateNames[1]);
            std::string what = "to start from the sample templates Morvane.h and Morvane.c";
            if (headerKept) what = "to add the sample template Morvane.c (your Morvane.h is kept)";
            if (implKept) what = "to add the sample template Morvane.h (your Morvane.c is kept)";
            // The command ends the line, ready to paste into the user's shell.
            std::string init = "morvane-cli init";
            if (!options.Folder.empty()) init += " -C " + platform::ShellWord(options.Folder);
            hint = "morvane-cli: hint: " + what + ", run: " + ShowText(init) + "\n";
        }
        PutError(ErrorLine(e.what()) + written() + hint);
        return 1;
    } catch (const classgen::ENotDurableError& e) {
        // Both outputs are in place; the message names the one in doubt.
        PutError(ErrorLine(e.what()));
        return 1;
    } catch (const classgen::EInOutError& e) {
        // About an output, or, before the first, about the class name.
        std::string why;
        const size_t nameBytes = classgen::FileNamePart(inputs.ClassName).size() + 4;  // with ".hpp"
        if (e.ErrorCode() == 3 && nameBytes > kMaxFileName)
            why = ErrorLine("the class name is too long for a file name: " + std::to_string(nameBytes) +
                            " bytes with .hpp, and a file name holds at most " + std::to_string(kMaxFileName));
        PutError(ErrorLine(e.File().empty() ? e.what() : e.File() + ": " + e.what()) + why + written());
        return 1;
    } catch (const classgen::ETemplateError& e) {
        PutError(ErrorLine(e.File() + ": " + e.what()) + written());
        return 1;
    }
    return 0;
}

}  // namespace cli
