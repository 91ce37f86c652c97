#include "Regional.h"

#include <algorithm>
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

// Literal text in the pattern language: text that would read as a field, a
// separator or a quote goes between quotes (apostrophes between double ones).
void AppendLiteral(std::string& out, std::string_view text) {
    const auto special = [](char c) {
        return std::string_view("dDmMyY/'\"").find(c) != std::string_view::npos;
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

}  // namespace

void SetShortDate(const std::vector<TDatePiece>& pieces, TRegionalSettings& rs) {
    if (std::none_of(pieces.begin(), pieces.end(), [](const TDatePiece& p) { return p.Field != 0; }))
        return;
    std::optional<std::string> separator;
    for (size_t i = 1; i + 1 < pieces.size() && !separator; ++i)
        if (pieces[i].Field == 0 && pieces[i - 1].Field != 0 && pieces[i + 1].Field != 0 &&
            pieces[i].Literal.size() == 1)
            separator = pieces[i].Literal;

    std::string pattern;
    for (const TDatePiece& piece : pieces) {
        if (piece.Field != 0)
            pattern.append(static_cast<size_t>(piece.Digits), piece.Field);
        else if (separator && piece.Literal == *separator)
            pattern += '/';
        else
            AppendLiteral(pattern, piece.Literal);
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

std::string FormatShortDate(const TLocalTime& t, const TRegionalSettings& rs) {
    const std::string pattern =
        (rs.ShortDatePattern && !rs.ShortDatePattern->empty()) ? *rs.ShortDatePattern : "m/d/yy";
    const std::string sep = SingleByteOr(rs.DateSeparator, "/");
    std::string out;
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        const char lc = Lower(c);
        if (lc == 'd' || lc == 'm' || lc == 'y') {
            size_t run = 1;
            while (i + run < pattern.size() && Lower(pattern[i + run]) == lc) ++run;
            i += run;
            if (lc == 'd') AppendNumber(out, t.Day, run >= 2 ? 2 : 1);
            else if (lc == 'm') AppendNumber(out, t.Month, run >= 2 ? 2 : 1);
            else if (run <= 2) AppendNumber(out, ((t.Year % 100) + 100) % 100, 2);
            else AppendNumber(out, t.Year, 4);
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
