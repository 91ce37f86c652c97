// "Morvane FOLDER": the window works in FOLDER exactly as if it had been
// started there, so it becomes the current folder before the window is built.
#pragma once

#include <optional>
#include <string>
#include <vector>

// Enters the folder named by the arguments after the program's name (UTF-8;
// a first "--" lets a folder's name begin with "-"), if any. Returns the
// message for the error box when the folder cannot be used; the current
// folder is then unchanged.
std::optional<std::string> EnterStartFolder(const std::vector<std::string>& args);

// The same for the arguments a toolkit left after taking its own.
std::optional<std::string> EnterStartFolder(int argc, char** argv);
