// Between the two halves of an output on POSIX: the place it goes, checked
// by OutputTargetPosix.cpp, and its new contents, put there by OutputFilePosix.cpp.
#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>

#include "Platform.h"
#include "PlatformPosix.h"

namespace platform::posix {

// Where an output's bytes really go: its folder, held open so that every
// later step acts in the folder that was checked, and its name there.
struct TPlace {
    TFd dir;
    std::string name;
};

// What stood at the output's place when it was checked.
enum EOutputKind {
    kNew,          // nothing of that name: the output is created
    kExisting,     // a regular file, perhaps through links: it is replaced
    kThroughLink,  // a link to a missing file: that file is created
};

// Starts the new contents of the output `path`, which goes to `place`;
// `existing` is the file it replaces (kExisting only).
std::unique_ptr<TOutputFile> StartOutput(std::string path, TPlace place, EOutputKind kind,
                                         const struct stat* existing);

}  // namespace platform::posix
