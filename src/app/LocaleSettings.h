// The desktop's regional settings as the class-generation core takes them.
#pragma once

#include <QLocale>

#include "Regional.h"

// Fills the core's settings from a locale's short date and time formats and
// its AM/PM texts, as 8-bit text in the locale's encoding. A choice the
// locale does not make is left empty, so the core's fallback applies; so is
// a date pattern that shows day or month names, which the core cannot render.
classgen::TRegionalSettings RegionalSettingsFromLocale(const QLocale& locale);
