#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>

#include <string>
#include <utility>
#include <vector>

#include "LocaleSettings.h"
#include "Regional.h"

// What "date" and "time" show under each desktop locale, rendered by the
// core from the settings the window passes on.
TEST(RegionalSettingsFromLocale, RenderLikeTheDesktop) {
    struct TCase {
        const char* locale;
        std::string date;     // 5 March 2026
        std::string morning;  // 9:07:04
        std::string evening;  // 21:07:04
    };
    const TCase cases[] = {
        {"en_US", "3/5/26", "9:07:04 AM", "9:07:04 PM"},
        {"en_AU", "5/3/26", "9:07:04 AM", "9:07:04 PM"},  // "AP" shows the texts in capitals
        {"de_DE", "05.03.26", "09:07:04", "21:07:04"},
        {"sv_SE", "2026-03-05", "09:07:04", "21:07:04"},
        {"fi_FI", "5.3.2026", "9.07.04", "21.07.04"},  // the time separator is "."
        {"ko_KR", "26. 3. 5.", "\xEC\x98\xA4\xEC\xA0\x84 9:07:04",
         "\xEC\x98\xA4\xED\x9B\x84 9:07:04"},                   // marker first
        {"bg_BG", "5.03.26 \xD0\xB3.", "9:07:04", "21:07:04"},  // quoted literal text
        {"hu_HU", "2026. 03. 05.", "9:07:04",
         "21:07:04"},  // separator of two characters stays literal
        {"ar_EG", "5\xE2\x80\x8F/3\xE2\x80\x8F/2026", "9:07:04 \xD8\xB5", "9:07:04 \xD9\x85"},
        {"C", "5 Mar 2026", "09:07:04", "21:07:04"},  // "d MMM yyyy": a month name
    };
    const classgen::TLocalTime morning{2026, 3, 5, 9, 7, 4};
    const classgen::TLocalTime evening{2026, 3, 5, 21, 7, 4};
    for (const TCase& c : cases) {
        const classgen::TRegionalSettings settings = RegionalSettingsFromLocale(QLocale(c.locale));
        EXPECT_EQ(classgen::FormatShortDate(morning, settings), c.date) << c.locale;
        EXPECT_EQ(classgen::FormatTimeOfDay(morning, settings), c.morning) << c.locale;
        EXPECT_EQ(classgen::FormatTimeOfDay(evening, settings), c.evening) << c.locale;
    }
}

TEST(RegionalSettingsFromLocale, NamesTheSeparatorsAndMarkerTexts) {
    const classgen::TRegionalSettings us = RegionalSettingsFromLocale(QLocale("en_US"));
    EXPECT_EQ(us.DateSeparator, "/");
    EXPECT_EQ(us.TimeSeparator, ":");
    EXPECT_EQ(us.Clock24Hour, false);
    EXPECT_EQ(us.MarkerBeforeTime, false);
    EXPECT_EQ(us.AmText, "AM");
    EXPECT_EQ(us.PmText, "PM");

    const classgen::TRegionalSettings de = RegionalSettingsFromLocale(QLocale("de_DE"));
    EXPECT_EQ(de.DateSeparator, ".");
    EXPECT_EQ(de.Clock24Hour, true);
    EXPECT_EQ(de.LeadingZeroHours, true);

    // Only text between two numbers is a date separator.
    const classgen::TRegionalSettings c = RegionalSettingsFromLocale(QLocale::c());
    EXPECT_EQ(c.ShortDatePattern, "d n yyyy");
    EXPECT_FALSE(c.DateSeparator.has_value());
}

// Every locale Qt knows renders its short date as Qt does, and the names of
// days and months as Qt writes them in a date, on days of every weekday and
// month. Qt writes the digits of some locales in their own script, which the
// core leaves to ASCII; those locales are compared by their names alone.
TEST(RegionalSettingsFromLocale, DatesRenderAsQtRendersThem) {
    const QString names = QStringLiteral("dddd|ddd|MMMM|MMM");
    const QString mixed = QStringLiteral("ddd dd MMM yy|dddd d MMMM yyyy|d.M.yy 'ddd' dd");
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    ASSERT_GT(locales.size(), 300);  // Qt knows some 600
    for (const QLocale& locale : locales) {
        const bool asciiDigits = locale.zeroDigit() == QStringLiteral("0");
        const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
        std::vector<std::pair<QString, classgen::TRegionalSettings>> formats = {
            {names, RegionalSettingsFromLocale(locale, names)}};
        if (asciiDigits) {
            formats.emplace_back(shortFormat, RegionalSettingsFromLocale(locale));
            formats.emplace_back(mixed, RegionalSettingsFromLocale(locale, mixed));
        }
        for (int month = 1; month <= 12; ++month) {
            const QDate date(2024 + month % 3, month, 3 + 2 * month);
            const classgen::TLocalTime when{date.year(), date.month(), date.day(), 0, 0, 0};
            for (const auto& [format, settings] : formats)
                EXPECT_EQ(classgen::FormatShortDate(when, settings),
                          locale.toString(date, format).toLocal8Bit().toStdString())
                    << locale.name().toStdString() << " " << format.toStdString() << " "
                    << date.toString(Qt::ISODate).toStdString();
        }
    }
}
