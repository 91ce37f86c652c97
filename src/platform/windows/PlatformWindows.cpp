// The Windows side of the platform seam, on the native file API. Every call
// that opens, writes or replaces goes through the Win32() table, so tests can
// make any of them fail on cue.
//
// Names are the caller's bytes handed to the A calls unchanged: they are in
// the ANSI code page, which the programs' manifest sets to UTF-8. Every
// failure carries the code GetLastError gives, untranslated.
#include <windows.h>

#include <random>
#include <string>
#include <string_view>

#include "Errors.h"
#include "Platform.h"
#include "Win32.h"

namespace classgen {

namespace {

[[noreturn]] void ThrowCode(DWORD code) { throw EInOutError::FromCode(static_cast<int>(code)); }

// The folder part of a name, with its trailing separator ("" for a bare name,
// "C:" for a name relative to a drive's current folder).
std::string FolderPart(const std::string& path) {
    const size_t sep = path.find_last_of("/\\");
    if (sep != std::string::npos) return path.substr(0, sep + 1);
    if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
    return "";
}

// Writes all of `bytes`; a write that takes nothing means a full disk.
void WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD want = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!Win32().Write(file, bytes.data(), want, &written)) ThrowCode(GetLastError());
        if (written == 0) ThrowCode(ERROR_DISK_FULL);
        bytes.remove_prefix(written);
    }
}

// Random numbers for temporary names, apart from those of other processes.
unsigned Random() {
    static std::minstd_rand rng(std::random_device{}() ^ GetCurrentProcessId());
    return static_cast<unsigned>(rng());
}

// Creates a new file at the first path from `nextPath` that is free, and
// leaves that path in `path`; gives up after 100 that were taken.
template <class TNextPath>
HANDLE CreateUnderFreshName(TNextPath nextPath, std::string& path, DWORD access, DWORD share,
                            DWORD flags) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = nextPath();
        const HANDLE file = Win32().Create(path.c_str(), access, share, CREATE_NEW, flags);
        if (file != INVALID_HANDLE_VALUE) return file;
        const DWORD code = GetLastError();
        if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) ThrowCode(code);
    }
    ThrowCode(ERROR_FILE_EXISTS);
}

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

// A private temporary file in the output's folder, moved over the output by
// Commit and deleted unless committed.
class TWindowsOutputFile : public TOutputFile {
public:
    explicit TWindowsOutputFile(std::string target) : target_(std::move(target)) {
        static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        const std::string folder = FolderPart(target_);
        const auto nextPath = [&] {
            std::string name = ".morvane-";
            for (int i = 0; i < 8; ++i) name += kChars[Random() % (sizeof kChars - 1)];
            return folder + name + ".tmp";
        };
        // Others may read it meanwhile, but not write it.
        file_ = CreateUnderFreshName(nextPath, path_, GENERIC_WRITE, FILE_SHARE_READ,
                                     FILE_ATTRIBUTE_NORMAL);
    }

    ~TWindowsOutputFile() override {
        if (file_ != INVALID_HANDLE_VALUE) Win32().Close(file_);
        if (!committed_) Win32().Delete(path_.c_str());
    }

    TWindowsOutputFile(const TWindowsOutputFile&) = delete;
    TWindowsOutputFile& operator=(const TWindowsOutputFile&) = delete;

    void Write(std::string_view bytes) override { WriteAll(file_, bytes); }

    void Commit() override {
        if (!Win32().Flush(file_)) ThrowCode(GetLastError());
        const HANDLE file = file_;
        file_ = INVALID_HANDLE_VALUE;
        if (!Win32().Close(file)) ThrowCode(GetLastError());
        // One rename that replaces the output: readers see the old bytes or the
        // new ones, never a mixture. The temporary file lies in the output's
        // folder, so this never turns into a copy; write-through returns only
        // once the rename is on the disk.
        if (!Win32().Move(path_.c_str(), target_.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            ThrowCode(GetLastError());
        committed_ = true;
    }

private:
    std::string target_;
    std::string path_;
    HANDLE file_ = INVALID_HANDLE_VALUE;
    bool committed_ = false;
};

// Output held back in the user's folder for temporary files. The system
// deletes it when its one handle closes, however the process ends.
class TWindowsScratchFile : public TScratchFile {
public:
    TWindowsScratchFile() {
        char folder[MAX_PATH + 1];
        const DWORD length = GetTempPathA(sizeof folder, folder);
        if (length == 0 || length > MAX_PATH) ThrowCode(length == 0 ? GetLastError() : ERROR_BUFFER_OVERFLOW);
        const auto nextPath = [&] {
            return std::string(folder) + "morvane-" + std::to_string(Random()) + ".tmp";
        };
        std::string path;
        file_ = CreateUnderFreshName(nextPath, path, GENERIC_READ | GENERIC_WRITE, 0,
                                     FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE);
    }
    ~TWindowsScratchFile() override { Win32().Close(file_); }
    TWindowsScratchFile(const TWindowsScratchFile&) = delete;
    TWindowsScratchFile& operator=(const TWindowsScratchFile&) = delete;

    void Write(std::string_view bytes) override { WriteAll(file_, bytes); }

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
        char block[65536];
        while (const size_t n = ReadBack(block, sizeof block)) WriteAll(out, std::string_view(block, n));
    }

private:
    HANDLE file_ = INVALID_HANDLE_VALUE;
    bool reading_ = false;
};

class TWindowsRetractableOutput : public TRetractableOutput {
public:
    TWindowsRetractableOutput(HANDLE out, LARGE_INTEGER start) : out_(out), start_(start) {}

    void Write(std::string_view bytes) override { WriteAll(out_, bytes); }

    void Retract() override {
        if (!SetFilePointerEx(out_, start_, nullptr, FILE_BEGIN) || !SetEndOfFile(out_))
            ThrowCode(GetLastError());
    }

private:
    HANDLE out_;
    LARGE_INTEGER start_;
};

class TWindowsPlatform : public TPlatform {
public:
    std::unique_ptr<TTemplateReader> OpenTemplate(const std::string& name) override {
        // Sharing only reading makes the open fail while another handle holds
        // the file for writing, and keeps writers out while it is read. A
        // folder cannot be opened this way either.
        const HANDLE file = Win32().Create(name.c_str(), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING,
                                           FILE_FLAG_SEQUENTIAL_SCAN);
        if (file == INVALID_HANDLE_VALUE) return nullptr;
        return std::make_unique<TWindowsTemplateReader>(file);
    }

    bool OutputFileExists(const std::string& path) override {
        const DWORD attributes = GetFileAttributesA(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    std::unique_ptr<TOutputFile> CreateOutput(const std::string& path) override {
        if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
            // A name that cannot be a file is refused here, before any
            // template is read: 3 for a missing folder, 123 for "*" or "?".
            const DWORD code = GetLastError();
            if (code != ERROR_FILE_NOT_FOUND) ThrowCode(code);
        } else {
            // Replace only what could be written in place: a folder, a
            // read-only file (both 5) or a file another handle holds for
            // writing (32) stays as it is.
            const HANDLE probe = Win32().Create(path.c_str(), GENERIC_WRITE,
                                                FILE_SHARE_READ | FILE_SHARE_DELETE, OPEN_EXISTING, 0);
            if (probe == INVALID_HANDLE_VALUE) ThrowCode(GetLastError());
            Win32().Close(probe);
        }
        return std::make_unique<TWindowsOutputFile>(path);
    }

    std::unique_ptr<TScratchFile> CreateScratchFile() override {
        return std::make_unique<TWindowsScratchFile>();
    }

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
