#pragma once

// What the host supplies to the window: Qt's texts in the user's language, the locale's
// separators and date forms, the date.

#include <QDateTime>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <chrono>

#include "calc/dates.h"
#include "calc/numbers.h"

class QCoreApplication;

namespace vantelo {

// Qt's own texts (a field's context menu, a box's buttons) in the locale's language, from
// Qt's translations in the folder where they are installed. Without them Qt's texts stay
// in English, silently. Call before the first widget is built; the application owns the
// translator. Gives whether one was installed.
bool installQtTranslations(
    QCoreApplication& app, const QLocale& locale,
    const QString& folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));

// Qt warns on the console for every face it tries when a field shows characters of a
// script that no installed font shapes (Devanagari digits typed or pasted, say). The person
// can do nothing about it and the characters show as the fonts allow, so those warnings are
// dropped; every other message goes where it went. Call once, at start-up.
void dropFontCoverageWarnings();

// The locale's separators as texts, for the arithmetic.
Separators separatorsOf(const QLocale& locale);

// The locale's date form, from its short date ("dd/MM/yyyy", "M/d/yy"), for the contract
// window's dates; year-month-day for a short form that names the month, the Brazilian one
// where the locale's cannot be read.
DateForm dateFormOf(const QLocale& locale);

// A calendar date of Qt's as the arithmetic takes it.
std::chrono::year_month_day toYearMonthDay(QDate date);

// The locale's general date form: its short date and its short time with the seconds
// added after the minutes ("05/03/2026 14:07:09", "3/5/26 2:07:09 PM").
QString dateText(const QLocale& locale, const QDateTime& moment);

} // namespace vantelo
