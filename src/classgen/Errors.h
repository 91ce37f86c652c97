// Error kinds raised by the class-generation core. Every kind carries the
// message text shown to the user; the window adds the final "." itself.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace classgen {

class EClassGenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The template file could not be opened for reading.
class EFOpenError : public EClassGenError {
public:
    using EClassGenError::EClassGenError;
};

// A full reading window held no line end ("Line too long on line N").
class EParserError : public EClassGenError {
public:
    using EClassGenError::EClassGenError;
};

// A "%" in a tag parameter with fewer than two bytes after it.
class EWebBrokerException : public EClassGenError {
public:
    using EClassGenError::EClassGenError;
};

// A "%" in a tag parameter followed by two bytes that are not both hex digits.
class EConvertError : public EClassGenError {
public:
    using EClassGenError::EClassGenError;
};

// An output-file failure. Code follows the classic I/O result numbering
// (2 file not found, 3 invalid filename, 5 access denied, 101 disk full ...).
class EInOutError : public EClassGenError {
public:
    EInOutError(int code, const std::string& message);

    // The error for one of the classic codes, with its standard message.
    // (Each platform tells its own failures by these codes: Windows' codes
    // are the classic ones, POSIX maps errno in src/platform/posix.)
    static EInOutError FromCode(int code);

    int ErrorCode() const noexcept { return code_; }

private:
    int code_;
};

// An output was put in place, but the system could not confirm that it is
// stored (syncing its folder failed): it is there, and a crash may still
// lose it. Raised by Commit after the output is in place, so a command may
// go on with its next file.
class ENotDurableError : public EInOutError {
public:
    using EInOutError::EInOutError;
};

// A message as an error box or an error line shows it: a "." is added when
// the message is not empty and its last byte sorts after "." (so a message
// ending in ".", "!" or ")" gets none).
std::string WithFinalPeriod(std::string_view message);

// The message for a classic I/O code: "Disk full", "I/O error 32", ...
std::string InOutErrorMessage(int code);

}  // namespace classgen
