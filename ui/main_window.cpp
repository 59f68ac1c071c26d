#include "ui/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <utility>

#include "calc/errors.h"
#include "procedures/calculation.h"
#include "procedures/help.h"
#include "procedures/modes.h"
#include "procedures/table.h"
#include "procedures/trap.h"
#include "ui/controls.h"
#include "ui/focus_left.h"
#include "ui/icon.h"
#include "ui/platform.h"

namespace vantelo {

namespace {

// Places and sizes are kept in twips as the window was designed; 15 twips make one
// device-independent pixel, so the window scales with the display's density.
struct Twips {
    int left, top, width, height;
};

QRect toPixels(Twips twips) {
    auto px = [](int value) { return qRound(value / 15.0); };
    return QRect(px(twips.left), px(twips.top), px(twips.width), px(twips.height));
}

// The window's face, or where it is missing one with its metrics (windowFaceFamily).
QFont controlFont(qreal points, bool bold) {
    QFont font(windowFaceFamily());
    font.setPointSizeF(points);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

// A QLineEdit lays out its empty text in the application's font as it is built, before it
// takes its own, and so loads that face. While the controls are built, the application's
// font is the window's 12-point face, which the window shows anyway.
class ApplicationFontWhileBuilding {
public:
    ApplicationFontWhileBuilding() : saved_(QGuiApplication::font()) {
        QGuiApplication::setFont(controlFont(12, false).resolve(saved_));
    }
    ~ApplicationFontWhileBuilding() { QGuiApplication::setFont(saved_); }
    ApplicationFontWhileBuilding(const ApplicationFontWhileBuilding&) = delete;
    ApplicationFontWhileBuilding& operator=(const ApplicationFontWhileBuilding&) = delete;

private:
    QFont saved_;
};

// The gap QLineEdit leaves on each side of its text, inside its contents rectangle.
constexpr int lineEditTextMargin = 2;

QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The window's controls as data: one row each, in the order of the Control enumeration,
// which is the order in which they are built and in which Tab goes through those that take
// the focus. A place is the left, top, width and height in twips, measured in the parent;
// every control uses "MS Sans Serif" (windowFaceFamily) at the size and weight given.
namespace layout {

enum class Kind { Frame, Option, CheckBox, Label, TextBox, Button };
enum class Weight { Regular, Bold };

struct Row {
    Control control;
    Control parent;
    Kind kind;
    std::string_view caption; // UTF-8; empty for a text box
    Twips place;
    double points;
    Weight weight;
};

using enum Control;
using enum Kind;
using enum Weight;

// clang-format off
constexpr Row controls[] = {
    // control      parent   kind      caption            place in twips            font
    {Frame1,        Vantelo, Frame,    "Calcular",        { 120,    0, 4695,  975}, 9.75, Bold},
    {Frame2,        Vantelo, Frame,    "Dados",           { 120,  960, 4695, 3135}, 9.75, Bold},
    {Frame3,        Vantelo, Frame,    "Mais Resultados", { 120, 4200, 6135,  735}, 9.75, Bold},
    {Frame4,        Vantelo, Frame,    "Opções",          {5040,    0, 1335, 4095}, 9.75, Bold},
    {Option1,       Frame1,  Option,   "Financiamento",   { 240,  240, 2055,  375}, 9.75, Regular},
    {Option2,       Frame1,  Option,   "Taxa Juros",      {2760,  240, 1695,  375}, 9.75, Regular},
    {Option3,       Frame1,  Option,   "Meses",           { 240,  600, 1935,  240}, 9.75, Regular},
    {Option4,       Frame1,  Option,   "Prestação",       {2760,  600, 1695,  255}, 9.75, Regular},
    {Entrada,       Frame2,  CheckBox, "Entrada?",        { 120,  360, 2055,  375}, 12,   Regular},
    {Label1,        Frame2,  Label,    "Financiamento",   { 120,  945, 1695,  300}, 12,   Regular},
    {Financiamento, Frame2,  TextBox,  "",                {1920,  840, 2535,  420}, 12,   Bold},
    {Label2,        Frame2,  Label,    "Taxa Juros",      { 120, 1540, 1575,  255}, 12,   Regular},
    {Juros,         Frame2,  TextBox,  "",                {1920, 1417, 2535,  420}, 12,   Bold},
    {Label3,        Frame2,  Label,    "Meses",           { 120, 2090, 1455,  255}, 12,   Regular},
    {Meses,         Frame2,  TextBox,  "",                {1920, 1968, 2535,  420}, 12,   Bold},
    {Label4,        Frame2,  Label,    "Prestação",       { 120, 2640, 1575,  255}, 12,   Regular},
    {Prestação,     Frame2,  TextBox,  "",                {1920, 2520, 2535,  420}, 12,   Bold},
    {Resultados,    Frame3,  TextBox,  "",                { 120,  240, 5895,  435}, 12,   Regular},
    {Calcular,      Frame4,  Button,   "Calcular",        { 120,  360, 1095,  495}, 12,   Regular},
    {Tabela,        Frame4,  Button,   "Tabela",          { 120, 1110, 1095,  495}, 12,   Regular},
    {Limpar,        Frame4,  Button,   "Limpar",          { 120, 1860, 1095,  495}, 12,   Regular},
    {Ajuda,         Frame4,  Button,   "Ajuda",           { 120, 2610, 1095,  495}, 12,   Regular},
    {Sair,          Frame4,  Button,   "Sair",            { 120, 3360, 1095,  495}, 12,   Regular},
};
// clang-format on

constexpr std::size_t indexOf(Control control) {
    return static_cast<std::size_t>(control);
}

// Every control but the window once, in the enumeration's order, each in the window or in
// a frame built before it.
constexpr bool coversEveryControlOnce() {
    if (std::size(controls) != control_count - 1) {
        return false;
    }
    for (std::size_t i = 0; i < std::size(controls); ++i) {
        const Row& row = controls[i];
        const std::size_t parent = indexOf(row.parent);
        if (indexOf(row.control) != i + 1 ||
            (row.parent != Vantelo && (parent > i || controls[parent - 1].kind != Frame))) {
            return false;
        }
    }
    return true;
}
static_assert(coversEveryControlOnce());

} // namespace layout

// A control takes its font before its caption: a frame measures its caption as soon as it
// has one, and in any other font that would load a face that the window never shows.
QWidget* build(const layout::Row& row, QWidget* parent) {
    const QString caption = toQString(row.caption);
    const QFont font = controlFont(row.points, row.weight == layout::Weight::Bold);
    auto withFont = [&font](auto* widget) {
        widget->setFont(font);
        return widget;
    };
    auto captioned = [&](auto* widget) {
        withFont(widget)->setText(caption);
        return widget;
    };
    switch (row.kind) {
    case layout::Kind::Frame: {
        auto* frame = withFont(new RedCaptionFrame(parent));
        frame->setTitle(caption);
        return frame;
    }
    case layout::Kind::Option:
        return captioned(new OptionButton(parent));
    case layout::Kind::CheckBox:
        return captioned(new RightBoxCheckBox(parent));
    case layout::Kind::Label:
        return captioned(new QLabel(parent));
    case layout::Kind::TextBox:
        return withFont(new QLineEdit(parent));
    case layout::Kind::Button: {
        auto* button = captioned(new QPushButton(parent));
        // Enter and Esc click nothing.
        button->setAutoDefault(false);
        button->setDefault(false);
        return button;
    }
    }
    return nullptr;
}

bool takesFocus(layout::Kind kind) {
    return kind != layout::Kind::Frame && kind != layout::Kind::Label;
}

// What a screen reader says of Tabela while it is greyed out.
const QString tabelaUnavailable =
    QStringLiteral("Disponível logo depois de um cálculo, até o foco sair deste botão.");

// The summary line as it is read aloud: its parts without the asterisks between them, each
// name and value parted by a space ("Total 12.689,04, juros 2.689,04, taxa anual 26,82 %").
// Any other text, the date among them, reads as it is.
QString summaryInWords(const QString& line) {
    const QStringList parts = line.split(QStringLiteral("****"));
    if (parts.size() < 2) {
        return line;
    }
    QStringList spoken;
    for (const QString& part : parts) {
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        if (equals < 0) {
            return line;
        }
        QString name = part.left(equals);
        QString value = part.mid(equals + 1);
        if (value.endsWith(QLatin1Char('%'))) {
            value.insert(value.size() - 1, QLatin1Char(' '));
        }
        spoken << (spoken.isEmpty() ? name : name.toLower()) + QLatin1Char(' ') + value;
    }
    return spoken.join(QStringLiteral(", "));
}

} // namespace

MainWindow::MainWindow(Separators separators, DateText now, MessagePresenter present,
                       QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      separators_(std::move(separators)), now_(std::move(now)), present_(std::move(present)) {
    setObjectName(QStringLiteral("Vantelo"));
    setWindowTitle(toQString(command_title));
    showIconAfterFirstPaint(this);
    resize(toPixels({0, 0, 6375, 5055}).size());
    createControls();
    bindEvents();

    Form_Load(*this, now_);

    if (const QScreen* screen = this->screen()) {
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                        screen->availableGeometry()));
    }
    control(Control::Option1)->setFocus(Qt::OtherFocusReason);
}

MainWindow::~MainWindow() {
    // Destroying the controls moves the focus; nothing may call back into this window then.
    disconnect(focusTracking_);
}

template <typename Widget>
Widget* MainWindow::as(Control control) const {
    return qobject_cast<Widget*>(this->control(control));
}

void MainWindow::createControls() {
    controls_[layout::indexOf(Control::Vantelo)] = this;
    const ApplicationFontWhileBuilding windowFont;
    for (const layout::Row& row : layout::controls) {
        QWidget* const widget = build(row, control(row.parent));
        widget->setObjectName(toQString(control_name(row.control)));
        widget->setGeometry(toPixels(row.place));
        controls_[layout::indexOf(row.control)] = widget;
    }
    QWidget* previousStop = nullptr;
    for (const layout::Row& row : layout::controls) {
        if (takesFocus(row.kind)) {
            if (previousStop != nullptr) {
                setTabOrder(previousStop, control(row.control));
            }
            previousStop = control(row.control);
        }
    }

    // The data fields show their numbers at the right; each label names its field for a
    // screen reader, with no access key.
    const std::pair<Control, Control> labelled[] = {{Control::Label1, Control::Financiamento},
                                                    {Control::Label2, Control::Juros},
                                                    {Control::Label3, Control::Meses},
                                                    {Control::Label4, Control::Prestação}};
    for (const auto& [label, field] : labelled) {
        as<QLineEdit>(field)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        as<QLabel>(label)->setBuddy(control(field));
    }
    // The result line is the program's to write, read by its frame's caption.
    QLineEdit* const resultados = as<QLineEdit>(Control::Resultados);
    resultados->setAlignment(Qt::AlignCenter);
    resultados->setReadOnly(true);
    resultados->setAccessibleName(as<QGroupBox>(Control::Frame3)->title());
    // Tabela is offered only after a calculation.
    control(Control::Tabela)->setEnabled(false);
    control(Control::Tabela)->setAccessibleDescription(tabelaUnavailable);
}

// Spoken when the focus reaches Tabela after a calculation: the value solved for, under the
// caption of its mode, and the summary line in words. Qt has no event that makes a screen
// reader speak a text by itself; the description of the control that takes the focus is
// read with its name.
QString MainWindow::resultsInWords() const {
    QString words;
    for (const Mode& mode : modes) {
        const auto* option = as<QRadioButton>(mode.option);
        if (option->isChecked()) {
            words = option->text() + QLatin1Char(' ') + as<QLineEdit>(mode.solved)->text() +
                    QLatin1String(mode.unit) + QStringLiteral(". ");
            break;
        }
    }
    return words + summaryInWords(as<QLineEdit>(Control::Resultados)->text());
}

void MainWindow::bindEvents() {
    connect(as<QPushButton>(Control::Calcular), &QPushButton::clicked, this,
            [this] { run([this] { Calcular_Click(*this, separators_); }); });
    connect(as<QPushButton>(Control::Tabela), &QPushButton::clicked, this,
            [this] { run([this] { tabela_Click(*this, separators_); }); });
    connect(as<QPushButton>(Control::Limpar), &QPushButton::clicked, this,
            [this] { run([this] { Limpar_Click(*this, now_); }); });
    connect(as<QPushButton>(Control::Ajuda), &QPushButton::clicked, this,
            [this] { run([this] { Ajuda_Click(*this); }); });
    connect(as<QPushButton>(Control::Sair), &QPushButton::clicked, this,
            [this] { run([this] { Sair_Click(*this); }); });
    focusTracking_ = connect(qApp, &QApplication::focusChanged, this,
                             [this](QWidget*, QWidget* now) { onFocusChanged(now); });
}

void MainWindow::onFocusChanged(QWidget* now) {
    const std::optional<Control> lost = controlLeft<Control>(*this, controls_, focused_, now);
    if (!lost) {
        return;
    }
    if (const LostFocusProcedure procedure = lost_focus_procedure(*lost)) {
        run([this, procedure] { procedure(*this, separators_); });
    }
}

void MainWindow::run(const std::function<void()>& procedure) noexcept {
    run_trapped(*this, procedure);
}

QWidget* MainWindow::control(Control control) const {
    return controls_[layout::indexOf(control)];
}

QLineEdit* MainWindow::textBox(Control control) const {
    auto* box = as<QLineEdit>(control);
    if (box == nullptr) {
        throw RuntimeError(ErrorKind::InvalidArgument,
                           std::string(control_name(control)) + " is no text box");
    }
    return box;
}

QRadioButton* MainWindow::option(Control control) const {
    auto* button = as<QRadioButton>(control);
    if (button == nullptr) {
        throw RuntimeError(ErrorKind::InvalidArgument,
                           std::string(control_name(control)) + " is no option button");
    }
    return button;
}

std::string MainWindow::text(Control text_box) const {
    return textBox(text_box)->text().toStdString();
}

void MainWindow::set_text(Control text_box, std::string_view text) {
    QLineEdit* box = textBox(text_box);
    box->setText(toQString(text));
    if (text_box == Control::Resultados) {
        fitResultados();
        // The line keeps its asterisks; a screen reader also gets it without them.
        const QString words = summaryInWords(box->text());
        box->setAccessibleDescription(words != box->text() ? words : QString());
    }
    // Show a long text from its start, as the user reads it.
    box->setCursorPosition(0);
}

// The summary line is a little wider than its box at 12 points (about 416 pixels in 385):
// the face is narrowed, at the same size, just enough to show it whole, down to 85 %. A
// text that fits, such as the date, keeps the window's own face, which the box draws with
// anyway; a narrowed face is loaded only for a text that needs it, and given up again once
// the text fits without it.
void MainWindow::fitResultados() {
    QLineEdit* const resultados = as<QLineEdit>(Control::Resultados);
    QFont font = resultados->font();
    if (font.stretch() != QFont::AnyStretch) {
        font.setStretch(QFont::AnyStretch);
    }
    QStyleOptionFrame option;
    option.initFrom(resultados);
    option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, resultados);
    const QMargins margins = resultados->textMargins();
    const int room =
        style()->subElementRect(QStyle::SE_LineEditContents, &option, resultados).width() -
        margins.left() - margins.right() - 2 * lineEditTextMargin - 1;
    const int needed = QFontMetrics(font).horizontalAdvance(resultados->text());
    if (needed > room) {
        font.setStretch(std::max(85, 100 * room / needed));
    }
    if (font != resultados->font()) {
        resultados->setFont(font);
    }
}

