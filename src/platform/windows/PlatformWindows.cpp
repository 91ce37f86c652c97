// The Windows side of the platform seam, on the native file API: hands out
// the parts that live in a file each (see PlatformWindows.h).
#include "PlatformWindows.h"

namespace classgen {

namespace {

using windows::ThrowCode;
using windows::WriteAll;

// Standard output, a file written at its end. Only what was written here is
// ever cut back, and only while the file holds exactly that after its old
// bytes: another program's bytes are never cut, and a run that wrote
// nothing touches nothing.
class TWindowsRetractableOutput : public TRetractableOutput {
public:
    TWindowsRetractableOutput(HANDLE out, LARGE_INTEGER start) : out_(out), start_(start) {}

    void Write(std::string_view bytes) override { WriteAll(out_, bytes); }

    void Retract() override {
        // The handle's position counts what was written here, a write that
        // failed halfway included.
        LARGE_INTEGER position{}, size{}, zero{};
        if (!SetFilePointerEx(out_, zero, &position, FILE_CURRENT)) ThrowCode(GetLastError());
        if (position.QuadPart == start_.QuadPart) return;
        if (!GetFileSizeEx(out_, &size)) ThrowCode(GetLastError());
        if (size.QuadPart != position.QuadPart)
            throw EInOutError(ERROR_BUSY, "another program changed the file meanwhile");
        if (!SetFilePointerEx(out_, start_, nullptr, FILE_BEGIN) || !SetEndOfFile(out_)) ThrowCode(GetLastError());
    }

private:
    HANDLE out_;
    LARGE_INTEGER start_;
};

class TWindowsPlatform : public TPlatform {
public:
    std::unique_ptr<TTemplateReader> OpenTemplate(const std::string& name) override {
        return windows::OpenTemplate(name);
    }

    std::unique_ptr<TTemplateReader> OpenTemplateStream(const std::string& name) override {
        return windows::OpenTemplateStream(name);
    }

    bool OutputFileExists(const std::string& path) override { return windows::OutputFileExists(path); }

    std::unique_ptr<TOutputFile> CreateOutput(const std::string& path) override {
        return windows::CreateOutput(path);
    }

    std::unique_ptr<TScratchFile> CreateScratchFile() override { return windows::CreateScratchFile(); }

    std::unique_ptr<TRetractableOutput> RetractableStandardOutput() override {
        const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
        if (out == INVALID_HANDLE_VALUE || out == nullptr || GetFileType(out) != FILE_TYPE_DISK) return nullptr;
        // Written at its end; anywhere else a cut would lose the bytes after it.
        LARGE_INTEGER size{}, position{}, zero{};
        if (!GetFileSizeEx(out, &size) || !SetFilePointerEx(out, zero, &position, FILE_CURRENT) ||
            position.QuadPart != size.QuadPart)
            return nullptr;
        return std::make_unique<TWindowsRetractableOutput>(out, size);
    }
};

}  // namespace

TPlatform& Platform() {
    static TWindowsPlatform platform;
    return platform;
}

}  // namespace classgen
