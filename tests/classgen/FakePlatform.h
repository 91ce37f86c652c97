// Platforms for tests of the core: one that forwards every call to another,
// so that a test overrides just the call it is about, and one that keeps its
// files in memory and fails whichever call a test tells it to. Neither
// touches the system, so the core's tests run alike everywhere.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform.h"

namespace fakeplatform {

// Forwards every call to `target`.
class TForwardingPlatform : public classgen::TPlatform {
public:
    explicit TForwardingPlatform(classgen::TPlatform& target) : target_(target) {}

    std::unique_ptr<classgen::TTemplateReader> OpenTemplate(const std::string& name) override;
    std::unique_ptr<classgen::TTemplateReader> OpenTemplateStream(const std::string& name) override;
    std::unique_ptr<classgen::TOutputLook> LookAtOutput(const std::string& path) override;
    std::unique_ptr<classgen::TOutputFile> ReplaceOutput(const classgen::TOutputLook& seen) override;
    std::unique_ptr<classgen::TOutputFile> CreateOutput(const std::string& path) override;
    std::unique_ptr<classgen::TOutputFile> CreateNewOutput(const std::string& path) override;
    std::unique_ptr<classgen::TScratchFile> CreateScratchFile() override;
    std::unique_ptr<classgen::TRetractableOutput> RetractableStandardOutput() override;

private:
    classgen::TPlatform& target_;
};

// The calls of TFakePlatform a test can fail, each with the file it is about.
enum class ECall {
    OpenTemplate,  // a template opened (either kind)
    LookAtOutput,
    StartOutput,   // ReplaceOutput, CreateOutput, CreateNewOutput
    Write,         // a write to an output's new contents
    Commit,        // an output put in place
};

// Files as strings by name. Templates are read from the map; an output's new
// contents enter it only at Commit, so a failed or abandoned output leaves
// the map as it was. As the real platforms do, a replacement refuses a file
// whose bytes changed since they were looked at, and a new output refuses a
// file that appeared since ("File access denied").
class TFakePlatform : public classgen::TPlatform {
public:
    std::map<std::string, std::string> Files;

    // Called as each call of ECall begins, with the file's name: what it
    // throws is that call's failure (for OpenTemplate, any throw makes the
    // template one that cannot be opened). An ENotDurableError thrown at
    // Commit comes after the output is in place, as the real ones do.
    std::function<void(ECall call, const std::string& name)> BeforeCall;

    // The calls made, in order, as "OpenTemplate Morvane.h".
    std::vector<std::string> Calls;

    // The names in Files, sorted.
    std::vector<std::string> Names() const;

    std::unique_ptr<classgen::TTemplateReader> OpenTemplate(const std::string& name) override;
    std::unique_ptr<classgen::TOutputLook> LookAtOutput(const std::string& path) override;
    std::unique_ptr<classgen::TOutputFile> ReplaceOutput(const classgen::TOutputLook& seen) override;
    std::unique_ptr<classgen::TOutputFile> CreateOutput(const std::string& path) override;
    std::unique_ptr<classgen::TOutputFile> CreateNewOutput(const std::string& path) override;
    // A system without room for scratch files (EInOutError "Disk full"),
    // whose standard output cannot be taken back (a pipe): the core uses
    // neither.
    std::unique_ptr<classgen::TScratchFile> CreateScratchFile() override;
    std::unique_ptr<classgen::TRetractableOutput> RetractableStandardOutput() override { return nullptr; }

    // Records the call and runs BeforeCall.
    void Call(ECall call, const std::string& name);
};

}  // namespace fakeplatform
