// The Windows side of the platform seam, on the native file API. Every call
// that opens, writes or replaces goes through the Win32() table, so tests can
// make any of them fail on cue.
//
// Names are the caller's bytes in the ANSI code page, which the programs'
// manifest sets to UTF-8; they reach Windows as UTF-16, converted as the A
// calls convert them. Outputs are named in the \\?\ form, so no output,
// temporary file or link target is held to MAX_PATH. Every failure carries
// the code GetLastError gives, untranslated.
#include <windows.h>

#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <utility>

#include "Errors.h"
#include "Platform.h"
#include "Win32.h"
#include "WindowsText.h"

namespace classgen {

namespace {

using platform::Wide;

[[noreturn]] void ThrowCode(DWORD code) { throw EInOutError::FromCode(static_cast<int>(code)); }

bool StartsWith(std::wstring_view text, std::wstring_view start) { return text.substr(0, start.size()) == start; }

bool IsDrive(std::wstring_view text) {
    return text.size() >= 2 && text[1] == L':' &&
           ((text[0] >= L'A' && text[0] <= L'Z') || (text[0] >= L'a' && text[0] <= L'z'));
}

// The whole name Windows opens for `path`, in the \\?\ form: the current
// folder put in front, "/" made "\", ".", ".." and trailing dots and blanks
// resolved, as every call does for a short name. Throws 5 for a name that
// opens a device (NUL, CON, COM1 ..., with any extension, in any folder) and
// 123 for a ':' after the drive (on NTFS it names a stream of another file).
std::wstring FullName(const std::string& path) {
    const std::wstring wide = Wide(path);
    const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0) ThrowCode(GetLastError());
    std::wstring full(size, L'\0');
    const DWORD n = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    if (n == 0 || n >= size) ThrowCode(n == 0 ? GetLastError() : ERROR_FILENAME_EXCED_RANGE);
    full.resize(n);
    if (StartsWith(full, L"\\\\.\\")) {
        // The device namespace: a file only where a drive follows.
        if (!IsDrive(std::wstring_view(full).substr(4))) ThrowCode(ERROR_ACCESS_DENIED);
        full[2] = L'?';
    } else if (StartsWith(full, L"\\\\")) {
        if (!StartsWith(full, L"\\\\?\\")) full = L"\\\\?\\UNC\\" + full.substr(2);
    } else {
        full = L"\\\\?\\" + full;
    }
    const size_t afterDrive = IsDrive(std::wstring_view(full).substr(4)) ? 6 : 4;
    if (full.find(L':', afterDrive) != std::wstring::npos) ThrowCode(ERROR_INVALID_NAME);
    return full;
}

// The folder part of a whole name, with its trailing separator.
std::wstring FolderOf(const std::wstring& full) { return full.substr(0, full.find_last_of(L'\\') + 1); }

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
HANDLE CreateUnderFreshName(TNextPath nextPath, std::wstring& path, DWORD access, DWORD share, DWORD flags) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = nextPath();
        const HANDLE file = Win32().Create(path.c_str(), access, share, CREATE_NEW, flags);
        if (file != INVALID_HANDLE_VALUE) return file;
        const DWORD code = GetLastError();
        if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) ThrowCode(code);
    }
    ThrowCode(ERROR_FILE_EXISTS);
}

// True when the file opens with `access`, letting others do `share`.
bool Openable(const std::wstring& name, DWORD access, DWORD share) {
    const HANDLE file = Win32().Create(name.c_str(), access, share, OPEN_EXISTING, 0);
    if (file == INVALID_HANDLE_VALUE) return false;
    Win32().Close(file);
    return true;
}

