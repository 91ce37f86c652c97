// The wording helpers: the final "." of error lines, bytes shown in
// diagnostics, and near misses of tag names.
#include <gtest/gtest.h>

#include "Check.h"
#include "Messages.h"

namespace {

TEST(ErrorLine, AddsTheFinalDotOnlyAfterAByteAboveDot) {
    struct {
        std::string message, line;
    } cases[] = {
        {"Disk full", "morvane-cli: Disk full.\n"},
        {"Line too long on line 3", "morvane-cli: Line too long on line 3.\n"},
        {"Stop!", "morvane-cli: Stop!\n"},
        {"(see above)", "morvane-cli: (see above)\n"},
        {"Wait...", "morvane-cli: Wait...\n"},
        {"a-", "morvane-cli: a-\n"},
        {"a/", "morvane-cli: a/.\n"},
        {"caf\xC3\xA9", "morvane-cli: caf\xC3\xA9.\n"},  // bytes above 127 count as above "."
        {"", "morvane-cli: \n"},
    };
    for (const auto& c : cases) EXPECT_EQ(cli::ErrorLine(c.message), c.line) << c.message;
}

// Whatever bytes a message carries (from a template, a file name, the
// environment), it reaches the terminal as one line that cannot steer it.
TEST(ErrorLine, ShowsControlBytesEscaped) {
    using namespace std::string_literals;
    struct {
        std::string message, line;
    } cases[] = {
        {"reset \x1B" "c here", "morvane-cli: reset \\x1Bc here.\n"},
        {"two\nlines\r", "morvane-cli: two\\nlines\\r\n"},  // the "." rule reads the message itself
        {"tab\there", "morvane-cli: tab\\there.\n"},
        {"nul \0 del \x7F"s, "morvane-cli: nul \\x00 del \\x7F.\n"},
        // UTF-8 text stays as it is; a C1 control (CSI), in UTF-8 or as a
        // lone byte, and bytes that are not UTF-8 are escaped.
        {"Gr\xC3\xB6\xC3\x9F" "e", "morvane-cli: Gr\xC3\xB6\xC3\x9F" "e.\n"},
        {"csi \xC2\x9B" "2J", "morvane-cli: csi \\xC2\\x9B2J.\n"},
        {"csi \x9B" "2J", "morvane-cli: csi \\x9B2J.\n"},
        {"caf\xE9", "morvane-cli: caf\\xE9.\n"},
        {"C:\\Users\\x", "morvane-cli: C:\\Users\\x.\n"},  // a backslash stays one
    };
    for (const auto& c : cases) EXPECT_EQ(cli::ErrorLine(c.message), c.line) << testing::PrintToString(c.message);
}

TEST(ShowBytes, KeepsDiagnosticsOnOnePrintableLine) {
    using namespace std::string_literals;
    EXPECT_EQ(cli::ShowBytes("a\tb\r\n\\"), "a\\tb\\r\\n\\\\");
    EXPECT_EQ(cli::ShowBytes("\x01\x7F\xE9\0"s), "\\x01\\x7F\\xE9\\x00");
    EXPECT_EQ(cli::ShowBytes("abcdef", 4), "abcd...");
    EXPECT_EQ(cli::ShowBytes("abcd", 4), "abcd");
}

TEST(NearestTagName, SuggestsWithinTwoEditsIgnoringCase) {
    struct {
        const char* name;
        const char* nearest;
    } cases[] = {
        {"Class", "class"},       {"CLASS", "class"},           {"inclde", "include"},
        {"tempalte", "template"}, {"templatechars", "templatechar"}, {"IncludeBase", "includebase"},
        {"basecpy", "basecopy"},  {"bdy", "body"},              {"classes", "class"},
        {"frobnicate", ""},       {"x", ""},                    {"publicbaseclass", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(cli::NearestTagName(c.name), c.nearest) << c.name;
}

}  // namespace
