// The few Win32 calls the core uses for files, behind one table so tests
// can make any of them fail on cue (a full disk, a failing flush, a file in
// use ...).
#pragma once

#include <windows.h>

namespace platform {

// A failing entry returns what the real call returns on failure and leaves
// its code for GetLastError.
struct TWin32Ops {
    // CreateFileW without security attributes or template file.
    HANDLE (*Create)(const wchar_t* path, DWORD access, DWORD share, DWORD disposition, DWORD flags);
    BOOL (*Read)(HANDLE file, void* buffer, DWORD count, DWORD* read);
    BOOL (*Write)(HANDLE file, const void* buffer, DWORD count, DWORD* written);
    BOOL (*Flush)(HANDLE file);
    BOOL (*Close)(HANDLE handle);
    // Sets or clears the file's deletion when its last handle closes
    // (SetFileInformationByHandle, FileDispositionInfo).
    BOOL (*DeleteOnClose)(HANDLE file, BOOL remove);
    BOOL (*Move)(const wchar_t* from, const wchar_t* to, DWORD flags);  // MoveFileExW
    // ReplaceFileW without a backup: `replacement` takes the name of
    // `replaced` and what the user set on it.
    BOOL (*Replace)(const wchar_t* replaced, const wchar_t* replacement, DWORD flags);
    BOOL (*Delete)(const wchar_t* path);
    // Waits before another try at a file that is in use (Sleep).
    void (*Wait)(DWORD milliseconds);
};

// The operations in use. Tests replace entries and restore them afterwards.
TWin32Ops& Win32();

// The real calls.
const TWin32Ops& RealWin32();

}  // namespace platform
