#include "tests/ui/walk_actions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>
#include <QtTest>

#include "tests/support/patience.h"
#include "ui/message_box.h"

namespace vantelo::walk {
namespace {

template <typename... Visitor>
struct Overloaded : Visitor... {
    using Visitor::operator()...;
};
template <typename... Visitor>
Overloaded(Visitor...) -> Overloaded<Visitor...>;

struct KeyStroke {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

const KeyStroke strokes[] = {
    {"Tab", Qt::Key_Tab, Qt::NoModifier},
    {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier},
    {"Enter", Qt::Key_Enter, Qt::KeypadModifier},
    {"Return", Qt::Key_Return, Qt::NoModifier},
    {"Esc", Qt::Key_Escape, Qt::NoModifier},
    {"Space", Qt::Key_Space, Qt::NoModifier},
    {"Left", Qt::Key_Left, Qt::NoModifier},
    {"Right", Qt::Key_Right, Qt::NoModifier},
    {"Up", Qt::Key_Up, Qt::NoModifier},
    {"Down", Qt::Key_Down, Qt::NoModifier},
    {"Home", Qt::Key_Home, Qt::NoModifier},
    {"End", Qt::Key_End, Qt::NoModifier},
    {"Backspace", Qt::Key_Backspace, Qt::NoModifier},
    {"Delete", Qt::Key_Delete, Qt::NoModifier},
    {"Ctrl+A", Qt::Key_A, Qt::ControlModifier},
    {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier},
    {"Ctrl+X", Qt::Key_X, Qt::ControlModifier},
    {"Ctrl+C", Qt::Key_C, Qt::ControlModifier},
    {"Ctrl+V", Qt::Key_V, Qt::ControlModifier},
};

const KeyStroke* stroke(const QString& name) {
    for (const KeyStroke& candidate : strokes) {
        if (name == QLatin1String(candidate.name)) {
            return &candidate;
        }
    }
    return nullptr;
}

QString quote(const QString& text) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\n':
            quoted += QLatin1String("\\n");
            break;
        case '\r':
            quoted += QLatin1String("\\r");
            break;
        case '\t':
            quoted += QLatin1String("\\t");
            break;
        case '"':
        case '\\':
            quoted += QLatin1Char('\\');
            quoted += c;
            break;
        default:
            quoted += c;
        }
    }
    return quoted + QLatin1Char('"');
}

std::optional<QString> unquote(const QString& quoted) {
    if (quoted.size() < 2 || !quoted.startsWith(QLatin1Char('"')) ||
        !quoted.endsWith(QLatin1Char('"'))) {
        return std::nullopt;
    }
    QString text;
    for (qsizetype i = 1; i + 1 < quoted.size(); ++i) {
        QChar c = quoted[i];
        if (c == QLatin1Char('\\')) {
            if (i + 2 >= quoted.size()) {
                return std::nullopt;
            }
            c = quoted[++i];
            if (c == QLatin1Char('n')) {
                c = QLatin1Char('\n');
            } else if (c == QLatin1Char('r')) {
                c = QLatin1Char('\r');
            } else if (c == QLatin1Char('t')) {
                c = QLatin1Char('\t');
            }
        }
        text += c;
    }
    return text;
}

// Key events go to the window that has the focus, as the window system sends them: a
// box open over the window takes them, and the window behind it gets none.
bool press(const KeyStroke& key) {
    QWindow* target = QGuiApplication::focusWindow();
    if (target == nullptr) {
        return false;
    }
    QTest::sendKeyEvent(QTest::Click, target, key.key,
                        QString(QChar::fromLatin1(QTest::keyToAscii(key.key))), key.modifiers);
    return true;
}

QWidget* clickTarget(const QString& name, QWidget* window, QMessageBox* box) {
    if (name == QLatin1String("OK")) {
        return box != nullptr ? box->button(QMessageBox::Ok) : nullptr;
    }
    if (name == QLatin1String("text")) {
        QTextEdit* view = box != nullptr ? boxTextView(box) : nullptr;
        return view != nullptr ? view->viewport() : nullptr;
    }
    if (window == nullptr) {
        return nullptr;
    }
    return name == window->objectName() ? window : window->findChild<QWidget*>(name);
}

bool click(const Click& action, QWidget* window, QMessageBox* box) {
    QWidget* target = clickTarget(action.target, window, box);
    if (target == nullptr || !target->isVisible()) {
        return false;
    }
    QWidget* top = target->window();
    QWindow* handle = top->windowHandle();
    if (handle == nullptr) {
        return false;
    }
    const QPoint at = target->mapTo(top, action.at);
    if (action.twice) {
        QTest::mouseDClick(handle, Qt::LeftButton, Qt::NoModifier, at);
    } else {
        QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, at);
    }
    return true;
}

