// The user's regional formats as Windows gives them (GetLocaleInfoEx), and
// their translation into the core's regional settings. The translation is
// plain text work, so it is built and tested on every system.
#pragma once

#include <array>
#include <string>

#include "Regional.h"

namespace platform {

// Texts in the ANSI code page; an empty text is one Windows did not give.
struct TWindowsLocaleInfo {
    std::string ShortDate;      // LOCALE_SSHORTDATE, e.g. "M/d/yyyy"
    std::string TimeFormat;     // LOCALE_STIMEFORMAT, e.g. "h:mm:ss tt"
    std::string TimeSeparator;  // LOCALE_STIME, e.g. ":"
    std::string AmText;         // LOCALE_S1159, e.g. "AM"
    std::string PmText;         // LOCALE_S2359, e.g. "PM"
    // LOCALE_SABBREVMONTHNAME1.., LOCALE_SMONTHNAME1.., January first;
    // LOCALE_SABBREVDAYNAME1.., LOCALE_SDAYNAME1.., Sunday first (Windows
    // counts from Monday: the reader turns them round).
    std::array<std::string, 12> ShortMonthNames, MonthNames;
    std::array<std::string, 7> ShortDayNames, DayNames;
};

// The short date picture becomes the short date pattern: d dd (day), ddd
// dddd (weekday name), M MM (month), MMM MMMM (month name), y (year of the
// century without leading zero), yy, yyyy (year), g gg (era name, empty for
// the Gregorian calendar) and quoted literals; the first one-byte text
// between two numbers becomes the date separator. The names come with it;
// a missing name falls back to English. The time format decides 12- or
// 24-hour clock, leading zero, separator (the text between hours and
// minutes, else LOCALE_STIME) and where the marker stands; a marker of one
// "t" shows only the first character of the AM and PM texts.
classgen::TRegionalSettings RegionalFromWindowsLocale(const TWindowsLocaleInfo& info);

}  // namespace platform
