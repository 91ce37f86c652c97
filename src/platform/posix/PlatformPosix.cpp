// The POSIX side of the platform seam: hands out the parts that live in a
// file each (see PlatformPosix.h). Every system call goes through the
// Posix() table, so tests can make any of them fail on cue.
#include "PlatformPosix.h"

namespace platform::posix {

namespace {

class TPosixPlatform : public classgen::TPlatform {
public:
    std::unique_ptr<TTemplateReader> OpenTemplate(const std::string& name) override {
        return posix::OpenTemplate(name, false);
    }

    std::unique_ptr<TTemplateReader> OpenTemplateStream(const std::string& name) override {
        return posix::OpenTemplate(name, true);
    }

    std::unique_ptr<TOutputLook> LookAtOutput(const std::string& path) override {
        return posix::LookAtOutput(path);
    }

    std::unique_ptr<TOutputFile> ReplaceOutput(const TOutputLook& seen) override {
        return posix::ReplaceOutput(seen);
    }

    std::unique_ptr<TScratchFile> CreateScratchFile() override { return posix::CreateScratchFile(); }

    std::unique_ptr<TRetractableOutput> RetractableStandardOutput() override {
        return posix::RetractableStandardOutput();
    }

    std::unique_ptr<TOutputFile> CreateOutput(const std::string& path) override {
        return posix::CreateOutput(path);
    }

    std::unique_ptr<TOutputFile> CreateNewOutput(const std::string& path) override {
        return posix::CreateNewOutput(path);
    }
};

}  // namespace

}  // namespace platform::posix

namespace classgen {

TPlatform& Platform() {
    static platform::posix::TPosixPlatform posix;
    return posix;
}

}  // namespace classgen
