// The sample templates: where a program finds them (beside it in the
// installed layout, wherever the installed tree was put), and copying them
// into the current folder, as "morvane-cli init" and the windows' first use
// do. (ProgramFolder, in System.h, tells where the program is.)
#pragma once

#include <string>
#include <vector>

#include "Platform.h"

namespace platform {

// The folder holding the sample Morvane.h and Morvane.c for a program in
// `programFolder`: share/morvane/templates relative to it, else templates
// beside it (the Windows download, and the program in its build folder).
// Throws std::runtime_error naming where this system's package keeps them
// (templates beside the program on Windows).
std::string SampleTemplatesFolder(const std::string& programFolder);

// The two samples' bytes, Morvane.h first.
struct TSampleTemplates {
    std::string Bytes[2];
};

// Reads both samples from `folder`; throws std::runtime_error naming the one
// that cannot be read.
TSampleTemplates ReadSampleTemplates(const std::string& folder);

// Nothing named `name` in the current folder, not even a link to nothing.
bool TemplateAbsent(const std::string& name);

// Writes the samples into the current folder. All are written before any
// is put in place, so a failure while writing leaves the folder's templates
// as they were. Without `replace` a template that is there is kept, and one
// that appears meanwhile is never replaced: the copy fails, naming it.
// Returns the names of the templates kept. Throws std::runtime_error
// "cannot write NAME: REASON", or, once the copies are in place, the
// message that a template's storing was not confirmed. The files are
// written through `system`.
std::vector<std::string> WriteSampleTemplates(const TSampleTemplates& samples, bool replace,
                                              classgen::TPlatform& system = classgen::Platform());

}  // namespace platform
