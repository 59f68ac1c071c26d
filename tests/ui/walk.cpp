#include "tests/ui/walk.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTextEdit>
#include <QtTest>
#include <span>

#include "tests/support/conventions.h"
#include "tests/support/patience.h"
#include "tests/ui/walk_checks.h"
#include "ui/host.h"
#include "ui/main_window.h"
#include "ui/message_box.h"

namespace vantelo::walk {
namespace {

using enum Control;

// What a person types or pastes: amounts, rates and months, written here with en_US
// separators and typed in the window's convention or, now and then, the other one; and the
// odd texts of a careless hand.
const char* const ordinaryTexts[] = {
    "10000", "10,000.00", "528.71", "25000", "1234567.891", "1,234,567.89", "2",  "2.00",
    "0.5",   ".5",        "1.5",    "1500",  "0",           "24",           "12", "36",
    "360",   "12.5",      "1",      "100",
};
// The digits of other scripts: Arabic-Indic, Persian and full-width ones, which the
// installed fonts draw, and Devanagari ones, which no installed font shapes (Qt's warnings
// about them are the program's to keep off the console).
// clang-format off
const char* const oddTexts[] = {
    "-10000", "-2", "1e308", "-1e308", "1E3", "1e-320", "4.9e-324", "1e400",
    "1.7976931348623157e308", ".", ",", "-", "+", " ", "inf", "-inf", "NaN", "Infinity",
    "\u0661\u0662\u0663\u0664", "\u06f2\u06f4", "\uff11\uff10\uff10\uff10", "\u0967\u0968",
    "10 000", "10\u00a0000", "10\u202f000", "2 %", "dez mil", "0x10", "1,2,3", "1.2.3",
    "1e", "e5", "3/5/26", "24 meses", " 24 ", "0.005", "0,005", "99999999999999999999.995",
    "-0",
};
// clang-format on
// Copied from elsewhere with its line breaks or tabs.
const char* const pastedTexts[] = {
    "10\n000", "528.71\r\n", "24\n", "\n", "2\t5", "1e308\n1e308", "10000\r2",
};

QStringList fromUtf8(std::span<const char* const> texts) {
    QStringList list;
    for (const char* text : texts) {
        list << QString::fromUtf8(text);
    }
    return list;
}

const QStringList& oddTypedTexts() {
    static const QStringList texts =
        fromUtf8(oddTexts) + QStringList{QString(400, u'9'), u'1' + QString(299, u'0')};
    return texts;
}

const QStringList& pastableTexts() {
    static const QStringList texts = oddTypedTexts() + fromUtf8(pastedTexts);
    return texts;
}

// The data fields, where texts are filled in.
constexpr Control dataFields[] = {Financiamento, Juros, Meses, Prestação};

struct Target {
    Control control;
    quint32 weight;
};

// The fields and the command buttons most, the frames, labels and the window's own
// background now and then.
// clang-format off
const Target targets[] = {
    {Option1, 4}, {Option2, 4}, {Option3, 4}, {Option4, 4}, {Entrada, 2},
    {Financiamento, 5}, {Juros, 5}, {Meses, 5}, {Prestação, 5}, {Resultados, 2},
    {Calcular, 8}, {Tabela, 5}, {Limpar, 3}, {Ajuda, 1}, {Sair, 1},
    {Frame1, 1}, {Frame2, 1}, {Frame3, 1}, {Frame4, 1},
    {Label1, 1}, {Label2, 1}, {Label3, 1}, {Label4, 1}, {Vantelo, 1},
};
// clang-format on

struct WeightedKey {
    const char* name;
    quint32 weight;
};

const WeightedKey windowKeys[] = {
    {"Tab", 4},    {"Shift+Tab", 3}, {"Enter", 2},     {"Return", 2}, {"Esc", 2},
    {"Space", 4},  {"Left", 1},      {"Right", 1},     {"Up", 1},     {"Down", 1},
    {"Home", 1},   {"End", 1},       {"Backspace", 1}, {"Delete", 1}, {"Ctrl+A", 2},
    {"Ctrl+Z", 2}, {"Ctrl+X", 1},    {"Ctrl+C", 2},    {"Ctrl+V", 2},
};

// The keys that close a box, and two that do not.
const WeightedKey boxKeys[] = {
    {"Enter", 3}, {"Return", 3}, {"Esc", 3}, {"Space", 2}, {"Tab", 1}, {"Ctrl+C", 2},
};

template <typename Entry>
const Entry& weighted(std::span<const Entry> entries, quint32 roll) {
    quint32 total = 0;
    for (const Entry& entry : entries) {
        total += entry.weight;
    }
    roll %= total;
    for (const Entry& entry : entries) {
        if (roll < entry.weight) {
            return entry;
        }
        roll -= entry.weight;
    }
    return entries.back();
}

QString name(Control control) {
    const std::string_view n = control_name(control);
    return QString::fromUtf8(n.data(), static_cast<qsizetype>(n.size()));
}

// A window manager activates a window as it opens and gives the activation back when a
// box closes; the offscreen platform and a bare X server leave that to the program.
bool activate(QWidget* window) {
    if (QApplication::activeWindow() == window) {
        return true;
    }
    window->activateWindow();
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; },
                           test_support::patience_ms);
}