// Typing goes on while the window it began in keeps the focus: a box that a character
// opens or closes takes the rest of the text away, as it takes the person's attention.
bool type(const QString& text) {
    QWindow* const target = QGuiApplication::focusWindow();
    if (target == nullptr) {
        return false;
    }
    for (const QChar c : text) {
        if (QGuiApplication::focusWindow() != target) {
            break;
        }
        const Qt::Key key = c.unicode() < 0x80 ? QTest::asciiToKey(static_cast<char>(c.unicode()))
                                               : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, target, key, QString(c), Qt::NoModifier);
    }
    return true;
}

// Another program's window takes the activation and goes away again; the walk gives the
// activation back, as a window manager would.
bool turnAway() {
    QWidget other;
    other.setWindowTitle(QStringLiteral("another program"));
    other.resize(120, 80);
    other.show();
    other.activateWindow();
    const bool away = QTest::qWaitFor([&other] { return QApplication::activeWindow() == &other; },
                                      test_support::patience_ms);
    other.close();
    return away;
}

} // namespace

QString describe(const Action& action) {
    return std::visit(
        Overloaded{
            [](const Click& a) {
                return QStringLiteral("%1 %2 %3,%4")
                    .arg(a.twice ? QStringLiteral("double-click") : QStringLiteral("click"),
                         a.target)
                    .arg(a.at.x())
                    .arg(a.at.y());
            },
            [](const Key& a) { return QStringLiteral("key ") + a.name; },
            [](const Type& a) { return QStringLiteral("type ") + quote(a.text); },
            [](const Fill& a) { return QStringLiteral("fill %1 %2").arg(a.field, quote(a.text)); },
            [](const Paste& a) { return QStringLiteral("paste ") + quote(a.text); },
            [](const Close& a) {
                return a.box ? QStringLiteral("close box") : QStringLiteral("close window");
            },
            [](const Away&) { return QStringLiteral("away"); },
        },
        action);
}

std::optional<Action> parse(const QString& line) {
    const QString trimmed = line.trimmed();
    const QString verb = trimmed.section(QLatin1Char(' '), 0, 0);
    const QString rest = trimmed.section(QLatin1Char(' '), 1);
    if (verb == QLatin1String("click") || verb == QLatin1String("double-click")) {
        static const QRegularExpression form(QStringLiteral("^(\\S+) (\\d+),(\\d+)$"));
        const QRegularExpressionMatch match = form.match(rest);
        if (!match.hasMatch()) {
            return std::nullopt;
        }
        return Click{match.captured(1),
                     QPoint(match.captured(2).toInt(), match.captured(3).toInt()),
                     verb == QLatin1String("double-click")};
    }
    if (verb == QLatin1String("key")) {
        if (stroke(rest) == nullptr) {
            return std::nullopt;
        }
        return Key{rest};
    }
    if (verb == QLatin1String("fill")) {
        const QString field = rest.section(QLatin1Char(' '), 0, 0);
        const std::optional<QString> text = unquote(rest.section(QLatin1Char(' '), 1));
        if (field.isEmpty() || !text) {
            return std::nullopt;
        }
        return Fill{field, *text};
    }
    if (verb == QLatin1String("type") || verb == QLatin1String("paste")) {
        const std::optional<QString> text = unquote(rest);
        if (!text) {
            return std::nullopt;
        }
        return verb == QLatin1String("type") ? Action(Type{*text}) : Action(Paste{*text});
    }
    if (trimmed == QLatin1String("close window") || trimmed == QLatin1String("close box")) {
        return Close{trimmed == QLatin1String("close box")};
    }
    if (trimmed == QLatin1String("away")) {
        return Away{};
    }
    return std::nullopt;
}

bool perform(const Action& action, QWidget* window, QMessageBox* box) {
    return std::visit(Overloaded{
                          [&](const Click& a) { return click(a, window, box); },
                          [](const Key& a) {
                              const KeyStroke* key = stroke(a.name);
                              return key != nullptr && press(*key);
                          },
                          [](const Type& a) { return type(a.text); },
                          [&](const Fill& a) {
                              QWidget* field = clickTarget(a.field, window, box);
                              return field != nullptr &&
                                     click(Click{a.field, field->rect().center()}, window, box) &&
                                     press(*stroke(QStringLiteral("Ctrl+A"))) && type(a.text);
                          },
                          [](const Paste& a) {
                              QGuiApplication::clipboard()->setText(a.text);
                              return press(*stroke(QStringLiteral("Ctrl+V")));
                          },
                          [&](const Close& a) {
                              QWidget* top = a.box ? static_cast<QWidget*>(box) : window;
                              if (top == nullptr || top->windowHandle() == nullptr) {
                                  return false;
                              }
                              top->windowHandle()->close();
                              return true;
                          },
                          [](const Away&) { return turnAway(); },
                      },
                      action);
}

} // namespace vantelo::walk
