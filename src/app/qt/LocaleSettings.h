// The desktop's regional settings as the class-generation core takes them.
#pragma once

#include <QLocale>
#include <QString>

#include "Regional.h"

// Fills the core's settings from a locale's short date and time formats, its
// AM/PM texts and its month and day names, as 8-bit text in the locale's
// encoding (the names as the locale writes them in a date: "ddd", "dddd",
// "MMM", "MMMM"). A choice the locale does not make is left empty, so the
// core's fallback applies; so is a date format with a field the core
// cannot render.
classgen::TRegionalSettings RegionalSettingsFromLocale(const QLocale& locale);

// The same with a date format of the desktop's own in place of the
// locale's short one.
classgen::TRegionalSettings RegionalSettingsFromLocale(const QLocale& locale,
                                                       const QString& dateFormat);
