// Tag parameters: the reference's split and decoding, and the streaming
// check the engine uses, which must find exactly the reference's fault.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Reference.h"
#include "TagParams.h"

namespace {

std::vector<std::string> Split(std::string_view body) {
    std::vector<std::string> out;
    for (const auto& p : reference::SplitTagParams(body)) {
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
    for (const auto& c : cases) EXPECT_EQ(reference::DecodeTagParam(c.in), c.out) << c.in;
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

std::string Describe(const std::optional<classgen::TParamFault>& f) {
    if (!f) return "none";
    return std::to_string(static_cast<int>(f->Kind)) + "@" + std::to_string(f->BodyOffset) + ":" + f->Message;
}

// The body fed whole, byte by byte, and in pieces of `step` bytes.
void ExpectStreamingMatchesReference(const std::string& body) {
    const std::string expected = Describe(reference::FindParamFault(body));
    EXPECT_EQ(Describe(classgen::FindParamFault(body)), expected) << testing::PrintToString(body);
    for (const size_t step : {1, 2, 3, 7}) {
        classgen::TTagParamChecker checker;
        for (size_t i = 0; i < body.size(); i += step) checker.Feed(std::string_view(body).substr(i, step));
        EXPECT_EQ(Describe(checker.Finish()), expected) << testing::PrintToString(body) << " step " << step;
    }
}

TEST(TagParams, StreamingCheckFindsTheReferenceFault) {
    // Trailing blanks are trimmed only once nothing follows them, so a "%"
    // before them changes its fault with what comes after.
    const std::vector<std::string> bodies = {
        "50%", "50% ", "50%\t", "50%\tx", "50%\t\t", "50%\t\tx", "%4\t", "%4\tx", "%4 x", "%4\r\n",
        "%4\r\nx", " \t%4g", "\"ab %4\"", "\"ab %4", "a\"b %x\"c", "a\"b %x\"", "a\"%4\"%zz",
        "\"%", "\"%\"", "a\"%\"", "a\"%\" %4", "%%", "%%%", "%%%4", "%41%G1", "x %\xFF\xFE",
        "ok \"x %4\"  ", "\"a\"%zz", "a\"b\"%zz c", "a\"b\"c%zz", "a\"b\"\t%zz",
        "%", " %", "% ", "%\x01\x02", "%\x01\x02x", "+%2", "%2+",
        // Lower-case hex digits decode like upper-case ones, up to f.
        "%af%Fa", "%ff", "%fg", "%Ag",
    };
    for (const auto& body : bodies) ExpectStreamingMatchesReference(body);
}

TEST(TagParams, StreamingCheckMatchesTheReferenceOnRandomBodies) {
    static const std::vector<std::string> pieces = {
        "%", "%%", "4", "g", "F", "f", "\"", "'", " ", "\t", "\r", "\n", "\x01", "+", "a", ">", "\xE9",
    };
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i) {
        std::string body;
        const int n = std::uniform_int_distribution<int>(0, 14)(rng);
        for (int j = 0; j < n; ++j)
            body += pieces[std::uniform_int_distribution<size_t>(0, pieces.size() - 1)(rng)];
        ExpectStreamingMatchesReference(body);
        if (HasFailure()) break;
    }
}

}  // namespace
