// Translates a POSIX locale's date and time strings (nl_langinfo) into the
// core's regional settings; plain text work, built on every system.
#include "Langinfo.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <vector>


namespace platform {

namespace {

// One conversion of a strftime format: "%", flags, width, E/O modifier and
// the conversion byte. Conv is 0 for a "%" that ends the format.
struct TDirective {
    char Conv = 0;
    char Flag = 0;      // the last of "_-0^#", or 0
    char Modifier = 0;  // 'E', 'O' or 0
};

// Reads the directive whose "%" is at fmt[i]; leaves i just past it.
TDirective ReadDirective(std::string_view fmt, size_t& i) {
    TDirective d;
    ++i;
    while (i < fmt.size() && std::string_view("_-0^#").find(fmt[i]) != std::string_view::npos)
        d.Flag = fmt[i++];
    while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') ++i;
    if (i < fmt.size() && (fmt[i] == 'E' || fmt[i] == 'O')) d.Modifier = fmt[i++];
    if (i < fmt.size()) d.Conv = fmt[i++];
    return d;
}

// The pattern field for one strftime conversion, or no value when the
// pattern language has none. Numbers keep strftime's padding: "-" drops it,
// "_" pads with blanks, "0" with zeros; %O asks for the locale's own digits.
// The year of the century always has two digits, so %-y shows "05", not "5".
std::optional<classgen::TDatePiece> DateField(const TDirective& d) {
    const auto field = [](char letter, int count) {
        classgen::TDatePiece piece;
        piece.Field = letter;
        piece.Count = count;
        return piece;
    };
    const auto number = [&](char letter, bool blankByDefault) {
        classgen::TDatePiece piece = field(letter, d.Flag == '-' ? 1 : 2);
        piece.BlankPadded = d.Flag == '_' || (blankByDefault && d.Flag != '0' && d.Flag != '-');
        piece.AltDigits = d.Modifier == 'O';
        return piece;
    };
    const auto name = [&](char letter, int count) -> std::optional<classgen::TDatePiece> {
        // Names in capitals (^, #) or in their other grammatical form (%Ob)
        // have no equivalent.
        if (d.Modifier != 0 || d.Flag == '^' || d.Flag == '#') return std::nullopt;
        return field(letter, count);
    };
    if (d.Modifier == 'E' && d.Conv != 'y' && d.Conv != 'C') return std::nullopt;
    switch (d.Conv) {
        case 'd': return number('d', false);
        case 'e': return number('d', true);
        case 'm': return number('m', false);
        case 'C': return d.Modifier == 'E' ? field('g', 1) : number('c', false);
        case 'y': return number(d.Modifier == 'E' ? 'e' : 'y', false);
        case 'Y': {
            if (d.Modifier == 'O') return std::nullopt;
            classgen::TDatePiece year = number('y', false);
            year.Count = 4;
            return year;
        }
        case 'a': return name('w', 1);
        case 'A': return name('w', 2);
        case 'b':
        case 'h': return name('n', 1);
        case 'B': return name('n', 2);
        default: return std::nullopt;
    }
}

bool ParseDateFormat(std::string_view fmt, std::vector<classgen::TDatePiece>& items, int depth) {
    auto literal = [&](std::string_view text) {
        if (items.empty() || items.back().Field != 0) items.push_back({});
        items.back().Literal += text;
    };
    for (size_t i = 0; i < fmt.size();) {
        if (fmt[i] != '%') {
            literal(fmt.substr(i, 1));
            ++i;
            continue;
        }
        const TDirective d = ReadDirective(fmt, i);
        switch (d.Conv) {
            case 'D':
                if (depth > 0 || !ParseDateFormat("%m/%d/%y", items, depth + 1)) return false;
                break;
            case 'F':
                if (depth > 0 || !ParseDateFormat("%Y-%m-%d", items, depth + 1)) return false;
                break;
            case '%': literal("%"); break;
            case 'n': literal("\n"); break;
            case 't': literal("\t"); break;
            default: {
                const auto field = DateField(d);
                if (!field) return false;  // week numbers, %EY, ...: no equivalent
                items.push_back(*field);
            }
        }
    }
    return true;
}

void SetDatePattern(std::string_view fmt, classgen::TRegionalSettings& rs) {
    std::vector<classgen::TDatePiece> items;
    if (!fmt.empty() && ParseDateFormat(fmt, items, 0)) classgen::SetShortDate(items, rs);
}

// What a time format says about the hour.
struct TTimeShape {
    bool Found = false;
    bool Clock24 = false;
    bool LeadingZero = false;
    std::optional<std::string> Separator;
    std::optional<bool> MarkerBefore;
    bool LowerMarker = false;
};

TTimeShape ReadTimeShape(std::string_view fmt, std::string_view ampmFmt, int depth) {
    TTimeShape shape;
    bool markerSeen = false;
    for (size_t i = 0; i < fmt.size() && !shape.Found;) {
        if (fmt[i] != '%') {
            ++i;
            continue;
        }
        const TDirective d = ReadDirective(fmt, i);
        switch (d.Conv) {
            case 'p':
            case 'P':
                markerSeen = true;
                shape.LowerMarker = d.Conv == 'P';
                break;
            case 'r':
                if (depth == 0) return ReadTimeShape(ampmFmt, {}, depth + 1);
                break;
            case 'T':
            case 'R':
                shape.Found = shape.Clock24 = shape.LeadingZero = true;
                shape.Separator.emplace(1, ':');
                break;
            case 'H':
            case 'k':
            case 'I':
            case 'l': {
                shape.Found = true;
                shape.Clock24 = d.Conv == 'H' || d.Conv == 'k';
                const bool padded = d.Conv == 'H' || d.Conv == 'I';
                shape.LeadingZero = d.Flag == '0' || (padded && d.Flag != '-' && d.Flag != '_');
                // The text between the hour and the minutes is the separator.
                const size_t next = fmt.find('%', i);
                size_t after = next;
                if (next != std::string_view::npos && ReadDirective(fmt, after).Conv == 'M' &&
                    next - i == 1)
                    shape.Separator = std::string(fmt.substr(i, 1));
                if (shape.Clock24) break;
                if (markerSeen) {
                    shape.MarkerBefore = true;
                    break;
                }
                for (size_t j = i; j < fmt.size();) {
                    if (fmt[j] != '%') {
                        ++j;
                        continue;
                    }
                    const TDirective later = ReadDirective(fmt, j);
                    if (later.Conv == 'p' || later.Conv == 'P') {
                        shape.MarkerBefore = false;
                        shape.LowerMarker = later.Conv == 'P';
                        break;
                    }
                }
                break;
            }
            default: break;
        }
    }
    return shape;
}

std::string AsciiLower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// A whole decimal number, with an optional sign; no value for anything else.
std::optional<long long> WholeNumber(std::string_view text) {
    const bool sign = !text.empty() && (text[0] == '-' || text[0] == '+');
    const std::string_view digits = sign ? text.substr(1) : text;
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    long long value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return text[0] == '-' ? -value : value;
}

// An era's date "yyyy/mm/dd", or "-*" and "+*" for the open past and future.
// The locale counts years before year 1 as -1, -2 ..., the core as 0, -1 ...
std::optional<classgen::TCalendarDate> EraDate(std::string_view text) {
    if (text == "-*") return classgen::kEraOpenPast;
    if (text == "+*") return classgen::kEraOpenFuture;
    const size_t slash1 = text.find('/', 1);
    const size_t slash2 = slash1 == std::string_view::npos ? slash1 : text.find('/', slash1 + 1);
    if (slash2 == std::string_view::npos) return std::nullopt;
    const auto year = WholeNumber(text.substr(0, slash1));
    const auto month = WholeNumber(text.substr(slash1 + 1, slash2 - slash1 - 1));
    const auto day = WholeNumber(text.substr(slash2 + 1));
    if (!year || *year == 0 || !month || *month < 1 || *month > 12 || !day || *day < 1 || *day > 31)
        return std::nullopt;
    return classgen::TCalendarDate{static_cast<int>(*year < 0 ? *year + 1 : *year),
                                   static_cast<int>(*month), static_cast<int>(*day)};
}

// "direction:offset:start:end:name:format", as in a locale's ERA.
std::optional<classgen::TEra> ParseEra(std::string_view entry) {
    std::string_view fields[5];
    for (std::string_view& field : fields) {
        const size_t colon = entry.find(':');
        if (colon == std::string_view::npos) return std::nullopt;
        field = entry.substr(0, colon);
        entry.remove_prefix(colon + 1);
    }
    const std::string_view direction = fields[0];
    const auto offset = WholeNumber(fields[1]);
    const auto start = EraDate(fields[2]);
    const auto end = EraDate(fields[3]);
    if ((direction != "+" && direction != "-") || !offset || !start || !end) return std::nullopt;
    // Era years run with the direction from the start towards the end.
    const bool startFirst = start->Year != end->Year   ? start->Year < end->Year
                            : start->Month != end->Month ? start->Month < end->Month
                                                         : start->Day <= end->Day;
    classgen::TEra era;
    era.Start = *start;
    era.End = *end;
    era.FirstYear = static_cast<int>(*offset);
    era.YearStep = startFirst == (direction == "+") ? 1 : -1;
    era.Name = std::string(fields[4]);
    return era;
}

template <size_t N>
std::optional<std::array<std::string, N>> Names(const std::array<std::string, N>& names) {
    if (std::all_of(names.begin(), names.end(), [](const std::string& n) { return n.empty(); }))
        return std::nullopt;
    return names;
}

}  // namespace

classgen::TRegionalSettings RegionalFromLanginfo(const TLanginfo& info) {
    classgen::TRegionalSettings rs;
    SetDatePattern(info.DateFormat, rs);

    TTimeShape shape = ReadTimeShape(info.TimeFormat, info.TimeFormatAmPm, 0);
    if (!shape.Found && info.TimeFormat.empty()) shape = ReadTimeShape(info.TimeFormatAmPm, {}, 1);
    if (shape.Found) {
        rs.Clock24Hour = shape.Clock24;
        rs.LeadingZeroHours = shape.LeadingZero;
        rs.TimeSeparator = shape.Separator;
        rs.MarkerBeforeTime = shape.MarkerBefore;
    }
    const auto marker = [&](const std::string& text) -> std::optional<std::string> {
        if (text.empty()) return std::nullopt;
        return shape.LowerMarker ? AsciiLower(text) : text;
    };
    rs.AmText = marker(info.AmText);
    rs.PmText = marker(info.PmText);

    rs.ShortMonthNames = Names(info.ShortMonthNames);
    rs.MonthNames = Names(info.MonthNames);
    rs.ShortDayNames = Names(info.ShortDayNames);
    rs.DayNames = Names(info.DayNames);
    for (const std::string& entry : info.Eras)
        if (const auto era = ParseEra(entry)) rs.Eras.push_back(*era);
    rs.AltDigits = info.AltDigits;
    return rs;
}

}  // namespace platform
