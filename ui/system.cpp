#include "ui/system.h"

#include <QCoreApplication>
#include <QFont>
#include <QTranslator>
#include <fontconfig/fontconfig.h>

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

void useFontSubstitutes() {
    // Told to fontconfig rather than to Qt: given a substitute of its own, Qt also sorts every
    // installed font for the substitute's fallbacks as soon as it loads it. Fontconfig puts
    // the substitute first among the fonts for the missing family, where Qt looks next.
    static constexpr char rules[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <alias binding="same">
    <family>MS Sans Serif</family>
    <accept><family>Liberation Sans</family></accept>
  </alias>
</fontconfig>
)";
    FcConfig* const config = FcConfigGetCurrent();
    if (config == nullptr ||
        FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rules), FcFalse) ==
            FcFalse) {
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"),
                                  QStringLiteral("Liberation Sans"));
    }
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
