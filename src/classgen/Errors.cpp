// The error kinds and their messages: I/O codes worded as the window words
// them, and the templates' failures.
#include "Errors.h"

#include <iterator>
#include <utility>

namespace classgen {

namespace {

struct TCodeMessage {
    int code;
    const char* message;
};

constexpr TCodeMessage kMessages[] = {
    {2, "File not found"},        {3, "Invalid filename"},
    {4, "Too many open files"},   {5, "File access denied"},
    {100, "Read beyond end of file"}, {101, "Disk full"},
    {106, "Invalid numeric input"},
};

}  // namespace

std::string WithFinalPeriod(std::string_view message) {
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    return text;
}

std::string InOutErrorMessage(int code) {
    for (const auto& m : kMessages)
        if (m.code == code) return m.message;
    return "I/O error " + std::to_string(code);
}

EClassGenError::EClassGenError(const std::string& message, std::string file, size_t line)
    : std::runtime_error(message), file_(std::move(file)), line_(line) {}

void EClassGenError::AboutFile(const std::string& file) {
    if (file_.empty()) file_ = file;
}

EFOpenError::EFOpenError(const std::string& fileName) : ETemplateError("Cannot open file " + fileName, fileName) {}

EParserError::EParserError(size_t line) : ETemplateError("Line too long on line " + std::to_string(line), {}, line) {}

EInOutError::EInOutError(int code, const std::string& message)
    : EClassGenError(message), code_(code) {}

EInOutError EInOutError::FromCode(int code) {
    return EInOutError(code, InOutErrorMessage(code));
}

}  // namespace classgen
