// The real Win32 calls behind the Win32() table, which tests may change.
#include "Win32.h"

namespace platform {

namespace {

const TWin32Ops kReal = {
    [](const wchar_t* path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
        return ::CreateFileW(path, access, share, nullptr, disposition, flags, nullptr);
    },
    [](HANDLE file, void* buffer, DWORD count, DWORD* read) {
        return ::ReadFile(file, buffer, count, read, nullptr);
    },
    [](HANDLE file, const void* buffer, DWORD count, DWORD* written) {
        return ::WriteFile(file, buffer, count, written, nullptr);
    },
    [](HANDLE file) { return ::FlushFileBuffers(file); },
    [](HANDLE handle) { return ::CloseHandle(handle); },
    [](HANDLE file, BOOL remove) {
        FILE_DISPOSITION_INFO info{static_cast<BOOLEAN>(remove ? TRUE : FALSE)};
        return ::SetFileInformationByHandle(file, FileDispositionInfo, &info, sizeof info);
    },
    [](const wchar_t* from, const wchar_t* to, DWORD flags) { return ::MoveFileExW(from, to, flags); },
    [](const wchar_t* replaced, const wchar_t* replacement, DWORD flags) {
        return ::ReplaceFileW(replaced, replacement, nullptr, flags, nullptr, nullptr);
    },
    [](const wchar_t* path) { return ::DeleteFileW(path); },
    [](DWORD milliseconds) { ::Sleep(milliseconds); },
};

}  // namespace

const TWin32Ops& RealWin32() { return kReal; }

TWin32Ops& Win32() {
    static TWin32Ops ops = kReal;
    return ops;
}

}  // namespace platform
