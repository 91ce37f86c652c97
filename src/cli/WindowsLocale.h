// The user's regional formats as Windows gives them (GetLocaleInfoEx), and
// their translation into the core's regional settings. The translation is
// plain text work, so it is built and tested on every system.
#pragma once

#include <string>

#include "Regional.h"

namespace cli {

// Texts in the ANSI code page; an empty text is one Windows did not give.
struct TWindowsLocaleInfo {
    std::string ShortDate;      // LOCALE_SSHORTDATE, e.g. "M/d/yyyy"
    std::string TimeFormat;     // LOCALE_STIMEFORMAT, e.g. "h:mm:ss tt"
    std::string TimeSeparator;  // LOCALE_STIME, e.g. ":"
    std::string AmText;         // LOCALE_S1159, e.g. "AM"
    std::string PmText;         // LOCALE_S2359, e.g. "PM"
};

// The short date picture (d dd M MM yy yyyy, quoted literals) becomes the
// short date pattern; the first one-byte text between two fields becomes the
// date separator. A picture with a part the pattern language cannot say
// (names of days or months, eras, the unpadded year "y") leaves the pattern
// unset, so the fallback applies. The time format decides 12- or 24-hour
// clock, leading zero, separator (the text between hours and minutes, else
// LOCALE_STIME) and where the marker stands; a marker of one "t" shows only
// the first character of the AM and PM texts.
classgen::TRegionalSettings RegionalFromWindowsLocale(const TWindowsLocaleInfo& info);

}  // namespace cli
