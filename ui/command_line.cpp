#include "ui/command_line.h"
#include "ui/platform.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>

namespace vantelo {

namespace {

using namespace Qt::StringLiterals;

// Qt's own options, as the application object and the X11 platform read them, with one
// dash or two: those that take the next argument as their value, those that stand alone,
// and those that also take their value after "=".
constexpr QLatin1StringView qtOptionsWithValue[] = {
    "platform"_L1,
    "platformpluginpath"_L1,
    "platformtheme"_L1,
    "plugin"_L1,
    "qwindowgeometry"_L1,
    "qwindowicon"_L1,
    "qwindowtitle"_L1,
    "session"_L1,
    "style"_L1,
    "stylesheet"_L1,
    "qmljsdebugger"_L1,
    // X11 only
    "display"_L1,
    "name"_L1,
    "visual"_L1,
    "geometry"_L1,
    "icon"_L1,
    "title"_L1,
};
constexpr QLatin1StringView qtSwitches[] = {
    "reverse"_L1,
    "testability"_L1,
    "widgetcount"_L1,
    // X11 only
    "nograb"_L1,
    "dograb"_L1,
};
constexpr QLatin1StringView qtOptionsWithJoinedValue[] = {
    "style="_L1,
    "stylesheet="_L1,
    "qmljsdebugger="_L1,
};

template <size_t N>
bool isOneOf(QStringView name, const QLatin1StringView (&names)[N]) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

template <size_t N>
bool startsWithOneOf(QStringView name, const QLatin1StringView (&prefixes)[N]) {
    return std::any_of(std::begin(prefixes), std::end(prefixes),
                       [name](QLatin1StringView prefix) { return name.startsWith(prefix); });
}

// An option as typed, without its dashes.
QStringView withoutDashes(const QString& argument) {
    return QStringView(argument).mid(argument.startsWith("--"_L1) ? 2 : 1);
}

// An option's name as typed, without its dashes and any "=value".
QStringView optionName(const QString& argument) {
    const QStringView name = withoutDashes(argument);
    return name.left(name.indexOf(u'='));
}

// The arguments with Qt's options and their values taken out.
QStringList withoutQtOptions(const QStringList& arguments) {
    QStringList ownArguments;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (i == 0 || !argument.startsWith(u'-')) {
            ownArguments << argument;
            continue;
        }
        const QStringView name = withoutDashes(argument);
        if (isOneOf(name, qtOptionsWithValue)) {
            ++i; // its value, where one follows
        } else if (!isOneOf(name, qtSwitches) && !startsWithOneOf(name, qtOptionsWithJoinedValue)) {
            ownArguments << argument;
        }
    }
    return ownArguments;
}

QString usage(const QList<QCommandLineOption>& options) {
    const QString program = QCoreApplication::applicationName();
    QString text =
        u"Uso: %1 [opções]\n"
        u"\n"
        u"Calculadora de financiamento com prestações fixas. Dados três dos quatro\n"
        u"valores (financiamento, taxa de juros mensal, número de meses e prestação),\n"
        u"calcula o quarto, o total pago, os juros e a taxa anual equivalente, e mostra\n"
        u"as prestações e o total para prazos de 1 a 20 meses.\n"
        u"\n"
        u"Opções:\n"_s.arg(program);
    QStringList names;
    for (const QCommandLineOption& option : options) {
        QStringList dashed;
        for (const QString& name : option.names()) {
            dashed << (name.size() == 1 ? u"-"_s : u"--"_s) + name;
        }
        names << dashed.join(u", "_s);
    }
    qsizetype width = 0;
    for (const QString& name : names) {
        width = std::max(width, name.size());
    }
    for (qsizetype i = 0; i < options.size(); ++i) {
        // A description of more than one line goes on under its first.
        QString description = options[i].description();
        description.replace(u'\n', u'\n' + QString(width + 4, u' '));
        text += u"  "_s + names[i].leftJustified(width + 2) + description + u'\n';
    }
    text += u"\n"
            u"Aceita também as opções do próprio Qt, como -platform NOME, -style ESTILO e\n"
            u"-reverse.\n"_s;
    return text;
}

QCommandLineOption contractOption() {
    return QCommandLineOption(u"cet"_s,
                              u"Abre em vez da calculadora a janela Conferir um contrato: o plano\n"
                              u"de pagamento e o CET, com tarifas, seguro e IOF."_s);
}

CommandLineAnswer refusal(const QString& problem) {
    return {2,
            {},
            u"%1: %2\nUse \"%1 --help\" para ver as opções.\n"_s.arg(
                QCoreApplication::applicationName(), problem)};
}

// The argument that the parser refused, as typed.
QString refusedArgument(const QStringList& arguments, const QCommandLineParser& parser) {
    const QStringList unknown = parser.unknownOptionNames();
    for (const QString& argument : arguments.mid(1)) {
        if (argument.startsWith(u'-') &&
            (unknown.isEmpty() ? argument.contains(u'=')
                               : unknown.contains(optionName(argument)))) {
            return argument;
        }
    }
    return unknown.value(0);
}

} // namespace

std::optional<CommandLineAnswer> answerCommandLine(const QStringList& arguments) {
    const QStringList ours = withoutQtOptions(arguments);
    QCommandLineParser parser;
    // -help and -version as well, like Qt's own single-dash options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({u"h"_s, u"help"_s}, u"Mostra esta ajuda e sai."_s);
    const QCommandLineOption version({u"v"_s, u"version"_s},
                                     u"Mostra o nome e a versão do programa e sai."_s);
    const QCommandLineOption cet = contractOption();
    parser.addOptions({help, version, cet});

    if (!parser.parse(ours)) {
        const QString argument = refusedArgument(ours, parser);
        if (!parser.unknownOptionNames().isEmpty()) {
            return refusal(u"opção desconhecida: %1"_s.arg(argument));
        }
        return refusal(u"a opção não leva valor: %1"_s.arg(argument));
    }
    if (!parser.positionalArguments().isEmpty()) {
        return refusal(u"argumento inesperado: %1"_s.arg(parser.positionalArguments().first()));
    }
    if (parser.isSet(help)) {
        return CommandLineAnswer{0, usage({help, version, cet}), {}};
    }
    if (parser.isSet(version)) {
        return CommandLineAnswer{0,
                                 QCoreApplication::applicationName() + u' ' +
                                     QCoreApplication::applicationVersion() + u'\n' +
                                     licenceNotice(),
                                 {}};
    }
    return std::nullopt;
}

bool contractWindowRequested(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption cet = contractOption();
    parser.addOption(cet);
    // Every other option was answered by answerCommandLine; only --cet matters here.
    parser.parse(withoutQtOptions(arguments));
    return parser.isSet(cet);
}

int deliver(const CommandLineAnswer& answer) {
    const bool written = answer.output.isEmpty() || writeText(stdout, answer.output);
    if (!answer.error.isEmpty()) {
        writeText(stderr, answer.error);
    }
    // Output that could not be written (a closed pipe, a full disk) is a failure too.
    if (!written || std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        return answer.exitCode != 0 ? answer.exitCode : 1;
    }
    return answer.exitCode;
}

} // namespace vantelo
