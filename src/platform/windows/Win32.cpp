#include "Win32.h"

namespace classgen {

namespace {

const TWin32Ops kReal = {
    [](const char* path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
        return ::CreateFileA(path, access, share, nullptr, disposition, flags, nullptr);
    },
    [](HANDLE file, void* buffer, DWORD count, DWORD* read) {
        return ::ReadFile(file, buffer, count, read, nullptr);
    },
    [](HANDLE file, const void* buffer, DWORD count, DWORD* written) {
        return ::WriteFile(file, buffer, count, written, nullptr);
    },
    [](HANDLE file) { return ::FlushFileBuffers(file); },
    [](HANDLE handle) { return ::CloseHandle(handle); },
    [](const char* from, const char* to, DWORD flags) { return ::MoveFileExA(from, to, flags); },
    [](const char* path) { return ::DeleteFileA(path); },
};

}  // namespace

const TWin32Ops& RealWin32() { return kReal; }

TWin32Ops& Win32() {
    static TWin32Ops ops = kReal;
    return ops;
}

}  // namespace classgen
