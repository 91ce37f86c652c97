// Regional date and time settings, and the rendering of "date" and "time".
//
// The desktop (or the POSIX locale, for the command line) fills
// TRegionalSettings; every field is optional and falls back by itself.
//
// Short date patterns use this small language:
//   d      day of month without leading zero     dd (or more) day with two digits
//   m      month without leading zero            mm (or more) month with two digits
//   y, yy  year with two digits                  yyy (or more) year with four digits
//   c      century with two digits (the year divided by 100, 20 for 2024)
//   e      year of the era, no leading zero      ee (or more) with two digits at least
//   g      name of the era
//   n      abbreviated month name                nn (or more) full month name
//   w      abbreviated weekday name              ww (or more) full weekday name
//   _      before a number (d, m, y, c or e): padded with blanks, not zeros,
//          and to two places at least ("_d" shows " 5")
//   #      before a number: written in the locale's own digits (AltDigits)
//   /      the date separator
//   '...' or "..."  literal text, quotes removed (an unclosed quote runs to the end)
//   anything else   copied as it stands
// Letters are matched without regard to case, so "M/D/YYYY" works too. "_"
// and "#" may both stand before one field, in either order; before a name
// or the era's name they change nothing, and where no field follows them
// they are copied as they stand.
//
// The year of the era belongs to the era that holds the date; where none
// does, "e" shows the year of the century (as "y", with the padding of "e")
// and "g" shows nothing. Names and eras are bytes in the locale's encoding.
#pragma once

#include <array>
#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace classgen {

// A day of the proleptic Gregorian calendar; the year counts astronomically
// (1 BC is year 0).
struct TCalendarDate {
    int Year = 1970;
    int Month = 1;  // 1..12
    int Day = 1;    // 1..31
};

// One era of a regional calendar, such as the Thai Buddhist era or a
// Japanese reign. The era holds every day from Start to End (in either
// order; an open end is kEraOpenPast or kEraOpenFuture). The era year of a
// date is FirstYear + YearStep * (its year - Start.Year).
struct TEra {
    TCalendarDate Start;
    TCalendarDate End;
    int FirstYear = 1;  // the era year of Start's year
    int YearStep = 1;   // +1 when era years count up with time, -1 when down
    std::string Name;
};
inline constexpr TCalendarDate kEraOpenPast{INT_MIN, 1, 1};
inline constexpr TCalendarDate kEraOpenFuture{INT_MAX, 12, 31};

struct TLocalTime;

struct TRegionalSettings {
    std::optional<std::string> ShortDatePattern;  // fallback "m/d/yy"
    std::optional<std::string> DateSeparator;     // fallback "/" (also when not one byte)
    std::optional<bool> LeadingZeroHours;         // fallback false
    std::optional<bool> Clock24Hour;              // fallback false (12-hour clock)
    std::optional<bool> MarkerBeforeTime;         // fallback false (marker after)
    std::optional<std::string> TimeSeparator;     // fallback ":" (also when not one byte)
    std::optional<std::string> AmText;            // fallback "am" (also when empty)
    std::optional<std::string> PmText;            // fallback "pm" (also when empty)

    // Names, January and Sunday first. Each set falls back to the English
    // names of the C locale ("Jan", "January", "Sun", "Sunday"); so does a
    // single empty name.
    std::optional<std::array<std::string, 12>> ShortMonthNames;
    std::optional<std::array<std::string, 12>> MonthNames;
    std::optional<std::array<std::string, 7>> ShortDayNames;
    std::optional<std::array<std::string, 7>> DayNames;

    std::vector<TEra> Eras;  // fallback: none; the first that holds a date counts

    // The locale's own way of writing the numbers 0, 1, 2 ... (at most 100);
    // a number beyond the list, or written as empty text, falls back to
    // ASCII digits with the field's padding. Fallback: none.
    std::vector<std::string> AltDigits;

    // The system's own rendering of the user's short date, where it knows
    // more than a pattern holds (a calendar other than the Gregorian one,
    // month names whose form depends on their place). It counts only with a
    // ShortDatePattern, so the fallback above stays; where it gives no text,
    // the pattern is rendered instead.
    std::function<std::string(const TLocalTime&)> SystemShortDate;
};

// One piece of a regional short date format, however the desktop or the
// locale spells it: a field or literal text.
struct TDatePiece {
    char Field = 0;       // a field letter of the language above (small); 0 for literal text
    int Count = 1;        // how often the letter stands: 1 or 2, 4 for a four-digit year
    bool BlankPadded = false;  // "_": two places, padded with a blank
    bool AltDigits = false;    // "#": the locale's own digits
    std::string Literal;  // the text of a literal piece
};

// Sets ShortDatePattern (and DateSeparator: the first one-byte literal
// between two numeric fields, written "/" in the pattern) from a format's
// pieces. Leaves both unset when the pieces hold no field.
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

// The day of the week of a date: 0 for Sunday to 6 for Saturday.
int DayOfWeek(int year, int month, int day);

// Renders the short date: as the system renders it where SystemShortDate
// counts and gives text, else the pattern of the language above.
std::string FormatShortDate(const TLocalTime& t, const TRegionalSettings& rs);

// Renders the time of day: hour, ":mm:ss", and on a 12-hour clock the marker
// before (followed by a blank) or after (preceded by a blank) the time.
std::string FormatTimeOfDay(const TLocalTime& t, const TRegionalSettings& rs);

}  // namespace classgen
