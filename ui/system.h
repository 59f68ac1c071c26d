#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include "calc/numbers.h"

namespace vantelo {

// The window asks for "MS Sans Serif"; where it is missing, Liberation Sans has its
// metrics, while the usual fallback is wide enough to clip the captions. Call once the
// application exists.
void useFontSubstitutes();

// The locale's separators as texts, for the arithmetic.
Separators separatorsOf(const QLocale& locale);

// The locale's general date form: its short date and its short time with the seconds
// added after the minutes ("05/03/2026 14:07:09", "3/5/26 2:07:09 PM").
QString dateText(const QLocale& locale, const QDateTime& moment);

} // namespace vantelo
