// The error kinds: the classic I/O code table, one base, the final period.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Errors.h"

namespace {

TEST(Errors, ClassicCodesHaveTheirMessages) {
    const std::vector<std::pair<int, std::string>> cases = {
        {2, "File not found"},       {3, "Invalid filename"},        {4, "Too many open files"},
        {5, "File access denied"},   {100, "Read beyond end of file"}, {101, "Disk full"},
        {106, "Invalid numeric input"}, {32, "I/O error 32"},       {123, "I/O error 123"},
    };
    for (const auto& [code, message] : cases) {
        const auto e = classgen::EInOutError::FromCode(code);
        EXPECT_EQ(e.ErrorCode(), code);
        EXPECT_EQ(std::string(e.what()), message);
    }
}

TEST(Errors, AllKindsShareOneBase) {
    const auto throws = [](auto e) {
        try {
            throw e;
        } catch (const classgen::EClassGenError& base) {
            return std::string(base.what());
        }
    };
    EXPECT_EQ(throws(classgen::EFOpenError("Morvane.h")), "Cannot open file Morvane.h");
    EXPECT_EQ(throws(classgen::EParserError(3)), "Line too long on line 3");
    EXPECT_EQ(throws(classgen::EInOutError::FromCode(101)), "Disk full");
}

TEST(Errors, FinalPeriodIsAddedAfterBytesAboveIt) {
    struct TCase {
        std::string message;
        std::string shown;
    };
    const TCase cases[] = {
        {"Cannot open file Morvane.h", "Cannot open file Morvane.h."},
        {"I/O error 32", "I/O error 32."},
        {"Ends with a stop.", "Ends with a stop."},
        {"Shouted!", "Shouted!"},
        {"(aside)", "(aside)"},
        {"trailing blank ", "trailing blank "},
        {"dash-", "dash-"},               // "-" is below "."
        {"slash/", "slash/."},            // "/" is the next code above "."
        {"caf\xC3\xA9", "caf\xC3\xA9."},  // a byte above 127
        {"", ""},
    };
    for (const TCase& c : cases) EXPECT_EQ(classgen::WithFinalPeriod(c.message), c.shown) << c.message;
}

}  // namespace
