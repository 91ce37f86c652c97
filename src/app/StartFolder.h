// "Morvane FOLDER": the window works in FOLDER exactly as if it had been
// started there, so it becomes the current folder before the window is built.
// Started from the menu, which gives no folder, the window asks for one.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CommandLine.h"

// Enters the folder named by the arguments after the program's name (UTF-8;
// a first "--" lets a folder's name begin with "-"), if any. Returns the
// message for the error box when the folder cannot be used; the current
// folder is then unchanged.
std::optional<std::string> EnterStartFolder(const std::vector<std::string>& args);

// The same for the arguments a toolkit left after taking its own.
std::optional<std::string> EnterStartFolder(int argc, char** argv);

enum class EFolderStart {
    Entered,    // the window works in the current folder, now the right one
    Cancelled,  // the user chose no folder: the program ends
    Refused,    // Message says why the folder cannot be used
};

struct TFolderStart {
    EFolderStart Result = EFolderStart::Entered;
    std::string Message;
};

// Asks the user for the folder to work in (UTF-8); no value when cancelled.
using TChooseFolder = std::function<std::optional<std::string>()>;

// Settles the window's folder for a command line: the folder it names; with
// none, the folder the user chooses when it asks for the chooser, or else
// the current one. `choose` is called only then.
TFolderStart SettleStartFolder(const form::TWindowStart& start, const TChooseFolder& choose);