// Everything of the window that a person's action can change.
QString stateOf(const MainWindow& window) {
    QStringList state;
    for (const Control field : {Financiamento, Juros, Meses, Prestação, Resultados}) {
        state << name(field) + QStringLiteral("=\"") +
                     qobject_cast<QLineEdit*>(window.control(field))->text() + u'"';
    }
    QString mode = QStringLiteral("none");
    for (const Control option : {Option1, Option2, Option3, Option4}) {
        if (window.is_checked(option)) {
            mode = name(option);
        }
    }
    const QWidget* focus = window.focusWidget();
    state << QStringLiteral("Entrada=%1").arg(window.entrada()) << QStringLiteral("mode=") + mode
          << QStringLiteral("Tabela=%1").arg(window.control(Tabela)->isEnabled() ? "on" : "off")
          << QStringLiteral("focus=") + (focus != nullptr ? focus->objectName() : QString())
          << QStringLiteral("shown=%1").arg(window.isVisible());
    return state.join(u' ');
}

// A box left open by this many actions will not close.
constexpr int stubbornBox = 200;

} // namespace

struct Walk::Choice {
    quint32 weight;
    Action (Walk::*make)(QMessageBox* box);
};

const Walk::Choice Walk::windowChoices[] = {
    {68, &Walk::randomClick}, {60, &Walk::randomKey},   {16, &Walk::randomType},
    {100, &Walk::randomFill}, {12, &Walk::randomPaste}, {1, &Walk::closeWindow},
    {2, &Walk::turnAway},
};

// While a box is open the person mostly deals with it, and now and then clicks or types
// at the window behind it. (The window's close box is not tried then: the walk closes the
// window as a program does, which no box blocks.)
const Walk::Choice Walk::boxChoices[] = {
    {12, &Walk::randomBoxKey}, {6, &Walk::clickOk},     {2, &Walk::clickBoxText},
    {1, &Walk::closeBox},      {6, &Walk::randomClick}, {2, &Walk::randomType},
    {3, &Walk::randomKey},
};

Walk::Walk(Separators separators, quint32 seed, int count)
    : separators_(std::move(separators)), seed_(seed), random_(seed), count_(count) {}

Walk::Walk(Separators separators, std::vector<Action> script)
    : separators_(std::move(separators)), script_(std::move(script)) {}

Walk::~Walk() {
    end();
}

Outcome Walk::run() {
    QObject::connect(&pump_, &QTimer::timeout, &pump_, [this] { pump(); });
    pump_.start(0);
    start();
    while (!outcome_.failure && step()) {
    }
    end();
    return outcome_;
}

void Walk::start() {
    if (observer_ != nullptr) {
        outcome_.calculations += observer_->calculations();
    }
    observer_.reset();
    window_.reset();
    startedAt_ = log_.size();
    clipboardAtStart_ = QGuiApplication::clipboard()->text();
    window_ = std::make_unique<WatchedWindow>(
        separators_, [this] { return readClock(); },
        [this](QWidget* parent, const QString& text, const QString& title, BoxKind kind) {
            present(parent, text, title, kind);
        });
    observer_ = std::make_unique<Observer>(*window_, separators_);
    ++outcome_.starts;
    if (const std::optional<QString> broken = observer_->checkStart(clock_)) {
        fail(*broken);
        return;
    }
    window_->show();
    if (!activate(window_.get())) {
        fail(QStringLiteral("a new window did not take the activation"));
    }
}

