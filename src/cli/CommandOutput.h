// What the commands of morvane-cli share: standard output and error with
// their failures worded alike, the default template names, the folder to
// work in.
#pragma once

#include <string>
#include <string_view>

namespace cli {

inline constexpr const char* kTemplateNames[] = {"Morvane.h", "Morvane.c"};

// A failure to write standard output, as the commands word it.
[[noreturn]] void StdoutFailed(const std::string& reason);

// An expansion's bytes.
void PutStdout(std::string_view bytes);

// Text for people, such as diagnostics.
void PutText(std::string_view text);

void PutError(const std::string& text);

void FlushStdout();

// Changes to `folder`, unless it is empty.
void EnterFolder(const std::string& folder);

// True when nothing at all has the name, not even a dangling link.
bool Absent(const std::string& name);

}  // namespace cli
