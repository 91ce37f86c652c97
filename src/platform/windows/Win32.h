// The few Win32 calls the core uses for files, behind one table so tests
// can make any of them fail on cue (a full disk, a failing flush ...). A
// failing entry returns what the real call returns on failure and leaves its
// code for GetLastError.
#pragma once

#include <windows.h>

namespace classgen {

struct TWin32Ops {
    // CreateFileA without security attributes or template file.
    HANDLE (*Create)(const char* path, DWORD access, DWORD share, DWORD disposition, DWORD flags);
    BOOL (*Read)(HANDLE file, void* buffer, DWORD count, DWORD* read);
    BOOL (*Write)(HANDLE file, const void* buffer, DWORD count, DWORD* written);
    BOOL (*Flush)(HANDLE file);
    BOOL (*Close)(HANDLE handle);
    BOOL (*Move)(const char* from, const char* to, DWORD flags);  // MoveFileExA
    BOOL (*Delete)(const char* path);
};

// The operations in use. Tests replace entries and restore them afterwards.
TWin32Ops& Win32();

// The real calls.
const TWin32Ops& RealWin32();

}  // namespace classgen