void Walk::end() {
    pump_.stop();
    if (observer_ != nullptr) {
        outcome_.calculations += observer_->calculations();
    }
    observer_.reset();
    window_.reset();
}

// One action with no box open, and the checks after it.
bool Walk::step() {
    const std::optional<Action> action = next(nullptr);
    if (!action) {
        return false;
    }
    act(*action, nullptr);
    if (outcome_.failure) {
        return false;
    }
    if (!window_->isVisible()) {
        // The program ended: what it did last is checked, then it starts again.
        if (const std::optional<QString> broken = observer_->check(false)) {
            fail(*broken);
            return false;
        }
        start();
        return !outcome_.failure;
    }
    const bool active = activate(window_.get());
    if (const std::optional<QString> broken = observer_->check(active)) {
        fail(*broken);
    }
    return !outcome_.failure;
}

// Runs inside every event loop, the modal loop of a box included: the walk's actions
// while a box is open are taken here.
void Walk::pump() {
    if (pumping_ || boxDepth_ == 0) {
        return;
    }
    QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) {
        return;
    }
    pumping_ = true;
    stepInBox(box);
    if (box != nullptr && box->isVisible() && outcome_.failure) {
        box->reject();
    }
    pumping_ = false;
}

void Walk::stepInBox(QMessageBox* box) {
    if (outcome_.failure) {
        return;
    }
    if (!activate(box)) {
        fail(QStringLiteral("a box did not take the activation"));
        return;
    }
    act(*next(box), box);
    // Nothing of the window runs while a box is open, from its opening on.
    const QString now = stateOf(*window_);
    if (now != stateUnderBox_) {
        fail(QStringLiteral("nothing in the window changes while a box is open; it changed from\n  "
                            "%1\nto\n  %2")
                 .arg(stateUnderBox_, now));
    }
    actionsInBox_ = box->isVisible() ? actionsInBox_ + 1 : 0;
    if (actionsInBox_ > stubbornBox) {
        fail(QStringLiteral("a box stayed open through %1 actions").arg(stubbornBox));
    }
}

std::optional<Action> Walk::next(QMessageBox* box) {
    const bool more = script_ ? nextInScript_ < script_->size() : outcome_.actions < count_;
    if (!more) {
        // Out of actions with a box open: it is closed, so the walk can end.
        return box != nullptr ? std::optional<Action>(Key{QStringLiteral("Enter")}) : std::nullopt;
    }
    if (script_) {
        return (*script_)[nextInScript_++];
    }
    // Tabela, offered after a calculation, draws the eye: clicked, or pressed by Space.
    if (box == nullptr && window_->control(Tabela)->isEnabled() && pick(3) == 0) {
        if (pick(2) == 0) {
            return Key{QStringLiteral("Space")};
        }
        return Click{name(Tabela), pointIn(window_->control(Tabela))};
    }
    const std::span<const Choice> choices = box != nullptr ? std::span<const Choice>(boxChoices)
                                                           : std::span<const Choice>(windowChoices);
    return (this->*weighted(choices, pick(1u << 30)).make)(box);
}

void Walk::act(const Action& action, QMessageBox* box) {
    log_ << describe(action);
    ++outcome_.actions;
    if (!perform(action, window_.get(), box)) {
        fail(QStringLiteral("the action found nothing to act on"));
        return;
    }
    // A warning from Qt is noise on the console, and Qt Test counts it as a failure.
    if (QTest::currentTestFailed()) {
        fail(QStringLiteral("Qt printed a warning, shown above"));
    }
}

void Walk::fail(const QString& message) {
    if (outcome_.failure) {
        return;
    }
    QString report = message + u'\n';
    if (script_) {
        report += QStringLiteral("after action %1 of the script.").arg(outcome_.actions);
    } else {
        report += QStringLiteral("after action %1 of the walk from seed %2; the row {seed %2, "
                                 "count %1} replays it.")
                      .arg(outcome_.actions)
                      .arg(seed_);
    }
    report += QStringLiteral("\nThe actions since the program last started, as a script:\n");
    if (!clipboardAtStart_.isEmpty()) {
        report += QStringLiteral("# the clipboard then held ") +
                  describe(Paste{clipboardAtStart_}).mid(6) + u'\n';
    }
    report += log_.mid(startedAt_).join(u'\n');
    outcome_.failure = report;
}

