// How the command-line program words what it prints.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cli {

// An error line for standard error: "morvane-cli: MESSAGE." The final "."
// follows the window's rule: it is added only when the message is not empty
// and its last byte sorts after "." (so "...!", "...)" and "..." get none).
std::string ErrorLine(std::string_view message);

// Bytes from a template, shown safely inside a one-line diagnostic: printable
// ASCII as it is, TAB CR LF as \t \r \n, every other byte as \xNN. Texts longer
// than maxBytes are cut and end in "...".
std::string ShowBytes(std::string_view bytes, size_t maxBytes = 40);

}  // namespace cli
