#include "ui/system.h"

#include <QCoreApplication>
#include <QTranslator>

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

QString dateText(const QLocale& locale, const QDateTime& moment) {
    return locale.toString(moment, locale.dateFormat(QLocale::ShortFormat) + QLatin1Char(' ') +
                                       timeFormatWithSeconds(locale));
}

} // namespace vantelo
