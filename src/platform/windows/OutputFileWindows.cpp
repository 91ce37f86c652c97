// An output's new contents on Windows: a private temporary file beside the
// output, marked for deletion until Commit puts it in place in one step,
// waiting out the scanners that hold new files for moments.
#include <iterator>
#include <string>
#include <utility>

#include "OutputFileWindows.h"
#include "PlatformWindows.h"

namespace platform::windows {

namespace {

// The folder part of a whole name, with its trailing separator.
std::wstring FolderOf(const std::wstring& full) { return full.substr(0, full.find_last_of(L'\\') + 1); }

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

}  // namespace

std::unique_ptr<TOutputFile> StartOutput(TTarget target) {
    return std::make_unique<TWindowsOutputFile>(std::move(target));
}

}  // namespace platform::windows
