// Replacing an output file so that a failure never loses it: the new text
// goes to a private temporary file beside the output, is synced, and is
// renamed over the output only when complete.
#pragma once

#include <functional>
#include <string>

namespace classgen {

// True when `path` names a file that exists and is not a folder (links followed).
bool OutputFileExists(const std::string& path);

// Writes produce() followed by CR LF to `path`, atomically. produce() runs
// after the output's folder has been found writable, so a missing folder is
// reported before any template is read. Throws EInOutError for file
// failures and passes on whatever produce() throws; in every failure case an
// existing output keeps its bytes and no temporary file is left behind.
// A symbolic link is written through: the file it points to is replaced.
void WriteFileAtomically(const std::string& path, const std::function<std::string()>& produce);

}  // namespace classgen
