#include "LocaleSettings.h"

#include <QString>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// One piece of a Qt date or time format.
struct TFormatPiece {
    enum EKind { Literal, Field, Marker } Kind;
    QChar Letter;   // Field: d, M, y, h, H, m, s, z or t
    int Count = 0;  // Field: how many letters, as Qt reads them
    QString Text;   // Literal: the text shown; Marker: the letters
};

// Splits a format the way QLocale reads it: '...' is literal text and ''
// an apostrophe; each field letter takes as many repeats as Qt allows; an
// "a" or "A", with or without a following "p", is the AM/PM marker; every
// other character is literal.
std::vector<TFormatPiece> SplitFormat(const QString& format) {
    std::vector<TFormatPiece> pieces;
    auto literal = [&pieces](const QString& text) {
        if (!pieces.empty() && pieces.back().Kind == TFormatPiece::Literal)
            pieces.back().Text += text;
        else
            pieces.push_back({TFormatPiece::Literal, {}, 0, text});
    };
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = format[i];
        if (c == u'\'') {
            QString text;
            if (i + 1 < n && format[i + 1] == u'\'') {
                text = QStringLiteral("'");
                i += 2;
            } else {
                for (++i; i < n; ++i) {
                    if (format[i] != u'\'') {
                        text += format[i];
                    } else if (i + 1 < n && format[i + 1] == u'\'') {
                        text += u'\'';
                        ++i;
                    } else {
                        ++i;
                        break;
                    }
                }
            }
            literal(text);
            continue;
        }
        if (c == u'a' || c == u'A') {
            const qsizetype length = (i + 1 < n && format[i + 1].toLower() == u'p') ? 2 : 1;
            pieces.push_back({TFormatPiece::Marker, c, 0, format.mid(i, length)});
            i += length;
            continue;
        }
        qsizetype run = 1;
        while (i + run < n && format[i + run] == c) ++run;
        int take = 0;
        switch (c.unicode()) {
        case u'd':
        case u'M':
            take = static_cast<int>(std::min<qsizetype>(run, 4));
            break;
        case u'y':
            take = run >= 4 ? 4 : run >= 2 ? 2 : 0;
            break;
        case u'h':
        case u'H':
        case u'm':
        case u's':
            take = static_cast<int>(std::min<qsizetype>(run, 2));
            break;
        case u'z':
            take = run >= 3 ? 3 : 1;
            break;
        case u't':
            take = 1;
            break;
        default:
            break;
        }
        if (take == 0) {
            literal(QString(c));
            ++i;
        } else {
            pieces.push_back({TFormatPiece::Field, c, take, {}});
            i += take;
        }
    }
    return pieces;
}

std::string Bytes(const QString& text) {
    return text.toLocal8Bit().toStdString();
}

// Day, month and year as numbers, and day and month names; a format with
// any other field leaves the date to the core's fallback.
void ReadShortDate(const QString& format, classgen::TRegionalSettings& settings) {
    std::vector<classgen::TDatePiece> date;
    for (const TFormatPiece& piece : SplitFormat(format)) {
        if (piece.Kind == TFormatPiece::Marker) return;
        classgen::TDatePiece field;
        if (piece.Kind == TFormatPiece::Literal) {
            field.Literal = Bytes(piece.Text);
        } else if (piece.Letter == u'd' || piece.Letter == u'M') {
            // "ddd" and "MMM" name the day and month, "dddd" and "MMMM" in full.
            const bool named = piece.Count >= 3;
            field.Field = piece.Letter == u'd' ? (named ? 'w' : 'd') : (named ? 'n' : 'm');
            field.Count = named ? piece.Count - 2 : piece.Count;
        } else if (piece.Letter == u'y') {
            field.Field = 'y';
            field.Count = piece.Count;
        } else {
            return;
        }
        date.push_back(field);
    }
    classgen::SetShortDate(date, settings);
}

void ReadNames(const QLocale& locale, classgen::TRegionalSettings& settings) {
    settings.ShortMonthNames.emplace();
    settings.MonthNames.emplace();
    for (int month = 1; month <= 12; ++month) {
        (*settings.ShortMonthNames)[month - 1] = Bytes(locale.monthName(month, QLocale::ShortFormat));
        (*settings.MonthNames)[month - 1] = Bytes(locale.monthName(month, QLocale::LongFormat));
    }
    // Qt counts the days from Monday (1) to Sunday (7), the core from Sunday.
    settings.ShortDayNames.emplace();
    settings.DayNames.emplace();
    for (int day = 1; day <= 7; ++day) {
        (*settings.ShortDayNames)[day % 7] = Bytes(locale.dayName(day, QLocale::ShortFormat));
        (*settings.DayNames)[day % 7] = Bytes(locale.dayName(day, QLocale::LongFormat));
    }
}

void ReadTime(const QString& format, const QLocale& locale, classgen::TRegionalSettings& settings) {
    const std::vector<TFormatPiece> pieces = SplitFormat(format);
    std::optional<std::size_t> hour;
    std::optional<std::size_t> marker;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const TFormatPiece& piece = pieces[i];
        if (!hour && piece.Kind == TFormatPiece::Field &&
            (piece.Letter == u'h' || piece.Letter == u'H'))
            hour = i;
        if (!marker && piece.Kind == TFormatPiece::Marker) marker = i;
    }

    // The marker's letters set its case, as Qt shows it: "AP" or "A" in
    // capitals, "ap" or "a" in small letters.
    QString am = locale.amText();
    QString pm = locale.pmText();
    if (marker) {
        const bool upper = pieces[*marker].Letter == u'A';
        am = upper ? am.toUpper() : am.toLower();
        pm = upper ? pm.toUpper() : pm.toLower();
    }
    if (!am.isEmpty()) settings.AmText = Bytes(am);
    if (!pm.isEmpty()) settings.PmText = Bytes(pm);

    if (!hour) return;
    const TFormatPiece& h = pieces[*hour];
    settings.LeadingZeroHours = h.Count == 2;
    // "H" counts hours to 23 even beside a marker.
    settings.Clock24Hour = !marker || h.Letter == u'H';
    if (!*settings.Clock24Hour) settings.MarkerBeforeTime = *marker < *hour;
    if (*hour + 2 < pieces.size() && pieces[*hour + 1].Kind == TFormatPiece::Literal &&
        pieces[*hour + 2].Kind == TFormatPiece::Field)
        settings.TimeSeparator = Bytes(pieces[*hour + 1].Text);
}

}  // namespace

classgen::TRegionalSettings RegionalSettingsFromLocale(const QLocale& locale) {
    return RegionalSettingsFromLocale(locale, locale.dateFormat(QLocale::ShortFormat));
}

classgen::TRegionalSettings RegionalSettingsFromLocale(const QLocale& locale,
                                                       const QString& dateFormat) {
    classgen::TRegionalSettings settings;
    ReadShortDate(dateFormat, settings);
    ReadNames(locale, settings);
    ReadTime(locale.timeFormat(QLocale::ShortFormat), locale, settings);
    return settings;
}
