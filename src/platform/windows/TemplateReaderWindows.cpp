// Templates on Windows: disk files opened only while no other handle holds
// them for writing, kept from writers while read; pipes and devices as streams.
#include "PlatformWindows.h"
#include "CodePage.h"

namespace platform::windows {

namespace {

class TWindowsTemplateReader : public TTemplateReader {
public:
    explicit TWindowsTemplateReader(HANDLE file) : file_(file) {}
    ~TWindowsTemplateReader() override { Win32().Close(file_); }
    TWindowsTemplateReader(const TWindowsTemplateReader&) = delete;
    TWindowsTemplateReader& operator=(const TWindowsTemplateReader&) = delete;

    size_t Read(char* buffer, size_t count) override {
        DWORD read = 0;
        const DWORD want = count > MAXDWORD ? MAXDWORD : static_cast<DWORD>(count);
        if (!Win32().Read(file_, buffer, want, &read)) return 0;  // a read error ends the file
        return read;
    }

private:
    HANDLE file_;
};

}  // namespace

std::unique_ptr<TTemplateReader> OpenTemplate(const std::string& name) {
    // Sharing only reading makes the open fail while another handle holds
    // the file for writing, and keeps writers out while it is read. A
    // folder cannot be opened this way either.
    const HANDLE file = Win32().Create(platform::Wide(name).c_str(), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING,
                                       FILE_FLAG_SEQUENTIAL_SCAN);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    // Reading a pipe or a device (CON, NUL, \\.\pipe\...) may wait
    // or give nothing: no template for a command that must not wait.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        Win32().Close(file);
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return std::make_unique<TWindowsTemplateReader>(file);
}

std::unique_ptr<TTemplateReader> OpenTemplateStream(const std::string& name) {
    const HANDLE file = Win32().Create(platform::Wide(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    // A disk file is shared for reading only, as above; a pipe or a
    // device is read as type reads it.
    if (GetFileType(file) == FILE_TYPE_DISK) {
        Win32().Close(file);
        return OpenTemplate(name);
    }
    return std::make_unique<TWindowsTemplateReader>(file);
}

}  // namespace platform::windows
