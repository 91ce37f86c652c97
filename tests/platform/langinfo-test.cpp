// The locale's strftime formats, turned into the core's regional settings,
// must render what strftime itself renders.
#include <gtest/gtest.h>

#include <ctime>

#include "Langinfo.h"
#include "Regional.h"

using classgen::TLocalTime;
using platform::RegionalFromLanginfo;

namespace {

std::string Strftime(const std::string& format, const TLocalTime& t) {
    std::tm tm{};
    tm.tm_year = t.Year - 1900;
    tm.tm_mon = t.Month - 1;
    tm.tm_mday = t.Day;
    tm.tm_hour = t.Hour;
    tm.tm_min = t.Minute;
    tm.tm_sec = t.Second;
    timegm(&tm);  // sets the weekday
    char buf[128];
    const size_t n = std::strftime(buf, sizeof buf, format.c_str(), &tm);
    return std::string(buf, n);
}

// The test runs in the C locale, whose strftime writes AM and PM, and
// whose names are the core's fallback names.
platform::TLanginfo Info(std::string date, std::string time, std::string ampm = "%I:%M:%S %p") {
    platform::TLanginfo info;
    info.DateFormat = std::move(date);
    info.TimeFormat = std::move(time);
    info.TimeFormatAmPm = std::move(ampm);
    info.AmText = "AM";
    info.PmText = "PM";
    return info;
}

const TLocalTime kMoments[] = {
    {2024, 3, 5, 5, 7, 9},      {2023, 11, 14, 0, 7, 9}, {2009, 12, 31, 12, 30, 0},
    {2023, 1, 20, 17, 59, 59},  {2000, 2, 27, 1, 2, 3},  {1999, 10, 9, 23, 0, 0},
    {2100, 3, 1, 0, 0, 0},
};

TEST(RegionalFromLanginfo, DatesRenderAsStrftimeDoes) {
    const char* formats[] = {
        "%m/%d/%y",     "%d.%m.%Y", "%Y-%m-%d",         "%F",          "%D",
        "%-d/%-m/%Y",   "%d'%m'%y", "Day %d, Month %m", "(%Y) %d/%m",  "%d \"%m\" it's %Y",
        "%Y\xE5\xB9\xB4%m\xE6\x9C\x88%d\xE6\x97\xA5",  "%d.%m.%Y %%", "%0e/%m/%Y",
        // Names, blank padding and the century.
        "%d %B %Y",     "%a %e.%b %Y", "%A, %B %d, %Y", "%d %b, %Y",   "%e-%m-%Y",
        "%A %e %B %Y",  "%a, %Y.eko %bren %da", "%b %d %Y", "%d. %h %Y", "%_d/%_m/%y",
        "%-e|%_e|%0e",  "%C%y",        "%Ey/%-Ey/%_Ey", "%Od.%Om.%Oy", "%Y-%m-%d %A",
        "day %e of %B", "%D %a",       "%F (%A)",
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
    // The locale's own %x, week numbers, the year in the era's own form,
    // names in capitals or in their other grammatical form, an empty
    // format: no pattern at all.
    for (const char* format :
         {"%x", "%d %U", "%EY", "%d %^a", "%d %#B", "%d %Ob", "%j", "", "no fields"}) {
        SCOPED_TRACE(format);
        const auto rs = RegionalFromLanginfo(Info(format, "%T"));
        EXPECT_FALSE(rs.ShortDatePattern.has_value());
        EXPECT_FALSE(rs.DateSeparator.has_value());
    }
    platform::TLanginfo bare;
    bare.DateFormat = "%m/%d/%y";
    const auto none = RegionalFromLanginfo(bare);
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
        {"%e.%m.%Y", "_dd/mm/yyyy", "."},
        {"%d. %m. %Y", "dd. mm. yyyy", nullptr},
        {"%d de %m", "dd' de 'mm", nullptr},
        {"%d-%m/%Y", "dd/mm'/'yyyy", "-"},
        // Only text between two numbers separates; names and modifiers
        // are written out, letters of the language in literal text quoted.
        {"%a %e.%b %Y", "w _dd.n yyyy", nullptr},
        {"%A, %B %d, %Y", "ww, nn dd, yyyy", nullptr},
        {"%d/%b/%Y", "dd'/'n'/'yyyy", nullptr},
        {"%Oy/%Om/%Od", "#yy/#mm/#dd", "/"},
        {"%d/%m/%Ey", "dd/mm/ee", "/"},
        {"%-e %-m_%y#", "d/m'_'yy'#'", " "},
        {"%Y.eko %bren %da", "yyyy'.eko 'n'ren 'dda", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const auto rs = RegionalFromLanginfo(Info(c.format, "%T"));
        EXPECT_EQ(rs.ShortDatePattern, c.pattern);
        if (c.separator) EXPECT_EQ(rs.DateSeparator, c.separator);
        else EXPECT_FALSE(rs.DateSeparator.has_value());
    }
}

TEST(RegionalFromLanginfo, ErasCountAsTheLocaleDefinesThem) {
    // Locale sources write 1 BC as -1; an era may count backwards; a
    // malformed entry is left out and the others still count.
    platform::TLanginfo info = Info("%EC %Ey|%-Ey", "%T");
    info.Eras = {
        "+:2:2020/01/01:2049/12/31:Reiwa:%EC%Ey", "+:1:2019/05/01:2019/12/31:Reiwa:%EC1",
        "+:1:0001/01/01:2019/04/30:AD:%Ey", "+:1:-0001/12/31:-*:BC:%Ey",
        "x:1:1000/01/01:+*:bad direction", "+:one:1000/01/01:+*:bad offset",
        "+:1:1000/13/01:+*:bad month",      "+:1:0/01/01:+*:no year 0",
        "+:1:1000/01/01",                   "-:100:2000/01/01:2099/12/31:down:%Ey",
    };
    const auto rs = RegionalFromLanginfo(info);
    EXPECT_EQ(rs.Eras.size(), 5u);
    struct {
        TLocalTime when;
        const char* shown;
    } cases[] = {
        {{2024, 1, 5}, "Reiwa 06|6"},  {{2019, 5, 1}, "Reiwa 01|1"},   {{2019, 4, 30}, "AD 2019|2019"},
        {{1, 1, 1}, "AD 01|1"},        {{0, 12, 31}, "BC 01|1"},       {{-99, 1, 1}, "BC 100|100"},
        {{2050, 6, 1}, "down 50|50"},     {{2099, 12, 31}, "down 01|1"},
    };
    for (const auto& c : cases) EXPECT_EQ(classgen::FormatShortDate(c.when, rs), c.shown) << c.shown;
}


}  // namespace
