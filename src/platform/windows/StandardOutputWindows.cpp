// Standard output on Windows as a TRetractableOutput: a file written at its
// end, whose bytes from here are cut back when the command fails.
#include "PlatformWindows.h"

namespace platform::windows {

namespace {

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

}  // namespace

std::unique_ptr<TRetractableOutput> RetractableStandardOutput() {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == INVALID_HANDLE_VALUE || out == nullptr || GetFileType(out) != FILE_TYPE_DISK) return nullptr;
    // Written at its end; anywhere else a cut would lose the bytes after it.
    LARGE_INTEGER size{}, position{}, zero{};
    if (!GetFileSizeEx(out, &size) || !SetFilePointerEx(out, zero, &position, FILE_CURRENT) ||
        position.QuadPart != size.QuadPart)
        return nullptr;
    return std::make_unique<TWindowsRetractableOutput>(out, size);
}

}  // namespace platform::windows
