#include "ui/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <algorithm>
#include <utility>

#include "calc/errors.h"
#include "procedures/calculation.h"
#include "procedures/help.h"
#include "procedures/table.h"
#include "procedures/trap.h"

// The resources live in a static library: nothing else would pull them into the program.
static void initResources() {
    Q_INIT_RESOURCE(vantelo);
}

namespace vantelo {

namespace {

QIcon programIcon() {
    initResources();
    QIcon icon;
    // First: of two images of one size, Qt shows the one added last.
    icon.addFile(QStringLiteral(":/icons/vantelo-32-2.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/icons/vantelo-32-16.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/icons/vantelo-16-16.png"), QSize(16, 16));
    return icon;
}

// Places and sizes are kept in twips as the window was designed; 15 twips make one
// device-independent pixel, so the window scales with the display's density.
struct Twips {
    int left, top, width, height;
};

QRect toPixels(Twips twips) {
    auto px = [](int value) { return qRound(value / 15.0); };
    return QRect(px(twips.left), px(twips.top), px(twips.width), px(twips.height));
}

// The family is asked for by name; main() maps it to a face with the same metrics where
// it is missing.
QFont controlFont(qreal points, bool bold) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(points);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

// The gap QLineEdit leaves on each side of its text, inside its contents rectangle.
constexpr int lineEditTextMargin = 2;

QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A frame whose caption is red. The colour is given to the style for the caption only:
// a red palette on the frame would reach every control inside it.
class Frame : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionGroupBox option;
        initStyleOption(&option);
        option.textColor = Qt::red;
        option.palette.setColor(QPalette::WindowText, Qt::red);
        painter.drawComplexControl(QStyle::CC_GroupBox, option);
    }
};

// A check box with its caption at the left edge and its box at the right edge.
class RightBoxCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        // Laid out right to left, the style puts the box at the right edge.
        QStyleOptionButton box = option;
        box.direction = Qt::RightToLeft;
        box.rect = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &box, this);
        painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, box);

        const int spacing = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
        const QRect captionArea = rect().adjusted(0, 0, -(box.rect.width() + spacing), 0);
        const int flags = Qt::AlignLeft | Qt::AlignVCenter;
        painter.drawItemText(captionArea, flags, palette(), isEnabled(), text(),
                             QPalette::WindowText);
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = fontMetrics()
                             .boundingRect(captionArea, flags, text())
                             .adjusted(-1, 0, 1, 0)
                             .intersected(rect());
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }

    // The whole control takes the click, the gap between caption and box included.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// An option button of the mode group. The arrow keys move through the group in its tab
// order, Right and Down to the next option and Left and Up to the one before, round the
// ends, and check the option they reach, as the desktop's other programs do. (Qt moves by
// the buttons' places, which in a grid of captions of unequal widths lands on odd
// neighbours, and checks the option reached only when the one left was checked.) Taking
// the focus by Tab or a click checks nothing.
class OptionButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        int step = 0;
        switch (event->key()) {
        case Qt::Key_Right:
        case Qt::Key_Down:
            step = 1;
            break;
        case Qt::Key_Left:
        case Qt::Key_Up:
            step = -1;
            break;
        default:
            QRadioButton::keyPressEvent(event);
            return;
        }
        const QList<OptionButton*> group =
            parentWidget()->findChildren<OptionButton*>(Qt::FindDirectChildrenOnly);
        const qsizetype here = group.indexOf(this);
        OptionButton* const reached = group[(here + step + group.size()) % group.size()];
        reached->setFocus(Qt::ShortcutFocusReason);
        if (!reached->isChecked()) {
            reached->click();
        }
    }
};

} // namespace

MainWindow::MainWindow(Separators separators, DateText now, MessagePresenter present,
                       QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      separators_(std::move(separators)), now_(std::move(now)), present_(std::move(present)) {
    setObjectName(QStringLiteral("Vantelo"));
    setWindowTitle(qs(command_title));
    setWindowIcon(programIcon());
    resize(toPixels({0, 0, 6375, 5055}).size());
    createControls();
    bindEvents();

    Form_Load(*this, now_);

    if (const QScreen* screen = this->screen()) {
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                        screen->availableGeometry()));
    }
    options_[0]->setFocus(Qt::OtherFocusReason);
}

MainWindow::~MainWindow() {
    // Destroying the controls moves the focus; nothing may call back into this window then.
    disconnect(focusTracking_);
}

