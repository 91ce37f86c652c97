// The scratch file on Windows, where morvane-cli expand holds its output
// back: in the user's folder for temporary files, deleted by the system when
// its one handle closes, however the process ends.
#include "PlatformWindows.h"
#include "CodePage.h"
#include "Console.h"

namespace platform::windows {

namespace {

class TWindowsScratchFile : public TScratchFile {
public:
    TWindowsScratchFile() {
        wchar_t folder[MAX_PATH + 1];
        const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
        if (length == 0 || length > MAX_PATH) ThrowCode(length == 0 ? GetLastError() : ERROR_BUFFER_OVERFLOW);
        // Messages name the folder, and the variable that chose it.
        where_ = "the folder " + platform::Narrow(folder);
        if (GetEnvironmentVariableW(L"TMP", nullptr, 0)) where_ += " (TMP)";
        else if (GetEnvironmentVariableW(L"TEMP", nullptr, 0)) where_ += " (TEMP)";
        const auto nextPath = [&] {
            return std::wstring(folder) + L"morvane-" + std::to_wstring(Random()) + L".tmp";
        };
        std::wstring path;
        InFolder([&] {
            file_ = CreateUnderFreshName(nextPath, path, GENERIC_READ | GENERIC_WRITE, 0,
                                         FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE);
        });
    }
    ~TWindowsScratchFile() override { Win32().Close(file_); }
    TWindowsScratchFile(const TWindowsScratchFile&) = delete;
    TWindowsScratchFile& operator=(const TWindowsScratchFile&) = delete;

    void Write(std::string_view bytes) override {
        InFolder([&] { WriteAll(file_, bytes); });
    }

    size_t ReadBack(char* buffer, size_t count) override {
        if (!reading_ && SetFilePointer(file_, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
            ThrowCode(GetLastError());
        reading_ = true;
        DWORD read = 0;
        const DWORD want = count > MAXDWORD ? MAXDWORD : static_cast<DWORD>(count);
        if (!Win32().Read(file_, buffer, want, &read)) ThrowCode(GetLastError());
        return read;
    }

    void SendToStandardOutput() override {
        const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
        // A console shows text; anywhere else the bytes go as they are.
        const bool console = platform::IsConsole(out);
        char block[65536];
        while (const size_t n = ReadBack(block, sizeof block)) {
            if (!console) WriteAll(out, std::string_view(block, n));
            else if (!platform::WriteConsoleText(out, std::string_view(block, n))) ThrowCode(GetLastError());
        }
    }

private:
    template <class TCall>
    void InFolder(TCall call) {
        try {
            call();
        } catch (const EInOutError& e) {
            throw EInOutError(e.ErrorCode(), where_ + ": " + e.what());
        }
    }

    HANDLE file_ = INVALID_HANDLE_VALUE;
    std::string where_;  // "the folder DIR (TMP)", for messages
    bool reading_ = false;
};

}  // namespace

std::unique_ptr<TScratchFile> CreateScratchFile() { return std::make_unique<TWindowsScratchFile>(); }

}  // namespace platform::windows
