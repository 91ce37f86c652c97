// A failed system call as an output error: errno told by the classic I/O
// code that fits it, the one numbering the core and every system share.
#pragma once

#include "Errors.h"

namespace platform::posix {

// The error for errno `err`: its classic code and message where one fits,
// otherwise "I/O error N" with the errno value.
classgen::EInOutError InOutErrorOf(int err);

}  // namespace platform::posix
