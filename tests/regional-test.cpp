// Rendering "date" and "time" from regional settings, field by field fallbacks.
#include <gtest/gtest.h>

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
