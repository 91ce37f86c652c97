#include "LocaleSettings.h"

#include <QString>

#include <algorithm>
#include <cctype>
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

// Literal text in the core's date pattern: text holding a letter, a quote or
// "/" is quoted; an apostrophe goes between double quotes.
void AppendLiteral(std::string& pattern, const std::string& text) {
    const bool plain = std::none_of(text.begin(), text.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return (b < 128 && std::isalpha(b)) || c == '\'' || c == '"' || c == '/';
    });
    if (plain) {
        pattern += text;
        return;
    }
    std::string::size_type start = 0;
    while (start <= text.size()) {
        const std::string::size_type quote = std::min(text.find('\'', start), text.size());
        if (quote > start) pattern += '\'' + text.substr(start, quote - start) + '\'';
        if (quote == text.size()) break;
        pattern += "\"'\"";
        start = quote + 1;
    }
}

void ReadShortDate(const QString& format, classgen::TRegionalSettings& settings) {
    const std::vector<TFormatPiece> pieces = SplitFormat(format);
    std::vector<std::size_t> fields;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const TFormatPiece& piece = pieces[i];
        if (piece.Kind == TFormatPiece::Marker) return;
        if (piece.Kind != TFormatPiece::Field) continue;
        const bool numeric = (piece.Letter == u'd' || piece.Letter == u'M') ? piece.Count <= 2
                                                                            : piece.Letter == u'y';
        if (!numeric) return;
        fields.push_back(i);
    }
    if (fields.empty()) return;

    // The text between the first two fields is the separator when it is a
    // single byte; the pattern then writes "/" for it.
    std::optional<std::string> separator;
    if (fields.size() >= 2 && fields[1] == fields[0] + 2) {
        std::string between = Bytes(pieces[fields[0] + 1].Text);
        if (between.size() == 1) separator = between;
    }

    std::string pattern;
    for (const TFormatPiece& piece : pieces) {
        if (piece.Kind == TFormatPiece::Field) {
            const char letter = piece.Letter == u'd' ? 'd' : piece.Letter == u'M' ? 'm' : 'y';
            pattern.append(static_cast<std::size_t>(piece.Count), letter);
            continue;
        }
        const std::string text = Bytes(piece.Text);
        if (separator && text == *separator)
            pattern += '/';
        else
            AppendLiteral(pattern, text);
    }
    settings.ShortDatePattern = pattern;
    settings.DateSeparator = separator;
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
    classgen::TRegionalSettings settings;
    ReadShortDate(locale.dateFormat(QLocale::ShortFormat), settings);
    ReadTime(locale.timeFormat(QLocale::ShortFormat), locale, settings);
    return settings;
}