// True when another handle holds the file with access to its data: a sole
// open fails then, however that handle shares.
bool InUse(const std::wstring& name) {
    const HANDLE file = Win32().Create(name.c_str(), GENERIC_READ, 0, OPEN_EXISTING, 0);
    if (file != INVALID_HANDLE_VALUE) {
        Win32().Close(file);
        return false;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION;
}

// Runs `call` (a rename) until it succeeds or fails for a reason other than
// a file in use, for two seconds at most: scanners, indexers and sync
// clients open new and changed files for moments, as build tools on Windows
// know. Returns ERROR_SUCCESS or the last code; a file still in use at the
// end gives 32, however the call worded it.
template <class TCall>
DWORD WhileInUse(TCall call, const std::wstring& a, const std::wstring& b) {
    static constexpr DWORD kPauses[] = {20, 50, 100, 200, 400, 600, 700};
    for (size_t attempt = 0;; ++attempt) {
        if (call()) return ERROR_SUCCESS;
        const DWORD code = GetLastError();
        const bool mayBeInUse = code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION ||
                                code == ERROR_ACCESS_DENIED || code == ERROR_UNABLE_TO_REMOVE_REPLACED ||
                                code == ERROR_USER_MAPPED_FILE;
        if (!mayBeInUse) return code;
        if (attempt == std::size(kPauses)) return InUse(a) || InUse(b) ? ERROR_SHARING_VIOLATION : code;
        Win32().Wait(kPauses[attempt]);
    }
}

// Held while an output is put in place. Ctrl-C or closing the console ends
// the process from a thread of its own once the handler below returns: a
// commit under way finishes first, and no other starts, so the process
// never ends between taking a temporary file's deletion mark away and
// giving the file its name.
SRWLOCK gCommitting = SRWLOCK_INIT;

BOOL WINAPI AfterCommits(DWORD) {
    AcquireSRWLockExclusive(&gCommitting);  // kept until the process ends
    return FALSE;                           // the system's own handler ends it
}

class TCommitLock {
public:
    TCommitLock() {
        static const bool installed = SetConsoleCtrlHandler(AfterCommits, TRUE);
        (void)installed;
        AcquireSRWLockExclusive(&gCommitting);
    }
    ~TCommitLock() { ReleaseSRWLockExclusive(&gCommitting); }
    TCommitLock(const TCommitLock&) = delete;
    TCommitLock& operator=(const TCommitLock&) = delete;
};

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

// The file an output replaces or creates: a link's target, by its whole name.
struct TTarget {
    std::wstring Name;
    bool Exists = false;
    // Which file it was when the user agreed to replace it.
    DWORD Volume = 0, IndexHigh = 0, IndexLow = 0;
};

// The real file behind an open handle (links followed), or `fallback`.
std::wstring FinalName(HANDLE file, const std::wstring& fallback) {
    const DWORD size = GetFinalPathNameByHandleW(file, nullptr, 0, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (size == 0) return fallback;
    std::wstring name(size, L'\0');
    const DWORD n = GetFinalPathNameByHandleW(file, name.data(), size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0 || n >= size) return fallback;
    name.resize(n);
    return name;
}

// An existing output, if it may be replaced: only what could be written in
// place. A read-only file (refused here for every user, as Windows refuses
// it, also where wine runs as root), a folder or a device (all three 5), or
// a file another handle holds for writing (32) stays as it is.
TTarget ExistingTarget(const std::wstring& full, DWORD attributes) {
    if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) ThrowCode(ERROR_ACCESS_DENIED);
    const HANDLE probe = Win32().Create(full.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_DELETE, OPEN_EXISTING, 0);
    if (probe == INVALID_HANDLE_VALUE) ThrowCode(GetLastError());
    TTarget target;
    target.Exists = true;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool disk = GetFileType(probe) == FILE_TYPE_DISK;
    const bool known = disk && GetFileInformationByHandle(probe, &info);
    const DWORD code = GetLastError();
    if (known) target.Name = FinalName(probe, full);
    Win32().Close(probe);
    if (!disk) ThrowCode(ERROR_ACCESS_DENIED);
    if (!known) ThrowCode(code);
    // What a link leads to counts, not the link.
    if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ThrowCode(ERROR_ACCESS_DENIED);
    target.Volume = info.dwVolumeSerialNumber;
    target.IndexHigh = info.nFileIndexHigh;
    target.IndexLow = info.nFileIndexLow;
    return target;
}

// A private temporary file beside the output, put in its place by Commit.
// From its creation until Commit it is marked for deletion, so the system
// removes it with its handle however the process ends: an error, Ctrl-C,
// closing the console, taskkill.
class TWindowsOutputFile : public TOutputFile {
public:
    explicit TWindowsOutputFile(TTarget target) : target_(std::move(target)) {
        static constexpr wchar_t kChars[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
        const std::wstring folder = FolderOf(target_.Name);
        const auto nextPath = [&] {
            std::wstring name = L".morvane-";
            for (int i = 0; i < 8; ++i) name += kChars[Random() % (std::size(kChars) - 1)];
            return folder + name + L".tmp";
        };
        // Others may read it meanwhile, but not write it.
        file_ = CreateUnderFreshName(nextPath, path_, GENERIC_WRITE | DELETE, FILE_SHARE_READ,
                                     FILE_ATTRIBUTE_NORMAL);
        if (!Win32().DeleteOnClose(file_, TRUE)) {
            const DWORD code = GetLastError();
            Win32().Close(std::exchange(file_, INVALID_HANDLE_VALUE));
            Win32().Delete(path_.c_str());
            ThrowCode(code);
        }
    }

    ~TWindowsOutputFile() override {
        if (file_ != INVALID_HANDLE_VALUE) Win32().Close(file_);  // still marked: the file goes
    }

    TWindowsOutputFile(const TWindowsOutputFile&) = delete;
    TWindowsOutputFile& operator=(const TWindowsOutputFile&) = delete;

    void Write(std::string_view bytes) override { WriteAll(file_, bytes); }

    void Commit() override {
        if (!Win32().Flush(file_)) ThrowCode(GetLastError());
        TCommitLock lock;
        if (target_.Exists) KeepWhatTheUserSet();
        if (!Win32().DeleteOnClose(file_, FALSE)) ThrowCode(GetLastError());
        // From here on the temporary file has a name to remove on failure.
        DWORD code = Win32().Close(std::exchange(file_, INVALID_HANDLE_VALUE)) ? ERROR_SUCCESS : GetLastError();
        if (code == ERROR_SUCCESS) code = target_.Exists ? Replace() : Create();
        if (code == ERROR_SUCCESS) return;
        if (code != ERROR_UNABLE_TO_MOVE_REPLACEMENT) Win32().Delete(path_.c_str());
        ThrowCode(code);
    }

private:
    // The output must still be the file the user agreed to replace, and not
    // read-only by now: another program's change is left alone. Its
    // attributes (hidden, not indexed ...) pass to the new contents here,
    // and with its ACL, owner and streams again by ReplaceFileW.
    void KeepWhatTheUserSet() {
        const HANDLE now = Win32().Create(target_.Name.c_str(), FILE_READ_ATTRIBUTES,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING, 0);
        if (now == INVALID_HANDLE_VALUE) {
            const DWORD code = GetLastError();
            ThrowCode(code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? ERROR_ACCESS_DENIED : code);
        }
        BY_HANDLE_FILE_INFORMATION info{};
        const bool known = GetFileInformationByHandle(now, &info);
        const DWORD code = GetLastError();
        Win32().Close(now);
        if (!known) ThrowCode(code);
        if (info.dwVolumeSerialNumber != target_.Volume || info.nFileIndexHigh != target_.IndexHigh ||
            info.nFileIndexLow != target_.IndexLow || (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY))
            ThrowCode(ERROR_ACCESS_DENIED);
        // New contents are for the next backup to take, whatever the old file's mark.
        FILE_BASIC_INFO basic{};
        basic.FileAttributes = FILE_ATTRIBUTE_ARCHIVE | (info.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN |
                                                                                  FILE_ATTRIBUTE_SYSTEM |
                                                                                  FILE_ATTRIBUTE_NOT_CONTENT_INDEXED));
        if (!SetFileInformationByHandle(file_, FileBasicInfo, &basic, sizeof basic)) ThrowCode(GetLastError());
    }

    // One step that replaces the output: readers see the old bytes or the
    // new ones, never a mixture; the temporary file lies in the output's
    // folder, so this is a rename, never a copy.
    DWORD Replace() {
        // Both files are opened first as ReplaceFileW opens them, so that a
        // file in use fails here and the call is made only where it can go
        // through (wine's leaves a file behind when it fails).
        const auto replace = [&] {
            return Openable(target_.Name, GENERIC_READ | DELETE | SYNCHRONIZE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE) &&
                   Openable(path_, GENERIC_READ | GENERIC_WRITE | DELETE | SYNCHRONIZE, 0) &&
                   Win32().Replace(target_.Name.c_str(), path_.c_str(), 0);
        };
        const DWORD code = WhileInUse(replace, target_.Name, path_);
        // Windows has removed the old file but not moved the new one: it
        // gets the name by a rename, or stays the one copy of the new text.
        if (code == ERROR_UNABLE_TO_MOVE_REPLACEMENT && Win32().Move(path_.c_str(), target_.Name.c_str(), 0))
            return ERROR_SUCCESS;
        return code;
    }

    // A rename that never replaces: a file that another program made there
    // meanwhile is theirs.
    DWORD Create() {
        const DWORD code = WhileInUse(
            [&] { return Win32().Move(path_.c_str(), target_.Name.c_str(), 0); }, path_, path_);
        return code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS ? ERROR_ACCESS_DENIED : code;
    }

    TTarget target_;
    std::wstring path_;
    HANDLE file_ = INVALID_HANDLE_VALUE;
};

// Output held back in the user's folder for temporary files. The system
// deletes it when its one handle closes, however the process ends.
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
        // Sharing only reading makes the open fail while another handle holds
        // the file for writing, and keeps writers out while it is read. A
        // folder cannot be opened this way either.
        const HANDLE file = Win32().Create(Wide(name).c_str(), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING,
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

    std::unique_ptr<TTemplateReader> OpenTemplateStream(const std::string& name) override {
        const HANDLE file = Win32().Create(Wide(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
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

    bool OutputFileExists(const std::string& path) override {
        // A name that cannot be an output file (a device ...) is none:
        // CreateOutput refuses it without a question.
        std::wstring full;
        try {
            full = FullName(path);
        } catch (const EInOutError&) {
            return false;
        }
        const DWORD attributes = GetFileAttributesW(full.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    std::unique_ptr<TOutputFile> CreateOutput(const std::string& path) override {
        const std::wstring full = FullName(path);
        const DWORD attributes = GetFileAttributesW(full.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES)
            return std::make_unique<TWindowsOutputFile>(ExistingTarget(full, attributes));
        // A name that cannot be a file is refused here, before any template
        // is read: 3 for a missing folder, 123 for "*" or "?".
        const DWORD code = GetLastError();
        if (code != ERROR_FILE_NOT_FOUND) ThrowCode(code);
        TTarget target;
        target.Name = full;
        return std::make_unique<TWindowsOutputFile>(std::move(target));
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
