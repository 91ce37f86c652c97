#include "WindowsLocale.h"

#include <optional>
#include <string_view>
#include <vector>

namespace cli {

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

// A date picture part as a piece of the core's pattern, or nullopt where the
// pattern language has no equivalent. Today it says numbers only:
//   d dd -> day, M MM -> month, yy -> two-digit year, yyyy (and longer) -> year.
// Without equivalent: ddd dddd (day names), MMM MMMM (month names), y (year
// without century and without leading zero), g gg (era).
std::optional<classgen::TDatePiece> DatePiece(const TPicturePart& part) {
    switch (part.Letter) {
        case 0: return classgen::TDatePiece{0, 0, part.Literal};
        case 'd':
        case 'M':
            if (part.Run > 2) return std::nullopt;
            return classgen::TDatePiece{part.Letter == 'd' ? 'd' : 'm', part.Run, {}};
        case 'y':
            if (part.Run == 1) return std::nullopt;
            return classgen::TDatePiece{'y', part.Run == 2 ? 2 : 4, {}};
        default: return std::nullopt;
    }
}

void SetDatePicture(std::string_view picture, classgen::TRegionalSettings& rs) {
    std::vector<classgen::TDatePiece> pieces;
    for (const TPicturePart& part : SplitPicture(picture, "dMyg")) {
        const auto piece = DatePiece(part);
        if (!piece) return;
        pieces.push_back(*piece);
    }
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
    SetTimeFormat(info, rs);
    return rs;
}

}  // namespace cli
