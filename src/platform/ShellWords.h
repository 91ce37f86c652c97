// Quoting a word so that a shell passes it to a program unchanged, for the
// two kinds of shell the programs' hints are pasted into. Plain text work,
// built and tested on every system.
#pragma once

#include <string>

namespace platform {

// For a POSIX shell: the word as it stands when it holds only characters no
// shell treats specially, else between single quotes (a ' as '\'').
std::string PosixShellWord(const std::string& word);

// For cmd and the C runtime that splits a Windows program's command line:
// the word as it stands unless it is empty or holds a blank or one of cmd's
// operators (& | < > ^ ( )), else between double quotes, with the
// backslashes before a quote (the closing one too) doubled.
std::string CmdShellWord(const std::string& word);

}  // namespace platform
