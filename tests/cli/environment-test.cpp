// The locale's strftime formats, turned into the core's regional settings,
// must render what strftime itself renders; and SOURCE_DATE_EPOCH parsing.
#include <gtest/gtest.h>

#include <ctime>

#include "Environment.h"
#include "Regional.h"

using classgen::TLocalTime;
using cli::RegionalFromLanginfo;

namespace {

std::string Strftime(const std::string& format, const TLocalTime& t) {
    std::tm tm{};
    tm.tm_year = t.Year - 1900;
    tm.tm_mon = t.Month - 1;
    tm.tm_mday = t.Day;
    tm.tm_hour = t.Hour;
    tm.tm_min = t.Minute;
    tm.tm_sec = t.Second;
    char buf[128];
    const size_t n = std::strftime(buf, sizeof buf, format.c_str(), &tm);
    return std::string(buf, n);
}

// The test runs in the C locale, whose strftime writes AM and PM.
cli::TLanginfo Info(std::string date, std::string time, std::string ampm = "%I:%M:%S %p") {
    return {std::move(date), std::move(time), std::move(ampm), "AM", "PM"};
}

const TLocalTime kMoments[] = {
    {2024, 3, 5, 5, 7, 9}, {2023, 11, 14, 0, 7, 9}, {2009, 12, 31, 12, 30, 0}, {2023, 1, 20, 17, 59, 59},
};

TEST(RegionalFromLanginfo, DatesRenderAsStrftimeDoes) {
    const char* formats[] = {
        "%m/%d/%y",     "%d.%m.%Y", "%Y-%m-%d",         "%F",          "%D",
        "%-d/%-m/%Y",   "%d'%m'%y", "Day %d, Month %m", "(%Y) %d/%m",  "%d \"%m\" it's %Y",
        "%Y\xE5\xB9\xB4%m\xE6\x9C\x88%d\xE6\x97\xA5",  "%d.%m.%Y %%", "%0e/%m/%Y",
    };
    for (const char* format : formats) {
        SCOPED_TRACE(format);
        const auto rs = RegionalFromLanginfo(Info(format, "%T"));
        ASSERT_TRUE(rs.ShortDatePattern.has_value());
        for (const TLocalTime& t : kMoments)
            EXPECT_EQ(classgen::FormatShortDate(t, rs), Strftime(format, t)) << *rs.ShortDatePattern;
    }
}

TEST(RegionalFromLanginfo, TimesRenderAsStrftimeDoes) {
    struct {
        const char* time;
        const char* ampm;
    } formats[] = {
        {"%H:%M:%S", ""},        {"%T", ""},           {"%-H:%M:%S", ""},  {"%H.%M.%S", ""},
        {"%I:%M:%S %p", ""},     {"%p %I:%M:%S", ""},  {"%r", "%I:%M:%S %p"}, {"%-I:%M:%S %p", ""},
        {"%I:%M:%S %P", ""},     {"", "%p %I.%M.%S"},
    };
    for (const auto& f : formats) {
        SCOPED_TRACE(f.time);
        const auto rs = RegionalFromLanginfo(Info("%x", f.time, f.ampm));
        const std::string shown = *f.time ? f.time : f.ampm;
        for (const TLocalTime& t : kMoments)
            EXPECT_EQ(classgen::FormatTimeOfDay(t, rs), Strftime(shown == "%r" ? f.ampm : shown, t));
    }
}

TEST(RegionalFromLanginfo, WhatHasNoEquivalentIsLeftToTheFallbacks) {
    // Month names, the locale's own %x, an empty format: no pattern at all.
    for (const char* format : {"%d %B %Y", "%x", "", "no fields"}) {
        SCOPED_TRACE(format);
        const auto rs = RegionalFromLanginfo(Info(format, "%T"));
        EXPECT_FALSE(rs.ShortDatePattern.has_value());
        EXPECT_FALSE(rs.DateSeparator.has_value());
    }
    const auto none = RegionalFromLanginfo({"%m/%d/%y", "", "", "", ""});
    EXPECT_FALSE(none.Clock24Hour.has_value());
    EXPECT_FALSE(none.LeadingZeroHours.has_value());
    EXPECT_FALSE(none.TimeSeparator.has_value());
    EXPECT_FALSE(none.AmText.has_value());
    EXPECT_FALSE(none.PmText.has_value());

    // A separator of more than one byte is not one.
    const auto korean = RegionalFromLanginfo(
        Info("%Y\xEB\x85\x84 %m\xEC\x9B\x94 %d\xEC\x9D\xBC", "%H\xEC\x8B\x9C %M\xEB\xB6\x84 %S\xEC\xB4\x88"));
    EXPECT_FALSE(korean.DateSeparator.has_value());
    EXPECT_FALSE(korean.TimeSeparator.has_value());
    EXPECT_EQ(korean.Clock24Hour, true);
}

TEST(RegionalFromLanginfo, PicksTheFirstOneByteSeparatorBetweenFields) {
    struct {
        const char* format;
        const char* pattern;
        const char* separator;  // nullptr: none
    } cases[] = {
        {"%d.%m.%Y", "dd/mm/yyyy", "."},
        {"%m/%d/%y", "mm/dd/yy", "/"},
        {"%Y-%m-%d", "yyyy/mm/dd", "-"},
        {"%e.%m.%Y", "d/mm/yyyy", "."},
        {"%d. %m. %Y", "dd. mm. yyyy", nullptr},
        {"%d de %m", "dd' de 'mm", nullptr},
        {"%d-%m/%Y", "dd/mm'/'yyyy", "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const auto rs = RegionalFromLanginfo(Info(c.format, "%T"));
        EXPECT_EQ(rs.ShortDatePattern, c.pattern);
        if (c.separator) EXPECT_EQ(rs.DateSeparator, c.separator);
        else EXPECT_FALSE(rs.DateSeparator.has_value());
    }
}

TEST(ParseSourceDateEpoch, AcceptsOnlyWholeSeconds) {
    struct {
        const char* text;
        std::optional<TLocalTime> moment;
    } cases[] = {
        {"0", TLocalTime{1970, 1, 1, 0, 0, 0}},
        {"1700000000", TLocalTime{2023, 11, 14, 22, 13, 20}},
        {"951782400", TLocalTime{2000, 2, 29, 0, 0, 0}},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {" 1", std::nullopt},
        {"12a", std::nullopt},
        {"1.5", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"253402300800", std::nullopt},  // the year 10000
        {"253402300799", TLocalTime{9999, 12, 31, 23, 59, 59}},
        {"000000000000000000001700000000", TLocalTime{2023, 11, 14, 22, 13, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto got = cli::ParseSourceDateEpoch(c.text);
        ASSERT_EQ(got.has_value(), c.moment.has_value());
        if (!got) continue;
        EXPECT_EQ(got->Year, c.moment->Year);
        EXPECT_EQ(got->Month, c.moment->Month);
        EXPECT_EQ(got->Day, c.moment->Day);
        EXPECT_EQ(got->Hour, c.moment->Hour);
        EXPECT_EQ(got->Minute, c.moment->Minute);
        EXPECT_EQ(got->Second, c.moment->Second);
    }
}

}  // namespace
