// Regional date and time settings and how "date" and "time" render them.
#include "Regional.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <string_view>

namespace classgen {

namespace {

// A separator of more (or fewer) than one byte falls back to the default.
std::string SingleByteOr(const std::optional<std::string>& s, const char* fallback) {
    return (s && s->size() == 1) ? *s : fallback;
}

std::string NonEmptyOr(const std::optional<std::string>& s, const char* fallback) {
    return (s && !s->empty()) ? *s : fallback;
}

void AppendNumber(std::string& out, int value, int minDigits) {
    std::string digits = std::to_string(value);
    if (digits.size() < static_cast<size_t>(minDigits))
        out.append(minDigits - digits.size(), '0');
    out += digits;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr std::string_view kFieldLetters = "dmycegnw";
constexpr std::string_view kNumericFields = "dmyce";

bool IsField(char c) { return kFieldLetters.find(Lower(c)) != std::string_view::npos; }

// Literal text in the pattern language: text that would read as a field, a
// modifier, a separator or a quote goes between quotes (apostrophes between
// double ones).
void AppendLiteral(std::string& out, std::string_view text) {
    const auto special = [](char c) {
        return IsField(c) || std::string_view("_#/'\"").find(c) != std::string_view::npos;
    };
    if (std::none_of(text.begin(), text.end(), special)) {
        out += text;
        return;
    }
    for (size_t i = 0; i < text.size();) {
        const char quote = text[i] == '\'' ? '"' : '\'';
        size_t j = i;
        while (j < text.size() && (text[j] == '\'') == (quote == '"')) ++j;
        out += quote;
        out += text.substr(i, j - i);
        out += quote;
        i = j;
    }
}

bool IsNumeric(const TDatePiece& piece) {
    return piece.Field != 0 && kNumericFields.find(piece.Field) != std::string_view::npos;
}

constexpr std::array<const char*, 12> kShortMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 12> kMonths = {"January", "February", "March",     "April",
                                                 "May",     "June",     "July",      "August",
                                                 "September", "October", "November", "December"};
constexpr std::array<const char*, 7> kShortDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 7> kDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                              "Thursday", "Friday", "Saturday"};

template <size_t N>
std::string Name(const std::optional<std::array<std::string, N>>& names,
                 const std::array<const char*, N>& fallback, int index) {
    if (index < 0 || index >= static_cast<int>(N)) return {};
    if (names && !(*names)[index].empty()) return (*names)[index];
    return fallback[index];
}

// Days compare as (year, month, day).
bool NotAfter(const TCalendarDate& a, const TCalendarDate& b) {
    if (a.Year != b.Year) return a.Year < b.Year;
    if (a.Month != b.Month) return a.Month < b.Month;
    return a.Day <= b.Day;
}

const TEra* EraOf(const TLocalTime& t, const std::vector<TEra>& eras) {
    const TCalendarDate day{t.Year, t.Month, t.Day};
    for (const TEra& era : eras) {
        if ((NotAfter(era.Start, day) && NotAfter(day, era.End)) ||
            (NotAfter(era.End, day) && NotAfter(day, era.Start)))
            return &era;
    }
    return nullptr;
}

// How a numeric field is written.
struct TNumberStyle {
    int Places = 1;        // at least this many places
    bool Blank = false;    // padded with blanks instead of zeros
    bool Alt = false;      // in the locale's own digits where it has them
};

void AppendField(std::string& out, long long value, const TNumberStyle& style,
                 const std::vector<std::string>& altDigits) {
    if (style.Alt && value >= 0 && value < static_cast<long long>(altDigits.size()) &&
        !altDigits[static_cast<size_t>(value)].empty()) {
        out += altDigits[static_cast<size_t>(value)];
        return;
    }
    const bool negative = value < 0;
    std::string digits = std::to_string(negative ? -value : value);
    const size_t places = static_cast<size_t>(style.Places) - (negative ? 1 : 0);
    if (style.Blank && digits.size() < places) out.append(places - digits.size(), ' ');
    if (negative) out += '-';
    if (!style.Blank && digits.size() < places) out.append(places - digits.size(), '0');
    out += digits;
}

// The year of the century, also for years before year 0.
int YearOfCentury(int year) { return ((year % 100) + 100) % 100; }

void AppendDateField(std::string& out, char field, size_t run, bool blank, bool alt,
                     const TLocalTime& t, const TRegionalSettings& rs) {
    const TNumberStyle one{blank ? 2 : 1, blank, alt};
    const TNumberStyle two{2, blank, alt};
    const TNumberStyle& style = run >= 2 ? two : one;
    switch (field) {
        case 'd': AppendField(out, t.Day, style, rs.AltDigits); break;
        case 'm': AppendField(out, t.Month, style, rs.AltDigits); break;
        case 'y':
            if (run <= 2) AppendField(out, YearOfCentury(t.Year), two, rs.AltDigits);
            else AppendField(out, t.Year, TNumberStyle{4, blank, alt}, rs.AltDigits);
            break;
        case 'c': AppendField(out, (t.Year - YearOfCentury(t.Year)) / 100, two, rs.AltDigits); break;
        case 'e':
            if (const TEra* era = EraOf(t, rs.Eras))
                AppendField(out, era->FirstYear + static_cast<long long>(era->YearStep) *
                                                      (static_cast<long long>(t.Year) - era->Start.Year),
                            style, rs.AltDigits);
            else
                AppendField(out, YearOfCentury(t.Year), style, rs.AltDigits);
            break;
        case 'g':
            if (const TEra* era = EraOf(t, rs.Eras)) out += era->Name;
            break;
        case 'n':
            out += run >= 2 ? Name(rs.MonthNames, kMonths, t.Month - 1)
                            : Name(rs.ShortMonthNames, kShortMonths, t.Month - 1);
            break;
        case 'w': {
            const int day = DayOfWeek(t.Year, t.Month, t.Day);
            out += run >= 2 ? Name(rs.DayNames, kDays, day) : Name(rs.ShortDayNames, kShortDays, day);
            break;
        }
        default: break;
    }
}

}  // namespace

void SetShortDate(const std::vector<TDatePiece>& pieces, TRegionalSettings& rs) {
    if (std::none_of(pieces.begin(), pieces.end(), [](const TDatePiece& p) { return p.Field != 0; }))
        return;
    std::optional<std::string> separator;
    for (size_t i = 1; i + 1 < pieces.size() && !separator; ++i)
        if (pieces[i].Field == 0 && IsNumeric(pieces[i - 1]) && IsNumeric(pieces[i + 1]) &&
            pieces[i].Literal.size() == 1)
            separator = pieces[i].Literal;

    std::string pattern;
    for (const TDatePiece& piece : pieces) {
        if (piece.Field != 0) {
            if (piece.BlankPadded) pattern += '_';
            if (piece.AltDigits) pattern += '#';
            pattern.append(static_cast<size_t>(std::max(piece.Count, 1)), piece.Field);
        } else if (separator && piece.Literal == *separator) {
            pattern += '/';
        } else {
            AppendLiteral(pattern, piece.Literal);
        }
    }
    rs.ShortDatePattern = pattern;
    rs.DateSeparator = separator;
}

TLocalTime SystemLocalTime() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

int DayOfWeek(int year, int month, int day) {
    // Days since 1 March of year 0, counted in 400-year cycles of 146097 days.
    const long long y = static_cast<long long>(year) - (month <= 2 ? 1 : 0);
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yearOfEra = y - era * 400;
    const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const long long days = era * 146097 + dayOfEra;  // 1 March of year 0 was a Wednesday
    return static_cast<int>(((days + 3) % 7 + 7) % 7);
}

std::string FormatShortDate(const TLocalTime& t, const TRegionalSettings& rs) {
    const bool hasPattern = rs.ShortDatePattern && !rs.ShortDatePattern->empty();
    if (hasPattern && rs.SystemShortDate) {
        std::string date = rs.SystemShortDate(t);
        if (!date.empty()) return date;
    }
    const std::string pattern = hasPattern ? *rs.ShortDatePattern : "m/d/yy";
    const std::string sep = SingleByteOr(rs.DateSeparator, "/");
    std::string out;
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        // A field, with its modifiers before it.
        size_t at = i;
        bool blank = false;
        bool alt = false;
        while (at < pattern.size() && ((pattern[at] == '_' && !blank) || (pattern[at] == '#' && !alt)))
            (pattern[at++] == '_' ? blank : alt) = true;
        if (at < pattern.size() && IsField(pattern[at])) {
            const char field = Lower(pattern[at]);
            size_t run = 1;
            while (at + run < pattern.size() && Lower(pattern[at + run]) == field) ++run;
            i = at + run;
            AppendDateField(out, field, run, blank, alt, t, rs);
        } else if (c == '/') {
            out += sep;
            ++i;
        } else if (c == '\'' || c == '"') {
            size_t close = pattern.find(c, i + 1);
            if (close == std::string::npos) close = pattern.size();
            out.append(pattern, i + 1, close - i - 1);
            i = close + 1;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

std::string FormatTimeOfDay(const TLocalTime& t, const TRegionalSettings& rs) {
    const bool leadingZero = rs.LeadingZeroHours.value_or(false);
    const bool clock24 = rs.Clock24Hour.value_or(false);
    const std::string sep = SingleByteOr(rs.TimeSeparator, ":");

    int hour = t.Hour;
    if (!clock24) {
        hour %= 12;
        if (hour == 0) hour = 12;
    }
    std::string time;
    AppendNumber(time, hour, leadingZero ? 2 : 1);
    time += sep;
    AppendNumber(time, t.Minute, 2);
    time += sep;
    AppendNumber(time, t.Second, 2);
    if (clock24) return time;

    const std::string marker =
        t.Hour < 12 ? NonEmptyOr(rs.AmText, "am") : NonEmptyOr(rs.PmText, "pm");
    return rs.MarkerBeforeTime.value_or(false) ? marker + " " + time : time + " " + marker;
}

}  // namespace classgen
