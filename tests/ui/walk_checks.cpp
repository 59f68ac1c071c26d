/*
 * Checks one program window against a fixed list of rules after each walk action. The Observer
 * hooks the window's line edits, its buttons and the application's focus signal, turning each
 * change into an Event appended to events_, while WatchedWindow's set_text override reports each
 * program write before it happens and raises `writing` so the textChanged it causes is not logged
 * a second time. check() runs the rules in table order, returns the first one broken and then
 * clears events_, so every rule judges only what happened since the previous check. texts_,
 * typedLast_, focused_, tabelaEarned_ and calculations_ carry over from check to check.
 */
#include "tests/ui/walk_checks.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <utility>

#include "calc/picture.h"
#include "procedures/modes.h"
#include "ui/main_window.h"

namespace vantelo::walk {
namespace {

using enum Control;

// The order here fixes each field's slot in the observer's per-field arrays, which hold one entry
// for each of these five controls.
constexpr Control textBoxes[] = {Financiamento, Juros, Meses, Prestação, Resultados};
constexpr Control buttons[] = {Calcular, Tabela, Limpar, Ajuda, Sair};

// The control's index in textBoxes; for a control not listed, find returns the end, so Calcular,
// for one, gives 5, one past the last slot, which callers must test (as isTextBox does) before
// indexing.
std::size_t slot(Control textBox) {
    return static_cast<std::size_t>(std::find(std::begin(textBoxes), std::end(textBoxes), textBox) -
                                    std::begin(textBoxes));
}

bool isTextBox(Control control) {
    return slot(control) < std::size(textBoxes);
}

// The view's length is passed explicitly because a string_view need not end in a null character.
QString name(Control control) {
    const std::string_view n = control_name(control);
    return QString::fromUtf8(n.data(), static_cast<qsizetype>(n.size()));
}

// The picture each data field is written by when it loses the focus; none: leaving the
// field runs nothing.
const std::pair<Control, const Picture*> leavingPictures[] = {
    {Financiamento, &pictures::amount},
    {Juros, &pictures::rate},
    {Meses, nullptr},
    {Prestação, &pictures::amount},
};

// How the program writes a data field: by its picture when the field loses the focus, and
// by the result's picture when Calcular solves for it in its mode.
struct FieldPictures {
    const Picture* leaving; // none: leaving the field runs nothing
    // The mode whose Calcular solves for this field; its result picture is how that answer is
    // written.
    const Mode* solvedIn;
};

// Nothing for a control missing from leavingPictures, and also nothing for a listed field that no
// mode solves for, so such a field has no accepted written form.
std::optional<FieldPictures> picturesOf(Control field) {
    for (const auto& [leavingField, leaving] : leavingPictures) {
        if (leavingField == field) {
            for (const Mode& mode : modes) {
                if (mode.solved == field) {
                    return FieldPictures{leaving, &mode};
                }
            }
        }
    }
    return std::nullopt;
}

// A picture's form of a finite number: a text that reads as a number which the picture
// writes back as the same text.
bool isForm(const QString& text, const Picture& picture, const Separators& separators) {
    // The text must survive a round trip exactly: one that reads as a finite number but that the
    // picture would write differently, even for the same value, is not a form.
    const std::string utf8 = text.toStdString();
    const ParseResult number = parse_number(utf8, separators);
    return number.status == ParseStatus::Ok && std::isfinite(number.value) &&
           picture.format(number.value, separators) == utf8;
}

// The percent picture's form, "#,###.00%": its figure is the value's decimal digits moved
// two places, which no double need read back as exactly, so the form is judged by its
// shape: digit groups, the decimal separator and two decimals.
bool isPercentForm(const QString& text, const Separators& separators) {
    // The separators are escaped because they may be characters the pattern syntax treats
    // specially, such as a period.
    const QString group = QRegularExpression::escape(QString::fromStdString(separators.group));
    const QString decimal = QRegularExpression::escape(QString::fromStdString(separators.decimal));
    // With "," as the group and "." as the decimal separator, "1,234.50%", "-12.00%" and ".50%"
    // match, while "0.50%" (a leading zero) and "1234.50%" (no grouping) do not.
    const QRegularExpression shape(
        QStringLiteral("^-?([1-9][0-9]{0,2}(%1[0-9]{3})*)?%2[0-9]{2}%$").arg(group, decimal));
    return shape.match(text).hasMatch();
}

bool isSummary(const QString& text, const Separators& separators) {
    // Compiled once; the first two captured figures must be amount forms, and the third, taken
    // with its percent sign, the percent shape.
    static const QRegularExpression form(
        QStringLiteral("^Total=(.+)\\*\\*\\*\\*Juros=(.+)\\*\\*\\*\\*Taxa Anual=(.+%)$"));
    const QRegularExpressionMatch match = form.match(text);
    return match.hasMatch() && isForm(match.captured(1), pictures::amount, separators) &&
           isForm(match.captured(2), pictures::amount, separators) &&
           isPercentForm(match.captured(3), separators);
}

bool showsInfOrNan(const QString& text) {
    // Word boundaries keep "nano" or "infinite" from matching, while "-inf", "NaN" or the infinity
    // sign anywhere in the text do.
    static const QRegularExpression word(QStringLiteral("\\b(inf|infinity|nan)\\b|\u221e"),
                                         QRegularExpression::CaseInsensitiveOption);
    return word.match(text).hasMatch();
}

// Null when the event holds another alternative, so each rule can scan the mixed event list for
// one kind.
template <typename Kind>
const Kind* as(const Event& event) {
    return std::get_if<Kind>(&event);
}

} // namespace

// Order matters: check() stops at the first broken rule, so later rules do not run for those
// events, and tabelaOutsideCalculation's updates to tabelaEarned_ and calculations_ happen only
// when every rule before it holds.
const Observer::Rule Observer::rules[] = {
    {"no field holds inf or nan unless the person typed it", &Observer::infOrNanNotTyped},
    {"the program writes into a field only a picture's form of a finite number, the date "
     "text or nothing",
     &Observer::writtenTextNoForm},
    {"a field is written only by a procedure that writes it", &Observer::writtenByNoProcedure},
    {"a field left is rewritten by its picture", &Observer::fieldLeftUnformatted},
    {"Tabela is enabled only from a completed calculation until the focus leaves it",
     &Observer::tabelaOutsideCalculation},
    {"at most one box is open", &Observer::boxInBox},
    {"a box comes from Calcular, Tabela or Ajuda and shows no inf or nan",
     &Observer::boxOutOfPlace},
    {"the person cannot change Resultados", &Observer::resultadosEdited},
    {"the focus stays on a control of the window", &Observer::focusLost},
};

// With no observer attached (Form_Load, or after the observer is gone) the write passes straight
// through. Otherwise it is reported while texts_ still holds the old text, and a write of the same
// text is reported too, even though Qt then emits no textChanged.
void WatchedWindow::set_text(Control text_box, std::string_view text) {
    if (observer_ == nullptr) {
        MainWindow::set_text(text_box, text);
        return;
    }
    observer_->written(text_box,
                       QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    // The change the write makes is this write's, and no other.
    const QScopedValueRollback<bool> writing(observer_->writing, true);
    MainWindow::set_text(text_box, text);
}

// Seeding texts_ from the built window makes Form_Load's writes the baseline. Every connection
// uses connections_ as its context, so all of them are dropped when the observer is destroyed.
Observer::Observer(WatchedWindow& window, Separators separators)
    : window_(window), separators_(std::move(separators)) {
    window_.watch(this);
    for (const Control field : textBoxes) {
        auto* box = qobject_cast<QLineEdit*>(window.control(field));
        texts_[slot(field)] = box->text();
        // Qt reports an edit just before the change it makes.
        QObject::connect(box, &QLineEdit::textEdited, &connections_,
                         [this, field] { editing_[slot(field)] = true; });
        // textEdited sets the field's flag just before this handler runs, which is how changed()
        // tells the person's change from others.
        QObject::connect(box, &QLineEdit::textChanged, &connections_,
                         [this, field](const QString& text) { changed(field, text); });
    }
    // released precedes clicked, and the click procedure runs between them, so the events logged
    // between a ClickStarted and its ClickEnded belong to that run.
    for (const Control button : buttons) {
        auto* widget = qobject_cast<QPushButton*>(window.control(button));
        QObject::connect(widget, &QAbstractButton::released, &connections_,
                         [this, button] { events_.emplace_back(ClickStarted{button}); });
        // Tabela's state is sampled after the click procedure has finished, which is what
        // tabelaOutsideCalculation judges a completed calculation by.
        QObject::connect(widget, &QAbstractButton::clicked, &connections_, [this, button] {
            QWidget* tabela = window_.control(Tabela);
            events_.emplace_back(
                ClickEnded{button, tabela->isEnabled(), window_.focusWidget() == tabela});
        });
    }
    // Connected to the application, so every focus change arrives here, including those into boxes
    // and other windows, which focusChanged filters out.
    QObject::connect(qApp, &QApplication::focusChanged, &connections_,
                     [this](QWidget* old, QWidget* now) { focusChanged(old, now); });
}

// Detaching stops later set_text calls from reaching a destroyed observer.
Observer::~Observer() {
    window_.watch(nullptr);
}

// A write that changes the text makes it the program's, so inf or nan in it no longer counts as
// typed; texts_ is left for the following textChanged to update.
void Observer::written(Control field, const QString& text) {
    if (!isTextBox(field)) {
        return;
    }
    const QString& before = texts_[slot(field)];
    if (text != before) {
        typedLast_[slot(field)] = false;
    }
    events_.emplace_back(Write{field, before, text, checkedMode(), true});
}

void Observer::clockRead(const QString& text) {
    events_.emplace_back(ClockRead{text});
}

void Observer::boxShown(const QString& text, const QString& title, bool nested) {
    events_.emplace_back(BoxShown{text, title, nested});
}

// Resultados is read live, but the other fields come from texts_ as captured at construction, so
// this only means something before anything has changed them.
std::optional<QString> Observer::checkStart(const QString& dateText) const {
    const QString resultados = qobject_cast<QLineEdit*>(window_.control(Resultados))->text();
    if (resultados != dateText) {
        return QStringLiteral("a new window shows \"%1\" in Resultados, not the date text \"%2\"")
            .arg(resultados, dateText);
    }
    for (const Control field : {Financiamento, Juros, Meses, Prestação}) {
        if (!texts_[slot(field)].isEmpty()) {
            return QStringLiteral("a new window holds \"%1\" in %2")
                .arg(texts_[slot(field)], name(field));
        }
    }
    if (checkedMode() != Vantelo || window_.entrada() != 0 ||
        window_.control(Tabela)->isEnabled()) {
        return QStringLiteral("a new window starts with a mode checked, Entrada checked or "
                              "Tabela enabled");
    }
    return std::nullopt;
}

// active_ is stored first because tabelaOutsideCalculation and focusLost read it; events_ is
// cleared whether or not a rule broke.
std::optional<QString> Observer::check(bool active) {
    active_ = active;
    std::optional<QString> broken;
    for (const Rule& rule : rules) {
        if (const std::optional<QString> detail = (this->*rule.broken)()) {
            broken = QStringLiteral("%1; broken: %2").arg(QLatin1String(rule.says), *detail);
            break;
        }
    }
    events_.clear();
    return broken;
}

// exchange both reads and resets the flag, so one edit marks exactly one change. An untyped change
// inside a write adds nothing, since written() already logged it; any other untyped change is
// logged with byOperation false, which writtenByNoProcedure rejects. texts_ is always updated so
// the next event's before text is right.
void Observer::changed(Control field, const QString& text) {
    const std::size_t i = slot(field);
    const bool typed = std::exchange(editing_[i], false);
    if (typed) {
        events_.emplace_back(Edit{field, text});
        typedLast_[i] = true;
    } else if (!writing) {
        events_.emplace_back(Write{field, texts_[i], text, checkedMode(), false});
        typedLast_[i] = false;
    }
    texts_[i] = text;
}

// A loss of focus as the window counts one: the focus reaching another of its controls.
// A focus-loss procedure that moves the focus on is reported here before the move that
// ran it, as Qt calls the window's handler first.
void Observer::focusChanged(QWidget* old, QWidget* now) {
    // isAncestorOf holds only within one window, so focus reaching a box or another program is
    // ignored.
    if (now == nullptr || !window_.isAncestorOf(now)) {
        return;
    }
    // When the focus comes from outside the window, such as a box just closed, the control it left
    // is the one remembered in focused_ from the last move inside the window.
    QWidget* const left = old != nullptr && window_.isAncestorOf(old) ? old : focused_;
    QWidget* const current = QApplication::focusWidget();
    // The focus may already have moved past `now` by the time this runs, so the widget actually
    // holding it is what gets remembered.
    focused_ = current != nullptr && window_.isAncestorOf(current) ? current : now;
    // The first focus seen in the window, or a return to the control just left, is not a move.
    if (left == nullptr || left == now) {
        return;
    }
    // A widget that is not a named control counts as the window itself; the left field's text is
    // read now, after its focus-loss procedure has run.
    const Control from = controlOf(left).value_or(Vantelo);
    const QString fromText = isTextBox(from) ? qobject_cast<QLineEdit*>(left)->text() : QString();
    events_.emplace_back(FocusMoved{from, controlOf(now).value_or(Vantelo), fromText,
                                    window_.control(Tabela)->isEnabled()});
}

// Scans the controls from index 1 up to control_count; a widget that is none of them gives
// nothing.
std::optional<Control> Observer::controlOf(const QWidget* widget) const {
    for (std::size_t i = 1; i < control_count; ++i) {
        const auto control = static_cast<Control>(i);
        if (window_.control(control) == widget) {
            return control;
        }
    }
    return std::nullopt;
}

Control Observer::checkedMode() const {
    for (const Mode& mode : modes) {
        if (window_.is_checked(mode.option)) {
            return mode.option;
        }
    }
    return Vantelo;
}

// Scans back from i: meeting the button's ClickEnded first means i follows a finished run; meeting
// its ClickStarted means i is inside a run only if a ClickEnded follows i. With Started Calcular,
// Write, Ended Calcular, inRun(1, Calcular) finds the start at 0 and the end at 2, so true.
bool Observer::inRun(std::size_t i, Control button) const {
    for (std::size_t start = i; start-- > 0;) {
        if (const auto* ended = as<ClickEnded>(events_[start]); ended && ended->button == button) {
            return false;
        }
        if (const auto* started = as<ClickStarted>(events_[start]);
            started && started->button == button) {
            for (std::size_t end = i + 1; end < events_.size(); ++end) {
                if (const auto* e = as<ClickEnded>(events_[end]); e && e->button == button) {
                    return true;
                }
            }
            return false;
        }
    }
    return false;
}

// Only events after i are searched; null when no move follows.
const FocusMoved* Observer::nextFocusMove(std::size_t i) const {
    for (std::size_t next = i + 1; next < events_.size(); ++next) {
        if (const auto* moved = as<FocusMoved>(events_[next])) {
            return moved;
        }
    }
    return nullptr;
}

// Judged on the fields' current texts rather than on the events, so a program write leaving inf in
// a field breaks this at every later check until the person changes it.
std::optional<QString> Observer::infOrNanNotTyped() {
    for (const Control field : textBoxes) {
        const QString& text = texts_[slot(field)];
        if (showsInfOrNan(text) && !typedLast_[slot(field)]) {
            return QStringLiteral("%1 holds \"%2\"").arg(name(field), text);
        }
    }
    return std::nullopt;
}

// clock holds the latest date text read before the write. Writes that empty a field or leave its
// text unchanged are skipped; a field with no FieldPictures accepts no text, and one with no
// leaving picture accepts only its solved result's form.
std::optional<QString> Observer::writtenTextNoForm() {
    QString clock;
    for (const Event& event : events_) {
        if (const auto* read = as<ClockRead>(event)) {
            clock = read->text;
        }
        const auto* write = as<Write>(event);
        if (write == nullptr || write->text.isEmpty() || write->text == write->before) {
            continue;
        }
        bool formed = false;
        if (write->field == Resultados) {
            formed = write->text == clock || isSummary(write->text, separators_);
        } else if (const std::optional<FieldPictures> p = picturesOf(write->field)) {
            formed = (p->leaving != nullptr && isForm(write->text, *p->leaving, separators_)) ||
                     isForm(write->text, *p->solvedIn->result, separators_);
        }
        if (!formed) {
            return QStringLiteral("\"%1\" into %2").arg(write->text, name(write->field));
        }
    }
    return std::nullopt;
}

// Any write made outside the window operation breaks this, even an empty or unchanged one, before
// the procedures are considered.
std::optional<QString> Observer::writtenByNoProcedure() {
    QString clock;
    for (std::size_t i = 0; i < events_.size(); ++i) {
        if (const auto* read = as<ClockRead>(events_[i])) {
            clock = read->text;
        }
        const auto* write = as<Write>(events_[i]);
        if (write == nullptr) {
            continue;
        }
        if (!write->byOperation) {
            return QStringLiteral("%1 became \"%2\" with no window operation; it held \"%3\"")
                .arg(name(write->field), write->text, write->before);
        }
        bool fromProcedure = false;
        if (write->field == Resultados) {
            // exibirResultados from Calcular_Click, or the date from Limpar_Click.
            fromProcedure = (inRun(i, Calcular) && isSummary(write->text, separators_)) ||
                            (inRun(i, Limpar) && write->text == clock);
        } else if (const std::optional<FieldPictures> p = picturesOf(write->field)) {
            // Limpar_Click clearing it, Calcular_Click's result in its mode, or the field's
            // own focus-loss procedure as the focus leaves it.
            const FocusMoved* next = nextFocusMove(i);
            // The three accepted sources: an emptying within Limpar's run; a result form within
            // Calcular's run while the field's own solving mode was checked; or the leaving
            // picture applied to the previous text, followed by the focus leaving this same field.
            fromProcedure = (write->text.isEmpty() && inRun(i, Limpar)) ||
                            (inRun(i, Calcular) && write->mode == p->solvedIn->option &&
                             isForm(write->text, *p->solvedIn->result, separators_)) ||
                            (p->leaving != nullptr &&
                             write->text == QString::fromStdString(p->leaving->format_text(
                                                write->before.toStdString(), separators_)) &&
                             next != nullptr && next->from == write->field);
        }
        if (!fromProcedure) {
            return QStringLiteral("%1 became \"%2\"; it held \"%3\"")
                .arg(name(write->field), write->text, write->before);
        }
    }
    return std::nullopt;
}

// The text a field was left holding, after its focus-loss procedure ran, must be one its picture
// leaves unchanged; fields with no leaving picture and non-field controls are skipped.
std::optional<QString> Observer::fieldLeftUnformatted() {
    for (const Event& event : events_) {
        const auto* moved = as<FocusMoved>(event);
        if (moved == nullptr) {
            continue;
        }
        const std::optional<FieldPictures> p = picturesOf(moved->from);
        if (p && p->leaving != nullptr &&
            QString::fromStdString(p->leaving->format_text(moved->fromText.toStdString(),
                                                           separators_)) != moved->fromText) {
            return QStringLiteral("%1 was left for %2 holding \"%3\"")
                .arg(name(moved->from), name(moved->to), moved->fromText);
        }
    }
    return std::nullopt;
}

// Replays Tabela's state through the events, then checks the state as it is now against what they
// earned.
std::optional<QString> Observer::tabelaOutsideCalculation() {
    for (std::size_t i = 0; i < events_.size(); ++i) {
        if (const auto* ended = as<ClickEnded>(events_[i]); ended && ended->button == Calcular) {
            // Completed: the summary line written within this run.
            bool completed = false;
            // Scans back only to this run's ClickStarted; without one in events_, the scan reaches
            // the first event.
            for (std::size_t j = i; j-- > 0;) {
                if (const auto* s = as<ClickStarted>(events_[j]); s && s->button == Calcular) {
                    break;
                }
                if (const auto* w = as<Write>(events_[j]);
                    w && w->field == Resultados && isSummary(w->text, separators_)) {
                    completed = true;
                }
            }
            // A completed calculation must leave Tabela both enabled and holding the focus at the
            // moment its click ends.
            if (completed && !(ended->tabelaEnabled && ended->tabelaFocused)) {
                return QStringLiteral("a completed calculation left Tabela %1")
                    .arg(ended->tabelaEnabled ? QStringLiteral("without the focus")
                                              : QStringLiteral("disabled"));
            }
            if (completed) {
                tabelaEarned_ = true;
                ++calculations_;
            }
        }
        // tabelaEnabled was sampled as the focus reached the next control, so Tabela must already
        // be disabled by then.
        if (const auto* moved = as<FocusMoved>(events_[i]); moved && moved->from == Tabela) {
            if (moved->tabelaEnabled) {
                return QStringLiteral("the focus left Tabela for %1 and Tabela stayed enabled")
                    .arg(name(moved->to));
            }
            tabelaEarned_ = false;
        }
    }
    QWidget* tabela = window_.control(Tabela);
    if (tabela->isEnabled() && !tabelaEarned_) {
        return QStringLiteral("Tabela is enabled, with no calculation completed since the focus "
                              "last left it");
    }
    // Still earned yet disabled: no focus move away from Tabela was seen to withdraw it.
    if (!tabela->isEnabled() && tabelaEarned_) {
        return QStringLiteral("Tabela was withdrawn while it kept the focus");
    }
    // Only judged while the window is active, since otherwise the application's focus widget says
    // nothing about the window.
    if (tabela->isEnabled() && active_ && QApplication::focusWidget() != tabela) {
        return QStringLiteral("Tabela is enabled while the focus is elsewhere");
    }
    return std::nullopt;
}

// nested comes from the walk's own report through boxShown.
std::optional<QString> Observer::boxInBox() {
    for (const Event& event : events_) {
        if (const auto* box = as<BoxShown>(event); box && box->nested) {
            return QStringLiteral("\"%1\" opened while another box was open").arg(box->text);
        }
    }
    return std::nullopt;
}

// Each box must fall within a run of Calcular, Tabela or Ajuda, show no inf or nan, and carry one
// of the two accepted titles; the first failing test gives the message.
std::optional<QString> Observer::boxOutOfPlace() {
    for (std::size_t i = 0; i < events_.size(); ++i) {
        const auto* box = as<BoxShown>(events_[i]);
        if (box == nullptr) {
            continue;
        }
        if (!inRun(i, Calcular) && !inRun(i, Tabela) && !inRun(i, Ajuda)) {
            return QStringLiteral("\"%1\" opened with no command running").arg(box->text);
        }
        if (showsInfOrNan(box->text)) {
            return QStringLiteral("a box shows \"%1\"").arg(box->text);
        }
        if (box->title != QLatin1String("Vantelo 3.0") && box->title != QLatin1String("Vantelo")) {
            return QStringLiteral("a box is titled \"%1\"").arg(box->title);
        }
    }
    return std::nullopt;
}

// Only the person's edits are logged as Edit, so any such event on Resultados means they changed
// it.
std::optional<QString> Observer::resultadosEdited() {
    for (const Event& event : events_) {
        if (const auto* edit = as<Edit>(event); edit && edit->field == Resultados) {
            return QStringLiteral("Resultados became \"%1\"").arg(edit->text);
        }
    }
    return std::nullopt;
}

// Focus on a widget of the window that is not a named control fails too; its objectName, which may
// be empty, is shown.
std::optional<QString> Observer::focusLost() {
    if (!active_) {
        return std::nullopt;
    }
    const QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || !controlOf(focus)) {
        return QStringLiteral("the focus is on %1")
            .arg(focus != nullptr ? focus->objectName() : QStringLiteral("nothing"));
    }
    return std::nullopt;
}

} // namespace vantelo::walk
