// morvane-cli expand: one template's expanded bytes on standard output,
// nothing of them when the expansion fails.
#include "Commands.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "ClassGen.h"
#include "CommandOutput.h"
#include "Environment.h"
#include "Errors.h"
#include "Expand.h"
#include "Messages.h"
#include "Platform.h"
#include "System.h"
#include "TemplateFile.h"

namespace cli {

namespace {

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

    explicit THeldOutput(classgen::TPlatform& system) : system_(system) {}

    void Write(std::string_view bytes) override {
        if (!file_ && bytes.size() <= kInMemory - memory_.size()) {
            if (memory_.empty()) memory_.reserve(kInMemory);  // pages are taken only as they fill
            memory_ += bytes;
            return;
        }
        try {
            if (!file_) file_ = system_.CreateScratchFile();
            file_->Write(bytes);
        } catch (const classgen::EInOutError& e) {
            ScratchFailed(e);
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

    // The same, into `out` (standard output taken back on failure).
    void CopyTo(classgen::TOutputSink& out) {
        out.Write(memory_);
        if (!file_) return;
        std::unique_ptr<char[]> block(new char[kBlock]);
        for (;;) {
            size_t n = 0;
            try {
                n = file_->ReadBack(block.get(), kBlock);
            } catch (const classgen::EInOutError& e) {
                ScratchFailed(e);
            }
            if (n == 0) return;
            out.Write(std::string_view(block.get(), n));
        }
    }

private:
    static constexpr size_t kBlock = 256 * 1024;

    [[noreturn]] static void ScratchFailed(const classgen::EInOutError& e) {
        throw std::runtime_error(std::string("cannot hold the output back in a temporary file: ") + e.what());
    }

    classgen::TPlatform& system_;
    std::string memory_;
    std::unique_ptr<classgen::TScratchFile> file_;
};

// Runs `write`, which writes into `file`; should it fail, takes back what
// it wrote and passes the failure on.
template <class TWrite>
void TakenBackOnFailure(classgen::TRetractableOutput& file, TWrite write) {
    try {
        write();
    } catch (const std::exception& e) {
        try {
            file.Retract();
        } catch (const classgen::EInOutError& cut) {
            throw std::runtime_error(std::string(e.what()) +
                                     "; the output written so far could not be taken back: " + cut.what());
        }
        throw;
    }
}

}  // namespace

int RunExpand(const TExpandOptions& options, classgen::TPlatform& system) {
    const classgen::TTagEnvironment env = TagEnvironmentFromProcess();
    classgen::TTemplateInputs inputs;
    inputs.ClassName = options.ClassName;
    inputs.AncestorType = options.Base;
    inputs.TemplateChar = options.TemplateChar;
    inputs.HasBase = !inputs.AncestorType.empty();
    const classgen::TTagValues values(inputs, env);
    // Read as cat reads: a FIFO or a pipe too, waiting for its writer.
    std::unique_ptr<classgen::TTemplateFileSource> source;
    try {
        source = std::make_unique<classgen::TTemplateFileSource>(options.Template, classgen::ETemplateKind::kStream,
                                                                 system);
    } catch (const classgen::EFOpenError& e) {
        // The window's message, then why.
        PutError(ErrorLine(e.what()) + ErrorLine(options.Template + ": " + platform::OpenFailureReason(options.Template)));
        return 1;
    }
    // A file the shell opened for the output takes the text at once and is
    // cut back if the expansion fails. One that others may be appending to
    // (">> log") gets it only once the expansion has succeeded, as does any
    // other output (a pipe, a terminal); the copy into a file is still taken
    // back if it fails.
    const auto file = system.RetractableStandardOutput();
    if (file && !file->Appending()) {
        TStdoutSink out(*file);
        TakenBackOnFailure(*file, [&] { classgen::Expand(*source, std::cref(values), out); });
        return 0;
    }
    THeldOutput held(system);
    classgen::Expand(*source, std::cref(values), held);
    source.reset();
    if (!file) {
        held.CopyToStdout();
        return 0;
    }
    TStdoutSink out(*file);
    TakenBackOnFailure(*file, [&] { held.CopyTo(out); });
    return 0;
}

}  // namespace cli
