// Error kinds raised by the class-generation core. Every kind carries the
// message text shown to the user, built here, and the file and line it is
// about where they are known, for a caller that tells more; the window adds
// the final "." itself.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace classgen {

class EClassGenError : public std::runtime_error {
public:
    explicit EClassGenError(const std::string& message, std::string file = {}, size_t line = 0);

    // The file the error is about (a template or an output), as the command
    // named it; empty where that is not known.
    const std::string& File() const noexcept { return file_; }
    // The line of that file, from 1; 0 where not known.
    size_t Line() const noexcept { return line_; }
    // Names the file, for the caller that knows it when the code that raised
    // the error did not; a file named before stays.
    void AboutFile(const std::string& file);

private:
    std::string file_;
    size_t line_;
};

// A template could not be opened or expanded: File() is the template once
// ExpandTemplate passes the error on.
class ETemplateError : public EClassGenError {
public:
    using EClassGenError::EClassGenError;
};

// The template file could not be opened for reading: "Cannot open file NAME".
class EFOpenError : public ETemplateError {
public:
    explicit EFOpenError(const std::string& fileName);
};

// A full reading window held no line end: "Line too long on line N", N
// the line of its first byte.
class EParserError : public ETemplateError {
public:
    explicit EParserError(size_t line);
};

// A "%" in a tag parameter with fewer than two bytes after it.
class EWebBrokerException : public ETemplateError {
public:
    using ETemplateError::ETemplateError;
};

// A "%" in a tag parameter followed by two bytes that are not both hex digits.
class EConvertError : public ETemplateError {
public:
    using ETemplateError::ETemplateError;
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
