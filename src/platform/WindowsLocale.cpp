// Translates the user's Windows regional formats (format pictures and
// locale texts) into the core's regional settings; plain text work.
#include "WindowsLocale.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

namespace {

// One part of a Windows format picture: a run of one format letter, or
// literal text (quotes removed; '' stands for one apostrophe).
struct TPicturePart {
    char Letter = 0;  // 0 for literal text
    int Run = 0;
    std::string Literal;
};

std::vector<TPicturePart> SplitPicture(std::string_view picture, std::string_view letters) {
    std::vector<TPicturePart> parts;
    const auto literal = [&](std::string_view text) {
        if (parts.empty() || parts.back().Letter != 0) parts.push_back({});
        parts.back().Literal += text;
    };
    for (size_t i = 0; i < picture.size();) {
        const char c = picture[i];
        if (c == '\'') {
            if (i + 1 < picture.size() && picture[i + 1] == '\'') {
                literal("'");
                i += 2;
                continue;
            }
            // A quoted text runs to the next lone apostrophe, or to the end.
            ++i;
            while (i < picture.size()) {
                if (picture[i] == '\'' && i + 1 < picture.size() && picture[i + 1] == '\'') {
                    literal("'");
                    i += 2;
                } else if (picture[i] == '\'') {
                    ++i;
                    break;
                } else {
                    literal(picture.substr(i++, 1));
                }
            }
        } else if (letters.find(c) != std::string_view::npos) {
            size_t run = 1;
            while (i + run < picture.size() && picture[i + run] == c) ++run;
            parts.push_back({c, static_cast<int>(run), {}});
            i += run;
        } else {
            literal(picture.substr(i++, 1));
        }
    }
    return parts;
}

// A date picture part as a piece of the core's pattern.
classgen::TDatePiece DatePiece(const TPicturePart& part) {
    classgen::TDatePiece piece;
    piece.Literal = part.Literal;
    switch (part.Letter) {
        case 'd':  // d dd: the day; ddd dddd: the weekday's name
            piece.Field = part.Run <= 2 ? 'd' : 'w';
            piece.Count = part.Run <= 2 ? part.Run : part.Run - 2;
            break;
        case 'M':  // M MM: the month; MMM MMMM: its name
            piece.Field = part.Run <= 2 ? 'm' : 'n';
            piece.Count = part.Run <= 2 ? part.Run : part.Run - 2;
            break;
        case 'y':  // y: the year of the century without leading zero
            piece.Field = part.Run == 1 ? 'e' : 'y';
            piece.Count = part.Run == 1 ? 1 : part.Run == 2 ? 2 : 4;
            break;
        case 'g': piece.Field = 'g'; break;
        default: break;
    }
    if (piece.Count > 2 && piece.Field != 'y') piece.Count = 2;
    return piece;
}

template <size_t N>
std::optional<std::array<std::string, N>> Names(const std::array<std::string, N>& names) {
    for (const std::string& name : names)
        if (!name.empty()) return names;
    return std::nullopt;
}

void SetDatePicture(std::string_view picture, classgen::TRegionalSettings& rs) {
    std::vector<classgen::TDatePiece> pieces;
    for (const TPicturePart& part : SplitPicture(picture, "dMyg")) pieces.push_back(DatePiece(part));
    classgen::SetShortDate(pieces, rs);
}

// The first character of a text in UTF-8 (a lead byte and its continuation
// bytes), or its first byte in a single-byte code page.
std::string FirstCharacter(const std::string& text) {
    if (text.empty()) return text;
    size_t n = 1;
    while (n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) ++n;
    return text.substr(0, n);
}

void SetTimeFormat(const TWindowsLocaleInfo& info, classgen::TRegionalSettings& rs) {
    const std::vector<TPicturePart> parts = SplitPicture(info.TimeFormat, "hHmst");
    std::optional<size_t> hour, marker;
    for (size_t i = 0; i < parts.size(); ++i) {
        if ((parts[i].Letter == 'h' || parts[i].Letter == 'H') && !hour) hour = i;
        if (parts[i].Letter == 't' && !marker) marker = i;
    }
    std::optional<std::string> separator;
    if (hour) {
        const TPicturePart& h = parts[*hour];
        rs.Clock24Hour = h.Letter == 'H';
        rs.LeadingZeroHours = h.Run >= 2;
        if (*hour + 2 < parts.size() && parts[*hour + 1].Letter == 0 && parts[*hour + 2].Letter == 'm' &&
            parts[*hour + 1].Literal.size() == 1)
            separator = parts[*hour + 1].Literal;
        if (marker) rs.MarkerBeforeTime = *marker < *hour;
    }
    if (!separator && !info.TimeSeparator.empty()) separator = info.TimeSeparator;
    rs.TimeSeparator = separator;

    const bool oneLetterMarker = marker && parts[*marker].Run == 1;
    const auto text = [&](const std::string& s) -> std::optional<std::string> {
        if (s.empty()) return std::nullopt;
        return oneLetterMarker ? FirstCharacter(s) : s;
    };
    rs.AmText = text(info.AmText);
    rs.PmText = text(info.PmText);
}

}  // namespace

classgen::TRegionalSettings RegionalFromWindowsLocale(const TWindowsLocaleInfo& info) {
    classgen::TRegionalSettings rs;
    if (!info.ShortDate.empty()) SetDatePicture(info.ShortDate, rs);
    rs.ShortMonthNames = Names(info.ShortMonthNames);
    rs.MonthNames = Names(info.MonthNames);
    rs.ShortDayNames = Names(info.ShortDayNames);
    rs.DayNames = Names(info.DayNames);
    SetTimeFormat(info, rs);
    return rs;
}

}  // namespace platform
