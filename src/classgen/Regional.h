// Regional date and time settings, and the rendering of "date" and "time".
//
// The desktop (or the POSIX locale, for the command line) fills
// TRegionalSettings; every field is optional and falls back by itself.
//
// Short date patterns use this small language:
//   d      day of month without leading zero     dd (or more) day with two digits
//   m      month without leading zero            mm (or more) month with two digits
//   y, yy  year with two digits                  yyy (or more) year with four digits
//   /      the date separator
//   '...' or "..."  literal text, quotes removed (an unclosed quote runs to the end)
//   anything else   copied as it stands
// Letters are matched without regard to case, so "M/D/YYYY" works too.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace classgen {

struct TRegionalSettings {
    std::optional<std::string> ShortDatePattern;  // fallback "m/d/yy"
    std::optional<std::string> DateSeparator;     // fallback "/" (also when not one byte)
    std::optional<bool> LeadingZeroHours;         // fallback false
    std::optional<bool> Clock24Hour;              // fallback false (12-hour clock)
    std::optional<bool> MarkerBeforeTime;         // fallback false (marker after)
    std::optional<std::string> TimeSeparator;     // fallback ":" (also when not one byte)
    std::optional<std::string> AmText;            // fallback "am" (also when empty)
    std::optional<std::string> PmText;            // fallback "pm" (also when empty)
};

// One piece of a regional short date format, however the desktop or the
// locale spells it: a numeric field or literal text.
struct TDatePiece {
    char Field = 0;       // 'd', 'm' or 'y'; 0 for literal text
    int Digits = 0;       // a field's digits: 1 or 2 for d and m, 2 or 4 for y
    std::string Literal;  // the text of a literal piece
};

// Sets ShortDatePattern (and DateSeparator: the first one-byte literal
// between two fields, written "/" in the pattern) from a format's pieces.
// Leaves both unset when the pieces hold no field.
void SetShortDate(const std::vector<TDatePiece>& pieces, TRegionalSettings& rs);

// A moment of local time, as the clock gives it.
struct TLocalTime {
    int Year = 1970;   // e.g. 2026
    int Month = 1;     // 1..12
    int Day = 1;       // 1..31
    int Hour = 0;      // 0..23
    int Minute = 0;    // 0..59
    int Second = 0;    // 0..59
};

// The local clock; injectable so tests can pin a moment.
using TClock = std::function<TLocalTime()>;

// Reads the system's local time.
TLocalTime SystemLocalTime();

// Renders a short date pattern of the language above.
std::string FormatShortDate(const TLocalTime& t, const TRegionalSettings& rs);

// Renders the time of day: hour, ":mm:ss", and on a 12-hour clock the marker
// before (followed by a blank) or after (preceded by a blank) the time.
std::string FormatTimeOfDay(const TLocalTime& t, const TRegionalSettings& rs);

}  // namespace classgen
