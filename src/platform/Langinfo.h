// The regional settings of a POSIX locale: its date and time strings as
// nl_langinfo gives them, and their translation into the core's settings.
// The translation is plain text work, built and tested on every system.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Regional.h"

namespace platform {

// The locale's date and time strings, as nl_langinfo gives them.
struct TLanginfo {
    std::string DateFormat;      // D_FMT, e.g. "%m/%d/%y"
    std::string TimeFormat;      // T_FMT, e.g. "%H:%M:%S" or "%r"
    std::string TimeFormatAmPm;  // T_FMT_AMPM, e.g. "%I:%M:%S %p"
    std::string AmText;          // AM_STR
    std::string PmText;          // PM_STR
    std::array<std::string, 12> ShortMonthNames;  // ABMON_1 ...
    std::array<std::string, 12> MonthNames;       // MON_1 ...
    std::array<std::string, 7> ShortDayNames;     // ABDAY_1 ... (Sunday first)
    std::array<std::string, 7> DayNames;          // DAY_1 ...
    std::vector<std::string> Eras;  // ERA, one entry each: "+:1:-543/01/01:+*:name:format"
    std::vector<std::string> AltDigits;  // 0, 1, 2 ... as %Od writes them; empty: plain digits
};

// Turns the locale's strftime formats into the core's regional settings.
// A date format is translated into the short date pattern language: the
// numbers %d %e %m %y %Y %C with their flags ("-", "_", "0"), %Ey and %EC
// of the locale's eras, the %O forms of the numbers in the locale's own
// digits, the names %a %A %b %h %B, and %D and %F; the first one-byte text
// between two numbers becomes the date separator. A format holding anything
// else leaves the pattern unset, so the core's fallback applies. The names,
// eras and alternative digits go along. The time format decides 12- or
// 24-hour clock, leading zero, separator and marker place.
classgen::TRegionalSettings RegionalFromLanginfo(const TLanginfo& info);

// Reads the locale of the environment for LC_TIME (POSIX systems only:
// SystemPosix.cpp).
TLanginfo LanginfoFromEnvironment();

}  // namespace platform
