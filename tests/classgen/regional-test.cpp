// Rendering "date" and "time" from regional settings, field by field fallbacks.
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Regional.h"

namespace {

using classgen::TLocalTime;
using classgen::TRegionalSettings;

TEST(Regional, ShortDatePatternLanguage) {
    const TLocalTime t{2026, 3, 7, 0, 0, 0};
    const TLocalTime t2{2005, 11, 23, 0, 0, 0};
    struct TCase {
        std::optional<std::string> pattern, sep;
        TLocalTime when;
        std::string expected;
    };
    const std::vector<TCase> cases = {
        {std::nullopt, std::nullopt, t, "3/7/26"},
        {"", std::nullopt, t, "3/7/26"},
        {std::nullopt, ".", t, "3.7.26"},
        {"dd/mm/yyyy", ".", t, "07.03.2026"},
        {"dd/mm/yyyy", "::", t, "07/03/2026"},   // more than one byte falls back
        {"dd/mm/yyyy", "", t, "07/03/2026"},
        {"yyyy-mm-dd", "/", t2, "2005-11-23"},
        {"d/m/y", "-", t2, "23-11-05"},
        {"DD/MM/YYYY", "/", t, "07/03/2026"},
        {"d 'de' m yy", std::nullopt, t, "7 de 3 26"},
        {"\"day\" d", std::nullopt, t, "day 7"},
        {"d 'unclosed", std::nullopt, t, "7 unclosed"},
        {"ddd.mmm.yyy", std::nullopt, t, "07.03.2026"},
        {"yy", std::nullopt, TLocalTime{2000, 1, 1, 0, 0, 0}, "00"},
    };
    for (const auto& c : cases) {
        TRegionalSettings rs;
        rs.ShortDatePattern = c.pattern;
        rs.DateSeparator = c.sep;
        EXPECT_EQ(classgen::FormatShortDate(c.when, rs), c.expected) << c.pattern.value_or("(none)");
    }
}

// Names, padding, the century, eras and the locale's own digits.
TEST(Regional, NamesErasAndDigitsInThePatternLanguage) {
    TRegionalSettings rs;
    rs.ShortMonthNames = {"jan.", "feb.", "mars", "apr.", "mai", "juni",
                          "juli", "aug.", "sep.", "okt.", "nov.", "des."};
    rs.MonthNames = {"januar", "februar", "mars",      "april",   "mai",      "juni",
                     "juli",   "august",  "september", "oktober", "november", ""};
    rs.ShortDayNames = {"s\xF8.", "ma.", "ti.", "on.", "to.", "fr.", "l\xF8."};  // Latin-1 bytes
    // An era that counts down, one counting up from a day in mid-year, a
    // closed one given end first, and no era at all before 1800.
    rs.Eras = {
        {{0, 12, 31}, classgen::kEraOpenPast, 1, -1, "BC"},
        {{2019, 5, 1}, classgen::kEraOpenFuture, 1, 1, "R"},
        {{2019, 4, 30}, {1989, 1, 8}, 31, 1, "H"},
        {{1800, 1, 1}, {1989, 1, 7}, 7, 1, "old"},
    };
    rs.AltDigits = {"zero", "one", "two", "", "four", "five"};
    struct TCase {
        const char* pattern;
        TLocalTime when;
        std::string expected;
    };
    const TLocalTime fri{2024, 1, 5, 0, 0, 0};
    const TLocalTime dec{2024, 12, 24, 0, 0, 0};
    const std::vector<TCase> cases = {
        {"w dd. n yyyy", fri, "fr. 05. jan. 2024"},
        {"ww d nn", fri, "Friday 5 januar"},  // no full day names: English ones
        {"NN www nnnn", dec, "December Tuesday December"},  // an empty name falls back alone
        {"W", TLocalTime{2024, 1, 7, 0, 0, 0}, "s\xF8."},
        {"_d|_dd|_m|_D.M", fri, " 5| 5| 1| 5.1"},
        {"_d|_m", dec, "24|12"},
        {"c|cc|_c|y", TLocalTime{2005, 1, 1, 0, 0, 0}, "20|20|20|05"},
        {"c", TLocalTime{1999, 1, 1, 0, 0, 0}, "19"},
        {"g e|g ee|_e", fri, "R 6|R 06| 6"},
        {"g e", TLocalTime{2019, 5, 1, 0, 0, 0}, "R 1"},
        {"g e", TLocalTime{2019, 4, 30, 0, 0, 0}, "H 31"},
        {"g e", TLocalTime{1989, 1, 8, 0, 0, 0}, "H 1"},
        {"g e", TLocalTime{1989, 1, 7, 0, 0, 0}, "old 196"},
        {"g e", TLocalTime{0, 6, 1, 0, 0, 0}, "BC 1"},  // years count astronomically
        {"g e", TLocalTime{-1, 12, 31, 0, 0, 0}, "BC 2"},
        {"[g] e|ee", TLocalTime{1705, 3, 1, 0, 0, 0}, "[] 5|05"},  // no era: year of the century
        {"#d|#dd|#m|#y", TLocalTime{2005, 4, 2, 0, 0, 0}, "two|two|four|five"},
        {"#d|#m|#yyyy", TLocalTime{2024, 3, 6, 0, 0, 0}, "6|3|2024"},  // not in the list, empty
        {"#_d|_#m|#c", TLocalTime{2024, 3, 6, 0, 0, 0}, " 6| 3|20"},
        {"#ee", TLocalTime{2022, 1, 1, 0, 0, 0}, "four"},
        // Modifiers before anything but a field, or twice, are text.
        {"a_b #x __d ##d _", fri, "a_b #x _ 5 #five _"},
        {"'w' \"n\" ww", fri, "w n Friday"},
    };
    for (const auto& c : cases) {
        TRegionalSettings with = rs;
        with.ShortDatePattern = c.pattern;
        EXPECT_EQ(classgen::FormatShortDate(c.when, with), c.expected) << c.pattern;
    }

    // Without any names the C locale's English ones stand in.
    TRegionalSettings bare;
    bare.ShortDatePattern = "w ww n nn";
    EXPECT_EQ(classgen::FormatShortDate(TLocalTime{2023, 11, 14, 0, 0, 0}, bare),
              "Tue Tuesday Nov November");
}

// A system's own rendering stands in for the pattern, but never for the
// fallback of settings that give no pattern, and gives way where it has no
// text.
TEST(Regional, SystemShortDateReplacesOnlyAPattern) {
    const TLocalTime t{2023, 11, 14, 0, 0, 0};
    const auto buddhist = [](const TLocalTime& when) {
        return std::to_string(when.Day) + "/" + std::to_string(when.Year + 543);
    };
    const auto none = [](const TLocalTime&) { return std::string(); };
    struct TCase {
        std::optional<std::string> pattern;
        std::function<std::string(const TLocalTime&)> system;
        std::string expected;
    } cases[] = {
        {"d/m/yyyy", buddhist, "14/2566"},
        {"d/m/yyyy", none, "14/11/2023"},
        {"d/m/yyyy", nullptr, "14/11/2023"},
        {std::nullopt, buddhist, "11/14/23"},
        {"", buddhist, "11/14/23"},
    };
    for (const auto& c : cases) {
        TRegionalSettings rs;
        rs.ShortDatePattern = c.pattern;
        rs.SystemShortDate = c.system;
        EXPECT_EQ(classgen::FormatShortDate(t, rs), c.expected) << c.pattern.value_or("(none)");
    }
}

TEST(Regional, DayOfWeekFollowsTheCalendar) {
    // Every 13th day over four centuries, leap days and century years
    // among them, against the C library's own calendar (Windows' own knows
    // no time before 1970).
#ifdef _WIN32
    constexpr int kFirstDay = 0;
#else
    constexpr int kFirstDay = -36500 * 2;
#endif
    for (int day = kFirstDay; day < kFirstDay + 36500 * 4; day += 13) {
        const std::time_t t = static_cast<std::time_t>(day) * 86400;
        std::tm tm{};
        ASSERT_TRUE(gmtime_r(&t, &tm));
        ASSERT_EQ(classgen::DayOfWeek(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday), tm.tm_wday)
            << tm.tm_year + 1900 << "-" << tm.tm_mon + 1 << "-" << tm.tm_mday;
    }
    EXPECT_EQ(classgen::DayOfWeek(2000, 2, 29), 2);  // a Tuesday
    EXPECT_EQ(classgen::DayOfWeek(0, 1, 1), 6);      // 1 BC began on a Saturday
}

TEST(Regional, TimeOfDayOnBothClocks) {
    struct TCase {
        int hour;
        TRegionalSettings rs;
        std::string expected;
    };
    TRegionalSettings h24;
    h24.Clock24Hour = true;
    h24.LeadingZeroHours = true;
    TRegionalSettings us;
    us.AmText = "AM";
    us.PmText = "PM";
    TRegionalSettings before = us;
    before.MarkerBeforeTime = true;
    before.LeadingZeroHours = true;
    TRegionalSettings dotSep = h24;
    dotSep.TimeSeparator = ".";
    dotSep.LeadingZeroHours = false;
    TRegionalSettings longSep = us;
    longSep.TimeSeparator = "h:";
    TRegionalSettings emptyMarkers;
    emptyMarkers.AmText = "";
    emptyMarkers.PmText = "";
    const std::vector<TCase> cases = {
        {15, {}, "3:07:09 pm"},          // everything falls back
        {0, {}, "12:07:09 am"},          // hour 0 is 12 AM
        {12, {}, "12:07:09 pm"},         // noon is PM
        {11, {}, "11:07:09 am"},
        {13, us, "1:07:09 PM"},
        {23, us, "11:07:09 PM"},
        {15, h24, "15:07:09"},
        {5, h24, "05:07:09"},
        {0, h24, "00:07:09"},
        {5, before, "AM 05:07:09"},
        {0, before, "AM 12:07:09"},
        {5, dotSep, "5.07.09"},
        {15, longSep, "3:07:09 PM"},     // more than one byte falls back to ":"
        {9, emptyMarkers, "9:07:09 am"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classgen::FormatTimeOfDay(TLocalTime{2026, 1, 1, c.hour, 7, 9}, c.rs), c.expected)
            << "hour " << c.hour;
}

}  // namespace