void MainWindow::createControls() {
    controls_[static_cast<size_t>(Control::Vantelo)] = this;
    auto place = [this](QWidget* widget, Control control, Twips twips, QFont font) {
        widget->setObjectName(qs(control_name(control)));
        widget->setGeometry(toPixels(twips));
        widget->setFont(font);
        controls_[static_cast<size_t>(control)] = widget;
    };

    const QFont caption = controlFont(9.75, true);
    const QFont option = controlFont(9.75, false);
    const QFont regular = controlFont(12, false);
    const QFont bold = controlFont(12, true);

    auto frame = [&](Control control, const char* title, Twips twips) {
        auto* box = new Frame(QString::fromUtf8(title), this);
        place(box, control, twips, caption);
        return box;
    };
    QGroupBox* const frame1 = frame(Control::Frame1, "Calcular", {120, 0, 4695, 975});
    QGroupBox* const frame2 = frame(Control::Frame2, "Dados", {120, 960, 4695, 3135});
    QGroupBox* const frame3 = frame(Control::Frame3, "Mais Resultados", {120, 4200, 6135, 735});
    QGroupBox* const frame4 = frame(Control::Frame4, "Opções", {5040, 0, 1335, 4095});

    const struct {
        Control control;
        const char* caption;
        Twips twips;
    } options[] = {
        {Control::Option1, "Financiamento", {240, 240, 2055, 375}},
        {Control::Option2, "Taxa Juros", {2760, 240, 1695, 375}},
        {Control::Option3, "Meses", {240, 600, 1935, 240}},
        {Control::Option4, "Prestação", {2760, 600, 1695, 255}},
    };
    for (size_t i = 0; i < 4; ++i) {
        options_[i] = new OptionButton(QString::fromUtf8(options[i].caption), frame1);
        place(options_[i], options[i].control, options[i].twips, option);
    }

    entrada_ = new RightBoxCheckBox(QStringLiteral("Entrada?"), frame2);
    place(entrada_, Control::Entrada, {120, 360, 2055, 375}, regular);

    const struct {
        Control label, field;
        const char* caption;
        Twips labelTwips, fieldTwips;
    } fieldRows[] = {
        {Control::Label1,
         Control::Financiamento,
         "Financiamento",
         {120, 945, 1695, 300},
         {1920, 840, 2535, 420}},
        {Control::Label2,
         Control::Juros,
         "Taxa Juros",
         {120, 1540, 1575, 255},
         {1920, 1417, 2535, 420}},
        {Control::Label3, Control::Meses, "Meses", {120, 2090, 1455, 255}, {1920, 1968, 2535, 420}},
        {Control::Label4,
         Control::Prestação,
         "Prestação",
         {120, 2640, 1575, 255},
         {1920, 2520, 2535, 420}},
    };
    QLineEdit* fields[4] = {};
    for (size_t i = 0; i < 4; ++i) {
        auto* label = new QLabel(QString::fromUtf8(fieldRows[i].caption), frame2);
        place(label, fieldRows[i].label, fieldRows[i].labelTwips, regular);
        fields[i] = new QLineEdit(frame2);
        place(fields[i], fieldRows[i].field, fieldRows[i].fieldTwips, bold);
        fields[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The label names its field for a screen reader; no access key.
        label->setBuddy(fields[i]);
    }
    financiamento_ = fields[0];
    juros_ = fields[1];
    meses_ = fields[2];
    prestação_ = fields[3];

    resultados_ = new QLineEdit(frame3);
    place(resultados_, Control::Resultados, {120, 240, 5895, 435}, regular);
    resultados_->setAlignment(Qt::AlignCenter);
    resultados_->setReadOnly(true);
    resultados_->setAccessibleName(frame3->title());

    const struct {
        Control control;
        const char* caption;
        int top;
    } buttons[] = {
        {Control::Calcular, "Calcular", 360}, {Control::Tabela, "Tabela", 1110},
        {Control::Limpar, "Limpar", 1860},    {Control::Ajuda, "Ajuda", 2610},
        {Control::Sair, "Sair", 3360},
    };
    QPushButton* pushButtons[5] = {};
    for (size_t i = 0; i < 5; ++i) {
        pushButtons[i] = new QPushButton(QString::fromUtf8(buttons[i].caption), frame4);
        place(pushButtons[i], buttons[i].control, {120, buttons[i].top, 1095, 495}, regular);
        // Enter and Esc click nothing.
        pushButtons[i]->setAutoDefault(false);
        pushButtons[i]->setDefault(false);
    }
    calcular_ = pushButtons[0];
    tabela_ = pushButtons[1];
    limpar_ = pushButtons[2];
    ajuda_ = pushButtons[3];
    sair_ = pushButtons[4];
    tabela_->setEnabled(false);

    QWidget* const tabOrder[] = {options_[0],    options_[1], options_[2], options_[3], entrada_,
                                 financiamento_, juros_,      meses_,      prestação_,  resultados_,
                                 calcular_,      tabela_,     limpar_,     ajuda_,      sair_};
    for (size_t i = 1; i < std::size(tabOrder); ++i) {
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }
}

void MainWindow::bindEvents() {
    connect(calcular_, &QPushButton::clicked, this,
            [this] { run([this] { Calcular_Click(*this, separators_); }); });
    connect(tabela_, &QPushButton::clicked, this,
            [this] { run([this] { tabela_Click(*this, separators_); }); });
    connect(limpar_, &QPushButton::clicked, this,
            [this] { run([this] { Limpar_Click(*this, now_); }); });
    connect(ajuda_, &QPushButton::clicked, this, [this] { run([this] { Ajuda_Click(*this); }); });
    connect(sair_, &QPushButton::clicked, this, [this] { run([this] { Sair_Click(*this); }); });
    focusTracking_ = connect(qApp, &QApplication::focusChanged, this,
                             [this](QWidget*, QWidget* now) { onFocusChanged(now); });
}

void MainWindow::onFocusChanged(QWidget* now) {
    // The window losing activation or a message box taking the focus moves it to no
    // control of this window: that is no loss of focus.
    if (now == nullptr || !isAncestorOf(now)) {
        return;
    }
    QWidget* const left = std::exchange(focused_, now);
    if (left == nullptr || left == now) {
        return;
    }
    for (int i = 0; i <= static_cast<int>(Control::Sair); ++i) {
        const auto lost = static_cast<Control>(i);
        if (control(lost) != left) {
            continue;
        }
        if (const LostFocusProcedure procedure = lost_focus_procedure(lost)) {
            run([this, procedure] { procedure(*this, separators_); });
        }
        return;
    }
}

void MainWindow::run(const std::function<void()>& procedure) noexcept {
    run_trapped(*this, procedure);
}

QWidget* MainWindow::control(Control control) const {
    return controls_[static_cast<size_t>(control)];
}

QLineEdit* MainWindow::textBox(Control control) const {
    auto* box = qobject_cast<QLineEdit*>(this->control(control));
    if (box == nullptr) {
        throw RuntimeError(ErrorKind::InvalidArgument,
                           std::string(control_name(control)) + " is no text box");
    }
    return box;
}

std::string MainWindow::text(Control text_box) const {
    return textBox(text_box)->text().toStdString();
}

void MainWindow::set_text(Control text_box, std::string_view text) {
    QLineEdit* box = textBox(text_box);
    box->setText(qs(text));
    if (box == resultados_) {
        fitResultados();
    }
    // Show a long text from its start, as the user reads it.
    box->setCursorPosition(0);
}

// The summary line is a little wider than its box at 12 points (about 416 pixels in 385):
// the face is narrowed, at the same size, just enough to show it whole, down to 85 %.
void MainWindow::fitResultados() {
    QFont font = resultados_->font();
    font.setStretch(QFont::Unstretched);
    QStyleOptionFrame option;
    option.initFrom(resultados_);
    option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, resultados_);
    const QMargins margins = resultados_->textMargins();
    const int room =
        style()->subElementRect(QStyle::SE_LineEditContents, &option, resultados_).width() -
        margins.left() - margins.right() - 2 * lineEditTextMargin - 1;
    const int needed = QFontMetrics(font).horizontalAdvance(resultados_->text());
    if (needed > room) {
        font.setStretch(std::max(85, 100 * room / needed));
    }
    resultados_->setFont(font);
}