int MainWindow::entrada() const {
    return as<QCheckBox>(Control::Entrada)->isChecked() ? 1 : 0;
}

void MainWindow::set_entrada(int value) {
    if (value != 0 && value != 1) {
        throw RuntimeError(ErrorKind::InvalidArgument,
                           "Entrada takes 0 or 1, not " + std::to_string(value));
    }
    as<QCheckBox>(Control::Entrada)->setChecked(value == 1);
}

bool MainWindow::is_checked(Control option) const {
    return this->option(option)->isChecked();
}

void MainWindow::set_tabela_enabled(bool enabled) {
    QWidget* const tabela = control(Control::Tabela);
    // Described before it changes, so that the focus reaching it finds the words there.
    tabela->setAccessibleDescription(enabled ? resultsInWords() : tabelaUnavailable);
    tabela->setEnabled(enabled);
}

void MainWindow::set_focus(Control control) {
    QWidget* widget = this->control(control);
    if (widget == this || !widget->isEnabled() || widget->focusPolicy() == Qt::NoFocus) {
        throw RuntimeError(ErrorKind::InvalidArgument,
                           std::string(control_name(control)) + " cannot take the focus");
    }
    widget->setFocus(Qt::OtherFocusReason);
}

void MainWindow::message_box(std::string_view text, std::optional<std::string_view> title,
                             BoxKind kind) {
    present_(this, displayText(text), toQString(title.value_or(application_title)), kind);
}

void MainWindow::end_program() {
    disconnect(focusTracking_);
    close();
}

} // namespace vantelo
