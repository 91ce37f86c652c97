// What the files of the Windows platform share: failures with their Win32
// code, writing all of a buffer, files made under fresh names, and the parts
// that TWindowsPlatform (PlatformWindows.cpp) hands out, one file each.
#pragma once

// Names are the caller's bytes in the ANSI code page, which the programs'
// manifest sets to UTF-8; they reach Windows as UTF-16, converted as the A
// calls convert them. Outputs are named in the \\?\ form, so no output,
// temporary file or link target is held to MAX_PATH. Every failure carries
// the code GetLastError gives, untranslated. Every call that opens, writes
// or replaces goes through the Win32() table, so tests can make any of them
// fail on cue.
#include <windows.h>

#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "Errors.h"
#include "Platform.h"
#include "Win32.h"

namespace platform::windows {

// The core's seam, which these files implement.
using classgen::EInOutError;
using classgen::TOutputFile;
using classgen::TOutputLook;
using classgen::TRetractableOutput;
using classgen::TScratchFile;
using classgen::TTemplateReader;

[[noreturn]] inline void ThrowCode(DWORD code) { throw EInOutError::FromCode(static_cast<int>(code)); }

// Writes all of `bytes`; a write that takes nothing means a full disk.
inline void WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD want = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!Win32().Write(file, bytes.data(), want, &written)) ThrowCode(GetLastError());
        if (written == 0) ThrowCode(ERROR_DISK_FULL);
        bytes.remove_prefix(written);
    }
}

// Random numbers for temporary names, apart from those of other processes.
inline unsigned Random() {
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

// TemplateReaderWindows.cpp.
std::unique_ptr<TTemplateReader> OpenTemplate(const std::string& name);
std::unique_ptr<TTemplateReader> OpenTemplateStream(const std::string& name);

// OutputTargetWindows.cpp: where an output goes, checked, and its new
// contents started (OutputFileWindows.cpp).
std::unique_ptr<TOutputLook> LookAtOutput(const std::string& path);
std::unique_ptr<TOutputFile> ReplaceOutput(const TOutputLook& seen);
std::unique_ptr<TOutputFile> CreateOutput(const std::string& path);
std::unique_ptr<TOutputFile> CreateNewOutput(const std::string& path);

// ScratchFileWindows.cpp.
std::unique_ptr<TScratchFile> CreateScratchFile();

// StandardOutputWindows.cpp.
std::unique_ptr<TRetractableOutput> RetractableStandardOutput();

}  // namespace platform::windows
