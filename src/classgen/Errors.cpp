// The error kinds' messages: I/O codes worded as the window words them.
#include "Errors.h"

#include <iterator>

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

EInOutError::EInOutError(int code, const std::string& message)
    : EClassGenError(message), code_(code) {}

EInOutError EInOutError::FromCode(int code) {
    return EInOutError(code, InOutErrorMessage(code));
}

}  // namespace classgen
