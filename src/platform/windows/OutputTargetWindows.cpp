// Where an output goes on Windows: its whole name in the \\?\ form, no device
// or stream, and an existing file only where it could be written in place.
#include <utility>

#include "OutputFileWindows.h"
#include "PlatformWindows.h"
#include "CodePage.h"

namespace platform::windows {

namespace {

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
    const std::wstring wide = platform::Wide(path);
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

// Which file an open handle is.
struct TFileId {
    bool Known = false;
    DWORD Volume = 0, IndexHigh = 0, IndexLow = 0;

    bool operator==(const TFileId&) const = default;
};

// Which file `full` names, its link followed or (`flags`
// FILE_FLAG_OPEN_REPARSE_POINT) the link itself; the final name of what
// was opened into `finalName` when given.
TFileId IdOf(const std::wstring& full, DWORD flags, std::wstring* finalName = nullptr) {
    TFileId id;
    const HANDLE file = Win32().Create(full.c_str(), FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
                                       flags | FILE_FLAG_BACKUP_SEMANTICS);
    if (file == INVALID_HANDLE_VALUE) return id;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(file, &info)) {
        id = {true, info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
        if (finalName) *finalName = FinalName(file, full);
    }
    Win32().Close(file);
    return id;
}

// What stood at an output's name for the question: the name itself (a
// link is a file of its own) and the file it leads to, with its final name.
class TWindowsLook : public TOutputLook {
public:
    explicit TWindowsLook(const std::string& path) : path_(path) {
        // A name that cannot be an output file (a device ...) is none:
        // creating it refuses it without a question.
        try {
            full_ = FullName(path);
        } catch (const EInOutError&) {
            return;
        }
        const DWORD attributes = GetFileAttributesW(full_.c_str());
        exists_ = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
        if (!exists_) return;
        name_ = IdOf(full_, FILE_FLAG_OPEN_REPARSE_POINT);
        file_ = IdOf(full_, 0, &finalName_);
    }

    bool Exists() const override { return exists_; }

    const std::string& Path() const { return path_; }
    // Whether the name still shows the same files as when looked at.
    bool Unchanged() const {
        std::wstring finalName;
        return IdOf(full_, FILE_FLAG_OPEN_REPARSE_POINT) == name_ && IdOf(full_, 0, &finalName) == file_ &&
               finalName == finalName_;
    }
    // Whether `target` is the file the name led to.
    bool Leads(const TTarget& target) const {
        return file_.Known && target.Volume == file_.Volume && target.IndexHigh == file_.IndexHigh &&
               target.IndexLow == file_.IndexLow && target.Name == finalName_;
    }

private:
    std::string path_;
    std::wstring full_;
    bool exists_ = false;
    TFileId name_, file_;
    std::wstring finalName_;
};

// A name that cannot be a file is refused here, before any template is
// read: 3 for a missing folder, 123 for "*" or "?".
TTarget AbsentTarget(const std::wstring& full) {
    const DWORD code = GetLastError();
    if (code != ERROR_FILE_NOT_FOUND) ThrowCode(code);
    TTarget target;
    target.Name = full;
    return target;
}

}  // namespace

std::unique_ptr<TOutputLook> LookAtOutput(const std::string& path) { return std::make_unique<TWindowsLook>(path); }

std::unique_ptr<TOutputFile> ReplaceOutput(const TOutputLook& seen) {
    const auto& look = static_cast<const TWindowsLook&>(seen);
    const std::wstring full = FullName(look.Path());
    const DWORD attributes = GetFileAttributesW(full.c_str());
    // Removed, replaced or turned elsewhere since the question: the change
    // is another program's; the file is checked once more at Commit.
    if (attributes == INVALID_FILE_ATTRIBUTES || !look.Unchanged()) ThrowCode(ERROR_ACCESS_DENIED);
    TTarget target = ExistingTarget(full, attributes);
    if (!look.Leads(target)) ThrowCode(ERROR_ACCESS_DENIED);
    return StartOutput(std::move(target));
}

std::unique_ptr<TOutputFile> CreateOutput(const std::string& path) {
    const std::wstring full = FullName(path);
    const DWORD attributes = GetFileAttributesW(full.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) return StartOutput(ExistingTarget(full, attributes));
    return StartOutput(AbsentTarget(full));
}

// Nobody was asked about replacing anything: what stands there now is
// another program's, and Commit's rename never replaces either.
std::unique_ptr<TOutputFile> CreateNewOutput(const std::string& path) {
    const std::wstring full = FullName(path);
    const DWORD attributes = GetFileAttributesW(full.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) ThrowCode(ERROR_ACCESS_DENIED);
    return StartOutput(AbsentTarget(full));
}

}  // namespace platform::windows
