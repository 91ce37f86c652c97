// Words quoted for the shell the user pastes a hint into: a POSIX shell, or
// cmd with the C runtime splitting the command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShellWords.h"

namespace {

struct TCase {
    std::string word, quoted;
};

TEST(ShellWords, PosixShellQuotesOnlyWhatItMustAndOnce) {
    const std::vector<TCase> cases = {
        {"src/containers", "src/containers"},
        {"v1.2+x-y_z", "v1.2+x-y_z"},
        {"", "''"},
        {"sp ace", "'sp ace'"},
        {"it's here", "'it'\\''s here'"},
        {"$HOME", "'$HOME'"},
        {"~user", "'~user'"},
        {"a*b", "'a*b'"},
        {"C:\\Users", "'C:\\Users'"},
        {"J\xC3\xBCrgen", "'J\xC3\xBCrgen'"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::PosixShellWord(c.word), c.quoted) << c.word;
}

TEST(ShellWords, CmdQuotesWithDoubleQuotesOnlyWhereNeeded) {
    const std::vector<TCase> cases = {
        {"plain", "plain"},
        {"C:\\Users\\J\xC3\xBCrgen", "C:\\Users\\J\xC3\xBCrgen"},  // backslashes and UTF-8 are plain
        {"it's", "it's"},
        {"", "\"\""},
        {"sp ace", "\"sp ace\""},
        {"tab\there", "\"tab\there\""},
        {"a&b", "\"a&b\""},
        {"a|b", "\"a|b\""},
        {"x^y", "\"x^y\""},
        {"(x)", "\"(x)\""},
        {"a<b>", "\"a<b>\""},
        // A backslash doubles only before a quote: the closing one here.
        {"sp ace\\", "\"sp ace\\\\\""},
        {"a\\b c", "\"a\\b c\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::CmdShellWord(c.word), c.quoted) << c.word;
}

}  // namespace
