#include <QFont>
#include <QtGlobal>
#include <fontconfig/fontconfig.h>

#include "ui/platform.h"

namespace vantelo {

QStringList commandLineArguments(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

bool writeText(std::FILE* stream, const QString& text) {
    return std::fputs(text.toLocal8Bit().constData(), stream) >= 0;
}

std::optional<CommandLineAnswer> refusalToStart(const QStringList& arguments) {
    return answerMissingDisplay(arguments, qEnvironmentVariable("QT_QPA_PLATFORM"),
                                qEnvironmentVariable("DISPLAY"),
                                qEnvironmentVariable("WAYLAND_DISPLAY"));
}

QString windowFaceFamily() {
    return QStringLiteral("MS Sans Serif");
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

} // namespace vantelo