std::string Walk::readClock() {
    ++clockReadings_;
    const QDateTime moment(QDate(2026, 3, 5), QTime(14, 7));
    clock_ = dateText(QLocale::system(), moment.addSecs(clockReadings_));
    if (observer_ != nullptr) {
        observer_->clockRead(clock_);
    }
    return clock_.toStdString();
}

// The program's own boxes, watched: a box opened inside another is recorded and not shown,
// so the walk can go on to report it.
void Walk::present(QWidget* parent, const QString& text, const QString& title, BoxKind kind) {
    ++boxDepth_;
    if (observer_ != nullptr) {
        observer_->boxShown(text, title, boxDepth_ > 1);
    }
    if (boxDepth_ == 1) {
        ++outcome_.boxes;
        stateUnderBox_ = stateOf(*window_);
        // The offscreen platform warns once for every real box it shows.
        if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
            QTest::ignoreMessage(QtWarningMsg, "This plugin does not support propagateSizeHints()");
        }
        execMessageBox(parent, text, title, kind);
    }
    --boxDepth_;
}

quint32 Walk::pick(quint32 bound) {
    return static_cast<quint32>(random_() % bound);
}

QPoint Walk::pointIn(const QWidget* widget) {
    const int x = static_cast<int>(pick(static_cast<quint32>(std::max(1, widget->width()))));
    const int y = static_cast<int>(pick(static_cast<quint32>(std::max(1, widget->height()))));
    return {x, y};
}

Action Walk::randomClick(QMessageBox*) {
    const Control control = weighted(std::span<const Target>(targets), pick(1u << 30)).control;
    const QPoint at = pointIn(window_->control(control));
    // One click in eight is a double click.
    return Click{name(control), at, pick(8) == 0};
}

Action Walk::randomKey(QMessageBox*) {
    return Key{
        QLatin1String(weighted(std::span<const WeightedKey>(windowKeys), pick(1u << 30)).name)};
}

Action Walk::randomBoxKey(QMessageBox*) {
    return Key{QLatin1String(weighted(std::span<const WeightedKey>(boxKeys), pick(1u << 30)).name)};
}

// Of ten texts, seven are ordinary ones in the window's convention, one in the other
// convention and two are odd.
QString Walk::randomText() {
    const quint32 kind = pick(10);
    if (kind < 8) {
        const std::string text = ordinaryTexts[pick(std::size(ordinaryTexts))];
        const bool own = kind < 7;
        const bool swapped = (separators_ == pt_br_separators) == own;
        return QString::fromStdString(swapped ? test_support::swap_separators(text) : text);
    }
    const QStringList& texts = oddTypedTexts();
    return texts[pick(static_cast<quint32>(texts.size()))];
}

Action Walk::randomPaste(QMessageBox*) {
    if (pick(2) == 0) {
        return Paste{randomText()};
    }
    const QStringList& texts = pastableTexts();
    return Paste{texts[pick(static_cast<quint32>(texts.size()))]};
}

Action Walk::randomType(QMessageBox*) {
    return Type{randomText()};
}

Action Walk::randomFill(QMessageBox*) {
    const Control field = dataFields[pick(std::size(dataFields))];
    return Fill{name(field), randomText()};
}

Action Walk::clickOk(QMessageBox* box) {
    return Click{QStringLiteral("OK"), box->button(QMessageBox::Ok)->rect().center()};
}

Action Walk::clickBoxText(QMessageBox* box) {
    const QTextEdit* view = boxTextView(box);
    if (view == nullptr) {
        return clickOk(box);
    }
    return Click{QStringLiteral("text"), pointIn(view->viewport())};
}

Action Walk::closeWindow(QMessageBox*) {
    return Close{false};
}

Action Walk::closeBox(QMessageBox*) {
    return Close{true};
}

Action Walk::turnAway(QMessageBox*) {
    return Away{};
}

} // namespace vantelo::walk
