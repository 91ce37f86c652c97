// How the command-line program words what it prints.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cli {

// Text for people, shown on one line that cannot steer the terminal: UTF-8
// text stays as it is; control bytes (C0, DEL and the C1 controls) and
// bytes that are not UTF-8 are shown as \t \r \n or \xNN.
std::string ShowText(std::string_view text);

// An error line for standard error: "morvane-cli: MESSAGE." The final "."
// follows the window's rule: it is added only when the message is not empty
// and its last byte sorts after "." (so "...!", "...)" and "..." get none).
// The message is shown as ShowText shows it, whatever bytes it carries.
std::string ErrorLine(std::string_view message);

}  // namespace cli
