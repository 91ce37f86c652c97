// "morvane FOLDER": the window works in FOLDER exactly as if it had been
// started there, so it becomes the current folder before the window is built.
#pragma once

#include <optional>
#include <string>

// Enters the folder named by the command line's arguments (those left after
// the application took its own), if any. Returns the message for the error
// box when the folder cannot be used; the current folder is then unchanged.
std::optional<std::string> EnterStartFolder(int argc, char** argv);