int MainWindow::entrada() const {
    return entrada_->isChecked() ? 1 : 0;
}

void MainWindow::set_entrada(int value) {
    if (value != 0 && value != 1) {
        throw RuntimeError(ErrorKind::InvalidArgument,
                           "Entrada takes 0 or 1, not " + std::to_string(value));
    }
    entrada_->setChecked(value == 1);
}

bool MainWindow::is_checked(Control option) const {
    auto* button = qobject_cast<QRadioButton*>(control(option));
    if (button == nullptr) {
        throw RuntimeError(ErrorKind::InvalidArgument,
                           std::string(control_name(option)) + " is no option button");
    }
    return button->isChecked();
}

void MainWindow::set_tabela_enabled(bool enabled) {
    tabela_->setEnabled(enabled);
}

void MainWindow::set_focus(Control control) {
    QWidget* widget = this->control(control);
    if (widget == this || !widget->isEnabled() || widget->focusPolicy() == Qt::NoFocus) {
        throw RuntimeError(ErrorKind::InvalidArgument,
                           std::string(control_name(control)) + " cannot take the focus");
    }
    widget->setFocus(Qt::OtherFocusReason);
}

void MainWindow::message_box(std::string_view text, std::optional<std::string_view> title) {
    present_(this, displayText(text), qs(title.value_or(application_title)));
}

void MainWindow::end_program() {
    disconnect(focusTracking_);
    close();
}

} // namespace vantelo
