#include "Commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "Check.h"
#include "ClassGen.h"
#include "Environment.h"
#include "Messages.h"
#include "Platform.h"
#include "Samples.h"
#include "System.h"
#include "TemplateFile.h"

namespace cli {

namespace {

std::string SystemError(int err) { return std::strerror(err); }

[[noreturn]] void StdoutFailed(const std::string& reason) {
    throw std::runtime_error("cannot write to standard output: " + reason);
}

// An expansion's bytes.
void PutStdout(std::string_view bytes) {
    const std::string failure = platform::WriteBytes(bytes);
    if (!failure.empty()) StdoutFailed(failure);
}

// Text for people, such as diagnostics.
void PutText(std::string_view text) {
    const std::string failure = platform::WriteText(platform::EStream::Out, text);
    if (!failure.empty()) StdoutFailed(failure);
}

void PutError(const std::string& text) { platform::WriteText(platform::EStream::Err, text); }

void FlushStdout() {
    if (std::fflush(stdout) != 0) StdoutFailed(SystemError(errno));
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
    PutError(text + " [y/N] ");
    std::string answer;
    if (!platform::ReadTerminalLine(answer)) {
        PutError("\n");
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
        PutText(ShowFileName(name) + ": error: cannot open the file (" + platform::OpenFailureReason(name) +
                "); generation fails with \"" + ShowBytes(e.what(), std::string::npos) + "\"\n");
        return true;
    }
    bool failed = false;
    CheckTemplate(*source, [&](const TDiagnostic& d) {
        PutText(FormatDiagnostic(name, d));
        failed = failed || d.Severity == ESeverity::Error || (strict && d.Severity == ESeverity::Warning);
    });
    return failed;
}

// Standard output written directly, failures worded as such.
class TStdoutSink : public classgen::TOutputSink {
public:
    explicit TStdoutSink(classgen::TOutputSink& out) : out_(out) {}
    void Write(std::string_view bytes) override {
        try {
            out_.Write(bytes);
        } catch (const classgen::EInOutError& e) {
            StdoutFailed(e.what());
        }
    }

private:
    classgen::TOutputSink& out_;
};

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
            StdoutFailed(e.what());
        }
    }

private:
    std::string memory_;
    std::unique_ptr<classgen::TScratchFile> file_;
};

constexpr const char* kTemplateNames[] = {"Morvane.h", "Morvane.c"};

void EnterFolder(const std::string& folder) {
    if (folder.empty()) return;
    const std::string failure = platform::ChangeFolder(folder);
    if (!failure.empty()) throw std::runtime_error("cannot change to folder " + folder + ": " + failure);
}

// True when nothing at all has the name, not even a dangling link.
bool Absent(const std::string& name) {
    std::error_code ec;
    return std::filesystem::symlink_status(name, ec).type() == std::filesystem::file_type::not_found;
}

std::string ReadSample(const std::string& path) {
    std::ifstream in(platform::PathOf(path), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in || in.bad()) throw std::runtime_error("cannot read the sample template " + path);
    return bytes.str();
}

}  // namespace

int RunGenerate(const TGenerateOptions& options) {
    const classgen::TTagEnvironment env = TagEnvironmentFromProcess();
    EnterFolder(options.Folder);

    classgen::TTemplateInputs inputs;
    inputs.ClassName = options.ClassName;
    inputs.AncestorType = options.Base;
    inputs.TemplateChar = options.TemplateChar;
    const bool terminal = platform::StandardInputIsTerminal();
    const auto ask = [&](const std::string& message) {
        if (options.Yes) return true;
        if (options.No) return false;
        if (terminal) return AskOnTerminal(message);
        // The question names the file; tell which one stays as it was.
        std::string file = inputs.ClassName + ".hpp";
        if (message != classgen::OverwriteMessage(file)) file = inputs.ClassName + ".cpp";
        PutError(ErrorLine("kept existing " + file + " (no terminal to ask; use --yes to overwrite)"));
        return false;
    };
    try {
        classgen::GenerateFiles(inputs, ask, env);
    } catch (const classgen::EFOpenError& e) {
        // The message stays the window's; one line more shows a way out
        // when there are no templates at all.
        bool missing = false;
        for (const char* name : kTemplateNames)
            missing = missing || (std::string_view(e.what()).find(name) != std::string_view::npos && Absent(name));
        if (!missing) throw;
        // The command ends the line, ready to paste into the user's shell.
        std::string init = "morvane-cli init";
        if (!options.Folder.empty()) init += " -C " + platform::ShellWord(options.Folder);
        PutError(ErrorLine(e.what()) +
                 "morvane-cli: hint: to start from the sample templates Morvane.h and Morvane.c, run: " + init +
                 "\n");
        return 1;
    }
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
    // A file the shell opened for the output takes the text at once and is
    // cut back if the expansion fails; any other output gets it only once
    // the expansion has succeeded.
    if (const auto direct = classgen::Platform().RetractableStandardOutput()) {
        TStdoutSink out(*direct);
        try {
            classgen::ExpandTemplate(options.Template, std::cref(values), out);
        } catch (const std::exception& e) {
            try {
                direct->Retract();
            } catch (const classgen::EInOutError& cut) {
                throw std::runtime_error(std::string(e.what()) +
                                         "; the output written so far could not be taken back: " + cut.what());
            }
            throw;
        }
        return 0;
    }
    THeldOutput held;
    classgen::ExpandTemplate(options.Template, std::cref(values), held);
    held.CopyToStdout();
    return 0;
}

int RunCheck(const TCheckOptions& options) {
    std::vector<std::string> files = options.Files;
    if (files.empty()) files.assign(std::begin(kTemplateNames), std::end(kTemplateNames));
    bool failed = false;
    for (const std::string& name : files) {
        failed = CheckOne(name, options.Strict) || failed;
        FlushStdout();
    }
    return failed ? 1 : 0;
}

int RunInit(const TInitOptions& options) {
    const std::string samples = SampleTemplatesFolder(platform::ProgramFolder());
    std::string bytes[2];
    for (int i = 0; i < 2; ++i) bytes[i] = ReadSample(samples + "/" + kTemplateNames[i]);
    EnterFolder(options.Folder);

    if (!options.Force) {
        std::vector<std::string> present;
        for (const char* name : kTemplateNames)
            if (!Absent(name)) present.push_back(name);
        if (present.size() == 1)
            throw std::runtime_error(present[0] + " exists; use --force to replace it with the sample");
        if (present.size() == 2)
            throw std::runtime_error("Morvane.h and Morvane.c exist; use --force to replace them with the samples");
    }
    // Both are written before either is put in place, so a failure while
    // writing leaves both folders' templates as they were.
    std::unique_ptr<classgen::TOutputFile> outputs[2];
    for (int i = 0; i < 2; ++i) {
        outputs[i] = classgen::Platform().CreateOutput(kTemplateNames[i]);
        outputs[i]->Write(bytes[i]);
    }
    for (auto& output : outputs) output->Commit();
    return 0;
}

}  // namespace cli
