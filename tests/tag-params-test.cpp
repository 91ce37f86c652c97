// Splitting a tag body into parameters and decoding them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TagParams.h"

namespace {

std::vector<std::string> Split(std::string_view body) {
    std::vector<std::string> out;
    for (const auto& p : classgen::SplitTagParams(body)) {
        EXPECT_EQ(body.substr(p.Offset, p.Text.size()), p.Text) << "offset does not match text";
        out.emplace_back(p.Text);
    }
    return out;
}

TEST(TagParams, SplitsLikeTheExpansionDoes) {
    struct TCase {
        std::string body;
        std::vector<std::string> params;
    };
    const std::vector<TCase> cases = {
        {"", {}},
        {" \t\r\n ", {}},
        {" a b  c ", {"a", "b", "c"}},
        {"a\r\nb", {"a", "b"}},
        {"a\tb", {"a\tb"}},                       // a TAB does not separate
        {"\"a b\" c", {"a b", "c"}},              // quoted: quotes dropped
        {"\"a b", {"a b"}},                       // unclosed quote runs to the end
        {"\"ab\"cd", {"ab", "cd"}},               // next search starts right after
        {"\"\"", {""}},
        {"a\"b c\"d e", {"a\"b c\"", "e"}},       // byte after the closing quote dropped
        {"a\"b c\"", {"a\"b c\""}},
        {"a\"b c", {"a\"b c"}},
        {"'c d'", {"'c", "d'"}},                  // apostrophes do not group
        {"x=\"1 2\"\ty", {"x=\"1 2\"", "y"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Split(c.body), c.params) << c.body;
}

TEST(TagParams, DecodesPlusPercentAndHex) {
    struct TCase {
        std::string in, out;
    };
    const std::vector<TCase> cases = {
        {"a+b", "a b"}, {"100%%", "100%"}, {"%41%62", "Ab"}, {"%%41", "%41"},
        {"%fF", "\xFF"}, {"%00x", std::string("\0x", 2)}, {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(classgen::DecodeTagParam(c.in), c.out) << c.in;
}

TEST(TagParams, FaultGivesKindPositionAndBodyOffset) {
    const auto fault = classgen::FindParamFault("  ok  \"x %4\"  ");
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->Kind, classgen::TParamFault::EKind::WebBroker);
    EXPECT_EQ(fault->BodyOffset, 9u);
    EXPECT_EQ(fault->Message, "Error decoding URL style (%XX) encoded string at position 3");

    const auto convert = classgen::FindParamFault("a %%b%4g");
    ASSERT_TRUE(convert);
    EXPECT_EQ(convert->Kind, classgen::TParamFault::EKind::Convert);
    EXPECT_EQ(convert->BodyOffset, 5u);
    EXPECT_EQ(convert->Message, "Invalid URL encoded character (%4g) at position 4");

    EXPECT_FALSE(classgen::FindParamFault("a+b %25 \"%%\""));
}

}  // namespace
