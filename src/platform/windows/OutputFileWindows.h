// Between the two halves of an output on Windows: the file it replaces or
// creates, checked by OutputTargetWindows.cpp, and its new contents, put in
// place by OutputFileWindows.cpp.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "Platform.h"

namespace platform::windows {

// The file an output replaces or creates: a link's target, by its whole name.
struct TTarget {
    std::wstring Name;
    bool Exists = false;
    // Which file it was when the user agreed to replace it.
    DWORD Volume = 0, IndexHigh = 0, IndexLow = 0;
};

// Starts the new contents of the output that goes to `target`.
std::unique_ptr<classgen::TOutputFile> StartOutput(TTarget target);

}  // namespace platform::windows
