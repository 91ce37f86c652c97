// The forwarding and the in-memory platforms of FakePlatform.h.
#include "FakePlatform.h"

#include <exception>
#include <optional>
#include <utility>

#include "Errors.h"
#include "TemplateFile.h"

namespace fakeplatform {

using classgen::EInOutError;

std::unique_ptr<classgen::TTemplateReader> TForwardingPlatform::OpenTemplate(const std::string& name) {
    return target_.OpenTemplate(name);
}

std::unique_ptr<classgen::TTemplateReader> TForwardingPlatform::OpenTemplateStream(const std::string& name) {
    return target_.OpenTemplateStream(name);
}

std::unique_ptr<classgen::TOutputLook> TForwardingPlatform::LookAtOutput(const std::string& path) {
    return target_.LookAtOutput(path);
}

std::unique_ptr<classgen::TOutputFile> TForwardingPlatform::ReplaceOutput(const classgen::TOutputLook& seen) {
    return target_.ReplaceOutput(seen);
}

std::unique_ptr<classgen::TOutputFile> TForwardingPlatform::CreateOutput(const std::string& path) {
    return target_.CreateOutput(path);
}

std::unique_ptr<classgen::TOutputFile> TForwardingPlatform::CreateNewOutput(const std::string& path) {
    return target_.CreateNewOutput(path);
}

std::unique_ptr<classgen::TScratchFile> TForwardingPlatform::CreateScratchFile() {
    return target_.CreateScratchFile();
}

std::unique_ptr<classgen::TRetractableOutput> TForwardingPlatform::RetractableStandardOutput() {
    return target_.RetractableStandardOutput();
}

namespace {

// A template's bytes, copied when opened: a later change of Files is not seen.
class TFakeReader : public classgen::TTemplateReader {
public:
    explicit TFakeReader(std::string bytes) : bytes_(std::move(bytes)), reader_(bytes_) {}
    size_t Read(char* buffer, size_t count) override { return reader_.Read(buffer, count); }

private:
    std::string bytes_;
    classgen::TMemoryReader reader_;
};

// What stood at a name when it was looked at: its bytes, or nothing.
class TFakeLook : public classgen::TOutputLook {
public:
    TFakeLook(std::string path, std::optional<std::string> bytes) : Path(std::move(path)), Bytes(std::move(bytes)) {}
    bool Exists() const override { return Bytes.has_value(); }

    std::string Path;
    std::optional<std::string> Bytes;
};

// An output's new contents, put into Files at Commit when what stands at its
// name is still what `expected` says (no check without one).
class TFakeOutput : public classgen::TOutputFile {
public:
    TFakeOutput(TFakePlatform& platform, std::string path, std::optional<TFakeLook> expected)
        : platform_(platform), path_(std::move(path)), expected_(std::move(expected)) {
        Check();
    }

    void Write(std::string_view bytes) override {
        platform_.Call(ECall::Write, path_);
        text_ += bytes;
    }

    // What the hook does to Files comes before the check, as another
    // program's change just before the output is put in place.
    void Commit() override {
        std::exception_ptr unconfirmed;
        try {
            platform_.Call(ECall::Commit, path_);
        } catch (const classgen::ENotDurableError&) {
            unconfirmed = std::current_exception();
        }
        Check();
        platform_.Files[path_] = text_;
        if (unconfirmed) std::rethrow_exception(unconfirmed);
    }

private:
    // Refuses a name whose file is no longer the one looked at.
    void Check() const {
        if (!expected_) return;
        const auto now = platform_.Files.find(path_);
        const bool exists = now != platform_.Files.end();
        if (exists != expected_->Exists() || (exists && now->second != *expected_->Bytes))
            throw EInOutError::FromCode(5);
    }

    TFakePlatform& platform_;
    std::string path_;
    std::optional<TFakeLook> expected_;
    std::string text_;
};

const char* NameOf(ECall call) {
    switch (call) {
        case ECall::OpenTemplate: return "OpenTemplate";
        case ECall::LookAtOutput: return "LookAtOutput";
        case ECall::StartOutput: return "StartOutput";
        case ECall::Write: return "Write";
        case ECall::Commit: return "Commit";
    }
    return "?";
}

}  // namespace

void TFakePlatform::Call(ECall call, const std::string& name) {
    Calls.push_back(std::string(NameOf(call)) + " " + name);
    if (BeforeCall) BeforeCall(call, name);
}

std::vector<std::string> TFakePlatform::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : Files) names.push_back(entry.first);
    return names;
}

std::unique_ptr<classgen::TTemplateReader> TFakePlatform::OpenTemplate(const std::string& name) {
    try {
        Call(ECall::OpenTemplate, name);
    } catch (const std::exception&) {
        return nullptr;
    }
    const auto file = Files.find(name);
    if (file == Files.end()) return nullptr;
    return std::make_unique<TFakeReader>(file->second);
}

std::unique_ptr<classgen::TOutputLook> TFakePlatform::LookAtOutput(const std::string& path) {
    Call(ECall::LookAtOutput, path);
    const auto file = Files.find(path);
    return std::make_unique<TFakeLook>(path, file == Files.end() ? std::nullopt
                                                                 : std::optional<std::string>(file->second));
}

std::unique_ptr<classgen::TOutputFile> TFakePlatform::ReplaceOutput(const classgen::TOutputLook& seen) {
    const auto& look = dynamic_cast<const TFakeLook&>(seen);
    Call(ECall::StartOutput, look.Path);
    return std::make_unique<TFakeOutput>(*this, look.Path, look);
}

std::unique_ptr<classgen::TOutputFile> TFakePlatform::CreateOutput(const std::string& path) {
    Call(ECall::StartOutput, path);
    return std::make_unique<TFakeOutput>(*this, path, std::nullopt);
}

std::unique_ptr<classgen::TOutputFile> TFakePlatform::CreateNewOutput(const std::string& path) {
    Call(ECall::StartOutput, path);
    return std::make_unique<TFakeOutput>(*this, path, TFakeLook(path, std::nullopt));
}

std::unique_ptr<classgen::TScratchFile> TFakePlatform::CreateScratchFile() {
    throw EInOutError::FromCode(101);
}

}  // namespace fakeplatform
