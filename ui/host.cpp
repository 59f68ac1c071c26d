#include "ui/host.h"

#include <QCoreApplication>
#include <QTranslator>
#include <algorithm>

namespace vantelo {

bool installQtTranslations(QCoreApplication& app, const QLocale& locale, const QString& folder) {
    auto* translator = new QTranslator(&app);
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder) &&
        QCoreApplication::installTranslator(translator)) {
        return true;
    }
    delete translator;
    return false;
}

namespace {

// The handler before ours, set once at start-up.
QtMessageHandler nextMessageHandler = nullptr;

void withoutFontCoverageWarnings(QtMsgType type, const QMessageLogContext& context,
                                 const QString& message) {
    if (type == QtWarningMsg && message.startsWith(u"  OpenType support missing for ")) {
        return;
    }
    nextMessageHandler(type, context, message);
}

} // namespace

void dropFontCoverageWarnings() {
    if (nextMessageHandler == nullptr) {
        nextMessageHandler = qInstallMessageHandler(withoutFontCoverageWarnings);
    }
}

Separators separatorsOf(const QLocale& locale) {
    return Separators{locale.decimalPoint().toStdString(), locale.groupSeparator().toStdString()};
}

namespace {

// Qt's short time has no seconds and its long time adds a time zone: put the seconds
// after the minutes, with the locale's own separator between hours and minutes.
QString timeFormatWithSeconds(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::ShortFormat);
    if (format.contains(QLatin1String("ss"))) {
        return format;
    }
    const qsizetype minutes = format.indexOf(QLatin1String("mm"));
    if (minutes < 0) {
        return locale.timeFormat(QLocale::LongFormat);
    }
    const QString separator = minutes > 0 ? format.mid(minutes - 1, 1) : QStringLiteral(":");
    format.insert(minutes + 2, separator + QLatin1String("ss"));
    return format;
}

} // namespace

DateForm dateFormOf(const QLocale& locale) {
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype day = format.indexOf(u'd');
    const qsizetype month = format.indexOf(u'M');
    const qsizetype year = format.indexOf(u'y');
    if (day < 0 || month < 0 || year < 0) {
        return pt_br_dates;
    }
    // A short form with the month's name (the C locale's "d MMM yyyy") reads badly with the
    // month as a number: the dates are then written as ISO 8601 has them.
    if (format.contains(QLatin1String("MMM"))) {
        return DateForm{DateForm::Order::YearMonthDay, "-", true};
    }
    DateForm form;
    if (year < month && month < day) {
        form.order = DateForm::Order::YearMonthDay;
    } else if (month < day && day < year) {
        form.order = DateForm::Order::MonthDayYear;
    } else if (day < month && month < year) {
        form.order = DateForm::Order::DayMonthYear;
    } else {
        return pt_br_dates;
    }
    // What stands between the first field and the second.
    const qsizetype first = std::min({day, month, year});
    qsizetype end = first;
    while (end < format.size() && format[end] == format[first]) {
        ++end;
    }
    qsizetype next = end;
    while (next < format.size() && !format[next].isLetter()) {
        ++next;
    }
    form.separator = format.mid(end, next - end).toStdString();
    if (form.separator.empty()) {
        return pt_br_dates;
    }
    form.leading_zeros =
        format.contains(QLatin1String("dd")) || format.contains(QLatin1String("MM"));
    return form;
}

std::chrono::year_month_day toYearMonthDay(QDate date) {
    return std::chrono::year_month_day{std::chrono::year{date.year()},
                                       std::chrono::month{static_cast<unsigned>(date.month())},
                                       std::chrono::day{static_cast<unsigned>(date.day())}};
}

QString dateText(const QLocale& locale, const QDateTime& moment) {
    return locale.toString(moment, locale.dateFormat(QLocale::ShortFormat) + QLatin1Char(' ') +
                                       timeFormatWithSeconds(locale));
}

} // namespace vantelo
