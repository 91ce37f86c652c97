// The translation of Windows regional formats into the core's settings,
// shown by what "date" and "time" then render.
#include <gtest/gtest.h>

#include "Regional.h"
#include "WindowsLocale.h"

using platform::RegionalFromWindowsLocale;
using platform::TWindowsLocaleInfo;

namespace {

const classgen::TLocalTime kMorning{2009, 3, 5, 9, 7, 8};
const classgen::TLocalTime kEvening{2023, 11, 14, 22, 13, 20};

TWindowsLocaleInfo Info(const std::string& shortDate, const std::string& time, const std::string& separator,
                        const std::string& am, const std::string& pm) {
    TWindowsLocaleInfo info;
    info.ShortDate = shortDate;
    info.TimeFormat = time;
    info.TimeSeparator = separator;
    info.AmText = am;
    info.PmText = pm;
    return info;
}

TWindowsLocaleInfo Dates(const std::string& shortDate) { return Info(shortDate, "HH:mm:ss", ":", "AM", "PM"); }

TEST(RegionalFromWindowsLocale, ShortDatePictures) {
    struct {
        std::string picture;
        std::string morning, evening;
    } cases[] = {
        {"M/d/yyyy", "3/5/2009", "11/14/2023"},        // en-US
        {"dd/MM/yyyy", "05/03/2009", "14/11/2023"},    // en-GB
        {"d.M.yyyy", "5.3.2009", "14.11.2023"},        // de-DE
        {"yyyy-MM-dd", "2009-03-05", "2023-11-14"},    // sv-SE
        {"yyyy/MM/dd", "2009/03/05", "2023/11/14"},    // ja-JP
        {"yyyy. M. d.", "2009. 3. 5.", "2023. 11. 14."},  // ko-KR: ". " is no one-byte separator
        {"dd-MM-yy", "05-03-09", "14-11-23"},
        {"yyyyy/M/d", "2009/3/5", "2023/11/14"},       // long year runs give four digits
        {"'Day' d 'of' M", "Day 5 of 3", "Day 14 of 11"},  // quoted text is literal
        {"d''M", "5'3", "14'11"},                      // '' is an apostrophe
        {"'it''s' d/M", "it's 5/3", "it's 14/11"},
        {"d-M Y", "5-3 Y", "14-11 Y"},                 // only d, M and y are fields
    };
    for (const auto& c : cases) {
        const auto rs = RegionalFromWindowsLocale(Dates(c.picture));
        EXPECT_EQ(classgen::FormatShortDate(kMorning, rs), c.morning) << c.picture;
        EXPECT_EQ(classgen::FormatShortDate(kEvening, rs), c.evening) << c.picture;
    }
}

TEST(RegionalFromWindowsLocale, NamesEraAndShortYear) {
    // 5 March 2009 was a Thursday, 14 November 2023 a Tuesday.
    TWindowsLocaleInfo german = Dates("");
    german.ShortMonthNames = {"Jan", "Feb", "M\xC3\xA4r", "Apr", "Mai", "Jun",
                              "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
    german.MonthNames = {"Januar", "Februar", "M\xC3\xA4rz", "April", "Mai", "Juni",
                         "Juli", "August", "September", "Oktober", "November", "Dezember"};
    german.ShortDayNames = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    german.DayNames = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
    struct {
        bool names;
        std::string picture;
        std::string morning, evening;
    } cases[] = {
        {true, "dddd, d. MMMM yyyy", "Donnerstag, 5. M\xC3\xA4rz 2009", "Dienstag, 14. November 2023"},
        {true, "ddd dd-MMM-yy", "Do 05-M\xC3\xA4r-09", "Di 14-Nov-23"},
        {false, "dddd, MMMM d, yyyy", "Thursday, March 5, 2009", "Tuesday, November 14, 2023"},  // no names given
        {false, "d/M/y", "5/3/9", "14/11/23"},           // y: the year of the century, unpadded
        {false, "gg yyyy/M/d", " 2009/3/5", " 2023/11/14"},  // no era in the Gregorian calendar
    };
    for (const auto& c : cases) {
        TWindowsLocaleInfo info = c.names ? german : Dates("");
        info.ShortDate = c.picture;
        const auto rs = RegionalFromWindowsLocale(info);
        EXPECT_EQ(classgen::FormatShortDate(kMorning, rs), c.morning) << c.picture;
        EXPECT_EQ(classgen::FormatShortDate(kEvening, rs), c.evening) << c.picture;
    }
    // No picture at all: the fallback m/d/yy.
    EXPECT_EQ(classgen::FormatShortDate(kMorning, RegionalFromWindowsLocale(Dates(""))), "3/5/09");
}

TEST(RegionalFromWindowsLocale, TimeFormats) {
    struct {
        TWindowsLocaleInfo info;
        std::string morning, evening;
    } cases[] = {
        {Info("", "h:mm:ss tt", ":", "AM", "PM"), "9:07:08 AM", "10:13:20 PM"},    // en-US
        {Info("", "HH:mm:ss", ":", "", ""), "09:07:08", "22:13:20"},               // de-DE
        {Info("", "H:mm:ss", ":", "", ""), "9:07:08", "22:13:20"},
        {Info("", "hh:mm:ss tt", ":", "AM", "PM"), "09:07:08 AM", "10:13:20 PM"},
        {Info("", "tt h:mm:ss", ":", "\xEC\x98\xA4\xEC\xA0\x84", "\xEC\x98\xA4\xED\x9B\x84"),  // ko-KR
         "\xEC\x98\xA4\xEC\xA0\x84 9:07:08", "\xEC\x98\xA4\xED\x9B\x84 10:13:20"},
        {Info("", "H.mm.ss", ".", "", ""), "9.07.08", "22.13.20"},                 // fi-FI
        {Info("", "h:mm:ss t", ":", "AM", "PM"), "9:07:08 A", "10:13:20 P"},        // one t: first character
        {Info("", "tt h:mm:ss", ":", "\xE5\x8D\x88\xE5\x89\x8D", "\xE5\x8D\x88\xE5\xBE\x8C"),  // "t" below
         "\xE5\x8D\x88\xE5\x89\x8D 9:07:08", "\xE5\x8D\x88\xE5\xBE\x8C 10:13:20"},
        {Info("", "t h:mm:ss", ":", "\xE5\x8D\x88\xE5\x89\x8D", "\xE5\x8D\x88\xE5\xBE\x8C"),
         "\xE5\x8D\x88 9:07:08", "\xE5\x8D\x88 10:13:20"},  // a whole UTF-8 character, not a byte
        {Info("", "HH'h'mm", ":", "", ""), "09h07h08", "22h13h20"},  // quoted one-byte text
        {Info("", "HH' h 'mm", ":", "", ""), "09:07:08", "22:13:20"},   // falls back to LOCALE_STIME
        {Info("", "", "", "", ""), "9:07:08 am", "10:13:20 pm"},      // nothing given: every fallback
    };
    for (const auto& c : cases) {
        const auto rs = RegionalFromWindowsLocale(c.info);
        EXPECT_EQ(classgen::FormatTimeOfDay(kMorning, rs), c.morning) << c.info.TimeFormat;
        EXPECT_EQ(classgen::FormatTimeOfDay(kEvening, rs), c.evening) << c.info.TimeFormat;
    }
}

}  // namespace
