// Template bytes quoted in a diagnostic: one printable line, cut when long.
#include <gtest/gtest.h>

#include "Diagnostic.h"

namespace {

TEST(ShowBytes, KeepsDiagnosticsOnOnePrintableLine) {
    using namespace std::string_literals;
    EXPECT_EQ(classgen::ShowBytes("a\tb\r\n\\"), "a\\tb\\r\\n\\\\");
    EXPECT_EQ(classgen::ShowBytes("\x01\x7F\xE9\0"s), "\\x01\\x7F\\xE9\\x00");
    EXPECT_EQ(classgen::ShowBytes("abcdef", 4), "abcd...");
    EXPECT_EQ(classgen::ShowBytes("abcd", 4), "abcd");
}

}  // namespace
