#include "Commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "Check.h"
#include "ClassGen.h"
#include "Environment.h"
#include "Messages.h"
#include "Platform.h"
#include "System.h"
#include "TemplateFile.h"

namespace cli {

namespace {

std::string SystemError(int err) { return std::strerror(err); }

[[noreturn]] void StdoutFailed() {
    throw std::runtime_error("cannot write to standard output: " + SystemError(errno));
}

void PutStdout(std::string_view bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) StdoutFailed();
}

void FlushStdout() {
    if (std::fflush(stdout) != 0) StdoutFailed();
}

// The overwrite question on the terminal: the window's message, its CR LF
// shown as a plain line break, then a line of answer. Only y or yes agrees.
bool AskOnTerminal(const std::string& message) {
    std::string text;
    for (size_t i = 0; i < message.size(); ++i) {
        if (message.compare(i, 2, "\r\n") == 0) {
            text += '\n';
            ++i;
        } else {
            text += message[i];
        }
    }
    std::fputs((text + " [y/N] ").c_str(), stderr);
    std::fflush(stderr);
    std::string answer;
    if (!std::getline(std::cin, answer)) {
        std::fputs("\n", stderr);
        return false;
    }
    size_t begin = answer.find_first_not_of(" \t\r");
    size_t end = answer.find_last_not_of(" \t\r");
    answer = begin == std::string::npos ? "" : answer.substr(begin, end - begin + 1);
    for (char& c : answer)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return answer == "y" || answer == "yes";
}

// Checks one file; true when it has an error (or, strictly, a warning).
bool CheckOne(const std::string& name, bool strict) {
    std::unique_ptr<classgen::TTemplateFileSource> source;
    try {
        // Opened exactly as the expansion opens it, so the verdict matches.
        source = std::make_unique<classgen::TTemplateFileSource>(name);
    } catch (const classgen::EFOpenError& e) {
        PutStdout(ShowFileName(name) + ": error: cannot open the file (" + OpenFailureReason(name) +
                  "); generation fails with \"" + ShowBytes(e.what(), std::string::npos) + "\"\n");
        return true;
    }
    bool failed = false;
    CheckTemplate(*source, [&](const TDiagnostic& d) {
        PutStdout(FormatDiagnostic(name, d));
        failed = failed || d.Severity == ESeverity::Error || (strict && d.Severity == ESeverity::Warning);
    });
    return failed;
}

// Expanded text held back until the expansion has succeeded, so a failure
// prints nothing: in memory up to a bound, past it in a scratch file.
class THeldOutput : public classgen::TOutputSink {
public:
    static constexpr size_t kInMemory = 4 * 1024 * 1024;

    void Write(std::string_view bytes) override {
        if (!file_ && bytes.size() <= kInMemory - memory_.size()) {
            if (memory_.empty()) memory_.reserve(kInMemory);  // pages are taken only as they fill
            memory_ += bytes;
            return;
        }
        try {
            if (!file_) file_ = classgen::Platform().CreateScratchFile();
            file_->Write(bytes);
        } catch (const classgen::EInOutError& e) {
            throw std::runtime_error(std::string("cannot hold the output back in a temporary file (see TMPDIR): ") +
                                     e.what());
        }
    }

    void CopyToStdout() {
        PutStdout(memory_);
        FlushStdout();
        if (!file_) return;
        try {
            file_->SendToStandardOutput();
        } catch (const classgen::EInOutError& e) {
            throw std::runtime_error(std::string("cannot write to standard output: ") + e.what());
        }
    }

private:
    std::string memory_;
    std::unique_ptr<classgen::TScratchFile> file_;
};

}  // namespace

int RunGenerate(const TGenerateOptions& options) {
    const classgen::TTagEnvironment env = TagEnvironmentFromProcess();
    if (!options.Folder.empty()) {
        const std::string failure = ChangeFolder(options.Folder);
        if (!failure.empty()) throw std::runtime_error("cannot change to folder " + options.Folder + ": " + failure);
    }

    classgen::TTemplateInputs inputs;
    inputs.ClassName = options.ClassName;
    inputs.AncestorType = options.Base;
    inputs.TemplateChar = options.TemplateChar;
    const bool terminal = StandardInputIsTerminal();
    const auto ask = [&](const std::string& message) {
        if (options.Yes) return true;
        if (options.No) return false;
        if (terminal) return AskOnTerminal(message);
        // The question names the file; tell which one stays as it was.
        std::string file = inputs.ClassName + ".hpp";
        if (message != classgen::OverwriteMessage(file)) file = inputs.ClassName + ".cpp";
        std::fputs(ErrorLine("kept existing " + file + " (no terminal to ask; use --yes to overwrite)").c_str(),
                   stderr);
        return false;
    };
    classgen::GenerateFiles(inputs, ask, env);
    return 0;
}

int RunExpand(const TExpandOptions& options) {
    const classgen::TTagEnvironment env = TagEnvironmentFromProcess();
    classgen::TTemplateInputs inputs;
    inputs.ClassName = options.ClassName;
    inputs.AncestorType = options.Base;
    inputs.TemplateChar = options.TemplateChar;
    inputs.HasBase = !inputs.AncestorType.empty();
    const classgen::TTagValues values(inputs, env);
    THeldOutput held;
    classgen::ExpandTemplate(options.Template, std::cref(values), held);
    held.CopyToStdout();
    return 0;
}

int RunCheck(const TCheckOptions& options) {
    std::vector<std::string> files = options.Files;
    if (files.empty()) files = {"Morvane.h", "Morvane.c"};
    bool failed = false;
    for (const std::string& name : files) {
        failed = CheckOne(name, options.Strict) || failed;
        FlushStdout();
    }
    return failed ? 1 : 0;
}

}  // namespace cli
