// The one pass over template text: the vector pass and the byte-at-a-time
// fallback stop at the same byte and count the same LFs as a plain search,
// wherever the bytes lie against the sixteen-byte steps; and the runs cut
// from it hold a "<" only first and end at the first NUL.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "Expand.h"
#include "TextScan.h"

namespace {

using classgen::TTextScan;

// What both passes must give, by the plainest search there is.
TTextScan Plain(std::string_view s) {
    const size_t stop = std::min(s.find('<'), s.find('\0'));
    const std::string_view text = s.substr(0, stop);
    return {s.data() + text.size(), static_cast<size_t>(std::count(text.begin(), text.end(), '\n'))};
}

void ExpectSameScan(std::string_view s) {
    const TTextScan want = Plain(s);
    for (const auto scan : {classgen::ScanText, classgen::ScanTextBytewise}) {
        const TTextScan got = scan(s.data(), s.data() + s.size());
        EXPECT_EQ(got.Stop - s.data(), want.Stop - s.data()) << testing::PrintToString(std::string(s));
        EXPECT_EQ(got.LineFeeds, want.LineFeeds) << testing::PrintToString(std::string(s));
    }
}

TEST(TextScan, StopsAtTheFirstLessOrNulAndCountsTheLineFeedsBefore) {
    const std::string x15(15, 'x'), x16(16, 'x'), x31(31, 'x');
    const std::vector<std::pair<std::string, std::pair<size_t, size_t>>> cases = {
        {"", {0, 0}},
        {"abc", {3, 0}},
        {"a\nb<c\n", {3, 1}},
        {std::string("\0<", 2), {0, 0}},
        {std::string("\n\n\0\n", 4), {2, 2}},
        {"<\n", {0, 0}},
        {x15 + "<", {15, 0}},                  // the last byte of a step
        {x16 + "<", {16, 0}},                  // the first byte of the tail
        {x31 + "\n<" + x16, {32, 1}},          // the first byte of the second step
        {"\n" + x15 + "\n" + x15 + "\n", {33, 3}},  // no stop: every LF, steps and tail
        {x16 + "\n\n<\n" + x16, {18, 2}},      // LFs after the stop do not count
        {"ab<\n" + x16, {2, 0}},              // not even in the same step
        {"\xBC\x8A\xFF\x80" + x16, {20, 0}},   // '<' and LF with the high bit set are plain
    };
    for (const auto& [text, want] : cases) {
        const TTextScan got = classgen::ScanText(text.data(), text.data() + text.size());
        EXPECT_EQ(static_cast<size_t>(got.Stop - text.data()), want.first) << testing::PrintToString(text);
        EXPECT_EQ(got.LineFeeds, want.second) << testing::PrintToString(text);
        ExpectSameScan(text);
    }
}

TEST(TextScan, VectorAndBytewiseAgreeOnRandomBytesAtEveryAlignment) {
    std::mt19937 rng(28);
    const std::string bytes("<\0\na\xBC\x8A\xFF x", 9);
    std::uniform_int_distribution<size_t> pick(0, bytes.size() - 1), length(0, 80), rare(0, 40);
    for (int round = 0; round < 5000; ++round) {
        std::string s(length(rng) + 16, 'a');
        for (char& c : s)  // stops rare enough that long stretches pass whole steps
            c = rare(rng) == 0 ? bytes[pick(rng)] : (rare(rng) < 4 ? '\n' : 'a');
        ExpectSameScan(std::string_view(s).substr(round % 16));
    }
}

std::vector<std::string> Runs(std::string_view text, size_t& lineFeeds) {
    std::vector<std::string> runs;
    for (std::string_view run; !(run = classgen::NextTextRun(text, lineFeeds)).empty();) {
        runs.emplace_back(run);
        text.remove_prefix(run.size());
    }
    return runs;
}

TEST(TextScan, RunsHoldALessOnlyFirstAndEndAtTheFirstNul) {
    size_t lineFeeds = 0;
    EXPECT_EQ(Runs(std::string_view("a\n<b<<c\n<\0d<\n", 14), lineFeeds),
              (std::vector<std::string>{"a\n", "<b", "<", "<c\n", "<"}));
    EXPECT_EQ(lineFeeds, 2u);
    lineFeeds = 0;
    EXPECT_EQ(Runs(std::string_view("\0a", 2), lineFeeds), std::vector<std::string>{});
    EXPECT_EQ(Runs("", lineFeeds), std::vector<std::string>{});
    EXPECT_EQ(lineFeeds, 0u);
}

TEST(TextScan, LineEndComesFromTheFirstLineBeforeAnyNul) {
    const std::vector<std::pair<std::string, std::string_view>> cases = {
        {"a\r\nb\n", classgen::kCrLf},
        {"a\nb\r\n", classgen::kLf},
        {std::string("a\0\nb", 4), classgen::kCrLf},  // the LF lies after the end
        {std::string("a\n\0", 3), classgen::kLf},
        {"no line end", classgen::kCrLf},
    };
    for (const auto& [text, want] : cases)
        EXPECT_EQ(classgen::TemplateLineEndBeforeNul(text), want) << testing::PrintToString(text);
}

}  // namespace
