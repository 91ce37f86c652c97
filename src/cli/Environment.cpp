#include "Environment.h"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <vector>

namespace cli {

namespace {

// One conversion of a strftime format: "%", flags, width, E/O modifier and
// the conversion byte. Conv is 0 for a "%" that ends the format.
struct TDirective {
    char Conv = 0;
    char Flag = 0;  // the last of "_-0^#", or 0
};

// Reads the directive whose "%" is at fmt[i]; leaves i just past it.
TDirective ReadDirective(std::string_view fmt, size_t& i) {
    TDirective d;
    ++i;
    while (i < fmt.size() && std::string_view("_-0^#").find(fmt[i]) != std::string_view::npos)
        d.Flag = fmt[i++];
    while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') ++i;
    if (i < fmt.size() && (fmt[i] == 'E' || fmt[i] == 'O')) ++i;
    if (i < fmt.size()) d.Conv = fmt[i++];
    return d;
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
        // "-" and "_" ask for no zero padding; "0" asks for it.
        const bool unpadded = d.Flag == '-' || d.Flag == '_';
        switch (d.Conv) {
            case 'd':
            case 'm': items.push_back({d.Conv, unpadded ? 1 : 2, {}}); break;
            case 'e': items.push_back({'d', d.Flag == '0' ? 2 : 1, {}}); break;
            case 'y': items.push_back({'y', 2, {}}); break;
            case 'Y': items.push_back({'y', 4, {}}); break;
            case 'D':
                if (depth > 0 || !ParseDateFormat("%m/%d/%y", items, depth + 1)) return false;
                break;
            case 'F':
                if (depth > 0 || !ParseDateFormat("%Y-%m-%d", items, depth + 1)) return false;
                break;
            case '%': literal("%"); break;
            case 'n': literal("\n"); break;
            case 't': literal("\t"); break;
            default: return false;  // names of months or days, eras ...: no equivalent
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

std::string Langinfo(nl_item item) {
    const char* s = nl_langinfo(item);
    return s ? s : "";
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
    return rs;
}

TLanginfo LanginfoFromEnvironment() {
    // A locale that is not installed leaves LC_TIME at "C", as for any program.
    std::setlocale(LC_TIME, "");
    TLanginfo info;
    info.DateFormat = Langinfo(D_FMT);
    info.TimeFormat = Langinfo(T_FMT);
    info.TimeFormatAmPm = Langinfo(T_FMT_AMPM);
    info.AmText = Langinfo(AM_STR);
    info.PmText = Langinfo(PM_STR);
    return info;
}

std::optional<classgen::TLocalTime> ParseSourceDateEpoch(std::string_view text) {
    if (text.empty()) return std::nullopt;
    long long seconds = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        if (seconds > 100'000'000'000'000) return std::nullopt;  // far past year 9999; no overflow
        seconds = seconds * 10 + (c - '0');
    }
    if (seconds > std::numeric_limits<std::time_t>::max()) return std::nullopt;
    const auto t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    if (!gmtime_r(&t, &tm) || tm.tm_year + 1900 > 9999) return std::nullopt;
    return classgen::TLocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                                tm.tm_hour,        tm.tm_min,     tm.tm_sec};
}

classgen::TTagEnvironment TagEnvironmentFromProcess() {
    classgen::TTagEnvironment env;
    env.Regional = RegionalFromLanginfo(LanginfoFromEnvironment());
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    if (epoch && *epoch) {
        const auto moment = ParseSourceDateEpoch(epoch);
        if (!moment) {
            // Only a number too large for a four-digit year fails with nothing but digits.
            const bool digits = std::string_view(epoch).find_first_not_of("0123456789") == std::string_view::npos;
            throw std::runtime_error(
                std::string(digits ? "SOURCE_DATE_EPOCH is after the year 9999, the last a date can show: '"
                                   : "SOURCE_DATE_EPOCH is not a number of seconds since 1970: '") +
                epoch + "'");
        }
        env.Clock = [m = *moment] { return m; };
    }
    return env;
}

}  // namespace cli
