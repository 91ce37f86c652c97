// The Windows side of the platform seam, on the native file API: hands out
// the parts that live in a file each (see PlatformWindows.h).
#include "PlatformWindows.h"

namespace platform::windows {

namespace {

class TWindowsPlatform : public classgen::TPlatform {
public:
    std::unique_ptr<TTemplateReader> OpenTemplate(const std::string& name) override {
        return windows::OpenTemplate(name);
    }

    std::unique_ptr<TTemplateReader> OpenTemplateStream(const std::string& name) override {
        return windows::OpenTemplateStream(name);
    }

    std::unique_ptr<TOutputLook> LookAtOutput(const std::string& path) override {
        return windows::LookAtOutput(path);
    }

    std::unique_ptr<TOutputFile> ReplaceOutput(const TOutputLook& seen) override {
        return windows::ReplaceOutput(seen);
    }

    std::unique_ptr<TOutputFile> CreateOutput(const std::string& path) override {
        return windows::CreateOutput(path);
    }

    std::unique_ptr<TOutputFile> CreateNewOutput(const std::string& path) override {
        return windows::CreateNewOutput(path);
    }

    std::unique_ptr<TScratchFile> CreateScratchFile() override { return windows::CreateScratchFile(); }

    std::unique_ptr<TRetractableOutput> RetractableStandardOutput() override {
        return windows::RetractableStandardOutput();
    }
};

}  // namespace

}  // namespace platform::windows

namespace classgen {

TPlatform& Platform() {
    static platform::windows::TWindowsPlatform windows;
    return windows;
}

}  // namespace classgen
