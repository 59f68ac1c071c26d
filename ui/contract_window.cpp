#include "ui/contract_window.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>
#include <utility>

#include "calc/errors.h"
#include "procedures/contract_controls.h"
#include "procedures/window.h"
#include "ui/controls.h"
#include "ui/focus_left.h"
#include "ui/host.h"
#include "ui/icon.h"
#include "ui/main_window.h"
#include "ui/platform.h"

namespace vantelo {

namespace {

using C = ContractControl;

QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::size_t indexOf(ContractControl control) {
    return static_cast<std::size_t>(control);
}

// The main window's face (windowFaceFamily), at the size of its frames' captions.
QFont windowFont(bool bold) {
    QFont font(windowFaceFamily());
    font.setPointSizeF(9.75);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

// The number columns, whose texts stand at the right.
bool isNumberColumn(int column) {
    return column != static_cast<int>(plan_due_column);
}

// A control's caption as the window shows it, with its unit: "Tarifas (R$)".
QString captionOf(std::string_view caption, std::string_view unit) {
    return unit.empty()
               ? toQString(caption)
               : toQString(caption) + QStringLiteral(" (") + toQString(unit) + QLatin1Char(')');
}

QString captionOf(ContractControl control) {
    const ContractControlWords& words = contract_control_words(control);
    return captionOf(words.caption, words.unit);
}

} // namespace

// The plan's rows and, last, its totals, each cell's text asked of plan_cell as the view
// shows it. A screen reader reads every cell with its column's header.
class PlanModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    const PlanSheet& plan() const { return plan_; }

    void setPlan(PlanSheet plan) {
        beginResetModel();
        plan_ = std::move(plan);
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(plan_row_count(plan_));
    }

    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(plan_column_count);
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) {
            return {};
        }
        const auto row = static_cast<std::size_t>(index.row());
        const bool totals = row + 1 == plan_row_count(plan_);
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return toQString(
                plan_cell(plan_, row, static_cast<std::size_t>(index.column()), CellUse::Screen));
        case Qt::TextAlignmentRole:
            return isNumberColumn(index.column()) ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                  : int(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::FontRole:
            if (totals) {
                QFont font = windowFont(true);
                return font;
            }
            return {};
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section < 0 ||
            section >= static_cast<int>(plan_column_count)) {
            return QAbstractTableModel::headerData(section, orientation, role);
        }
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return toQString(plan_headers[static_cast<std::size_t>(section)]);
        case Qt::TextAlignmentRole:
            return isNumberColumn(section) ? int(Qt::AlignRight | Qt::AlignVCenter)
                                           : int(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return QAbstractTableModel::headerData(section, orientation, role);
        }
    }

private:
    PlanSheet plan_;
};

namespace {

// The plan's last row, its totals, alone: what the line pinned under the table shows.
class TotalsRow : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        return !parent.isValid() && row == sourceModel()->rowCount() - 1;
    }
};

// The plan's view. The copy key copies the whole plan, through the window's procedure, and
// Tab leaves the table instead of walking its cells, which the arrow keys do. The table's
// last row holds the totals: while it is scrolled out of view, a line under the table shows
// them beside whatever part of the plan is seen; scrolled to the end, the row itself is there
// and the line gives way. The layout places the line (totalsLine) under the table.
class PlanView : public QTableView {
public:
    // The rows the plan shows at least, the totals besides.
    static constexpr int fewestRows = 5;

    PlanView(std::function<void()> copy, QWidget* parent)
        : QTableView(parent), copy_(std::move(copy)), totals_(new QTableView(parent)) {
        setTabKeyNavigation(false);
        totals_->setObjectName(QStringLiteral("totaisPlano"));
        totals_->setAccessibleName(QStringLiteral("Totais do plano"));
        totals_->setFocusPolicy(Qt::NoFocus);
        totals_->setSelectionMode(QAbstractItemView::NoSelection);
        totals_->setFrameShape(QFrame::NoFrame);
        // The columns stand where the table's stand, inside its frame.
        totals_->setContentsMargins(frameWidth(), 0, frameWidth(), 0);
        totals_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        totals_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        totals_->horizontalHeader()->hide();
        totals_->verticalHeader()->hide();
        totals_->hide();
        for (QTableView* view : {static_cast<QTableView*>(this), totals_}) {
            view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
            view->setWordWrap(false);
        }
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, totals_->horizontalScrollBar(),
                &QScrollBar::setValue);
        connect(horizontalHeader(), &QHeaderView::sectionResized, totals_,
                [this](int column, int, int width) { totals_->setColumnWidth(column, width); });
        // Showing the line takes a row's height from the table, which moves the end of its
        // scrolling by one row: scrolled to the end the line stays away, short of it the line
        // stays, so the two never chase each other.
        const auto placeTotals = [this] {
            totals_->setVisible(model() != nullptr && model()->rowCount() > 0 &&
                                verticalScrollBar()->value() < verticalScrollBar()->maximum());
        };
        connect(verticalScrollBar(), &QScrollBar::valueChanged, this, placeTotals);
        connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, placeTotals);
    }

    void setModel(QAbstractItemModel* model) override {
        QTableView::setModel(model);
        auto* totalsRow = new TotalsRow(this);
        totalsRow->setSourceModel(model);
        totals_->setModel(totalsRow);
    }

    // Rows of the height given, all alike, so that a plan of 600 rows lays out at once; the
    // table as high as its fewest rows.
    void setRowHeight(int height) {
        for (QTableView* view : {static_cast<QTableView*>(this), totals_}) {
            view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
            view->verticalHeader()->setDefaultSectionSize(height);
        }
        totals_->setFixedHeight(height);
        setMinimumHeight(horizontalHeader()->sizeHint().height() + fewestRows * height +
                         2 * frameWidth());
    }

    // The layout gives the plan the room that is left over its fewest rows.
    QSize sizeHint() const override { return {QTableView::sizeHint().width(), minimumHeight()}; }

    QTableView* totalsLine() const { return totals_; }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::Copy)) {
            copy_();
            event->accept();
            return;
        }
        QTableView::keyPressEvent(event);
    }

private:
    std::function<void()> copy_;
    QTableView* totals_;
};

// The fields' frames, side by side, which scroll only where the screen is short of room: as
// high as they ask, and the first part of the window to give up room, so that the commands,
// the results and a few rows of the plan stay in view. Where the window is narrower than the
// frames side by side, they stand one under the other, and scroll up and down only.
class InputsArea : public QScrollArea {
public:
    explicit InputsArea(QWidget* parent)
        : QScrollArea(parent), content_(new QWidget(this)),
          frames_(new QBoxLayout(QBoxLayout::LeftToRight, content_)) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
        frames_->setContentsMargins(0, 0, 0, 0);
        frames_->setSpacing(4);
        setWidget(content_);
    }

    QWidget* content() const { return content_; }

    void addFrame(QWidget* frame) {
        frames_->addWidget(frame, 1);
        sideBySide_ +=
            frame->minimumSizeHint().width() + (sideBySide_ > 0 ? frames_->spacing() : 0);
    }

    QSize sizeHint() const override { return content_->sizeHint(); }
    QSize minimumSizeHint() const override { return {0, 3 * fontMetrics().height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        // By the area's own width, whether or not a scroll bar takes part of it, so that the
        // bar coming with the frames stacked cannot turn them side by side again.
        frames_->setDirection(width() >= sideBySide_ ? QBoxLayout::LeftToRight
                                                     : QBoxLayout::TopToBottom);
        QScrollArea::resizeEvent(event);
    }

private:
    QWidget* content_;
    QBoxLayout* frames_;
    int sideBySide_ = 0; // the width the frames need side by side
};

// A field as wide as the text given (an amount of a hundred thousand, by default; a longer
// text scrolls in it), and wider where the layout has room: Qt's fields ask for the room of
// 17 characters, which would widen the window past small screens.
class FieldEdit : public QLineEdit {
public:
    explicit FieldEdit(QWidget* parent, QString sample = QStringLiteral("000.000,00"))
        : QLineEdit(parent), sample_(std::move(sample)) {}

    QSize sizeHint() const override {
        QSize hint = QLineEdit::sizeHint();
        const QFontMetrics metrics = fontMetrics();
        hint.rwidth() +=
            metrics.horizontalAdvance(sample_) - 17 * metrics.horizontalAdvance(QLatin1Char('x'));
        return hint;
    }

private:
    QString sample_;
};

// The line that tells what the last command did, such as copying the plan. A status bar as
// a screen reader knows one: its message is its name, and a new message is a change of its
// name, which the reader announces. A message longer than the line is shortened in its
// middle (a long file path), and shown whole as the line's tool tip.
class StatusLine : public QStatusBar {
public:
    explicit StatusLine(QWidget* parent) : QStatusBar(parent) {
        setSizeGripEnabled(false);
        connect(this, &QStatusBar::messageChanged, this, [this](const QString& message) {
            setToolTip(message);
            // Qt repaints only the part of the line where its own text would stand.
            update();
        });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect line = contentsRect().adjusted(2, 0, -2, 0);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(line, Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                         fontMetrics().elidedText(currentMessage(), Qt::ElideMiddle, line.width()));
    }
};

// A frame whose caption is bold and red like the main window's, over controls in the
// window's regular face.
RedCaptionFrame* frame(const QString& caption, QWidget* parent) {
    auto* box = new RedCaptionFrame(caption, parent);
    box->setFont(windowFont(true));
    return box;
}

// A frame's grid, closer than the style's own, so that the whole window fits a screen of
// 800 × 600.
QGridLayout* closeGrid(QWidget* frame) {
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(8, 4, 8, 6);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    return grid;
}

template <typename Widget>
Widget* regular(Widget* widget) {
    widget->setFont(windowFont(false));
    return widget;
}

QComboBox* choiceBox(std::initializer_list<const char*> items, QWidget* parent) {
    auto* box = regular(new QComboBox(parent));
    for (const char* item : items) {
        box->addItem(QString::fromUtf8(item));
    }
    return box;
}

// The fields that a procedure rewrites when they lose the focus.
bool isField(ContractControl control) {
    return indexOf(control) >= indexOf(C::TipoValor) && indexOf(control) < indexOf(C::Calcular);
}

} // namespace

ContractCheckWindow::ContractCheckWindow(ContractHost host, QWidget* parent)
    : QWidget(parent, Qt::Window), host_(std::move(host)) {
    setObjectName(QStringLiteral("contrato"));
    setWindowTitle(toQString(contract_window_title));
    showIconAfterFirstPaint(this);
    createControls();
    bindEvents();

    contract_load(*this, host_.locale, host_.today());

    // As large as its contents ask, with room for a dozen rows of the plan more, within the
    // screen and under a title bar; where the contents take nearly the screen's width, the
    // whole screen.
    if (const QScreen* screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        const int row =
            qobject_cast<QTableView*>(control(C::Plano))->verticalHeader()->defaultSectionSize();
        const QSize wanted = layout()->sizeHint() + QSize(0, 12 * row);
        // The window manager's frame, guessed: a title bar and a thin border.
        const int border = 6;
        const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight);
        const QRect underTitle = available.adjusted(border, titleBar + border, -border, -border);
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                        wanted.boundedTo(underTitle.size()), underTitle));
        if (wanted.width() > available.width() * 9 / 10) {
            setWindowState(Qt::WindowMaximized);
        }
    }
}

ContractCheckWindow::~ContractCheckWindow() {
    // The focused field loses the focus as the widgets go: nothing may run then.
    disconnect(focusTracking_);
}

QWidget* ContractCheckWindow::control(ContractControl control) const {
    return controls_[indexOf(control)];
}

void ContractCheckWindow::createControls() {
    auto set = [this](ContractControl control, QWidget* widget) {
        widget->setObjectName(toQString(contract_control_name(control)));
        controls_[indexOf(control)] = widget;
        return widget;
    };
    auto label = [](const QString& caption, QWidget* buddy, QWidget* parent) {
        auto* text = regular(new QLabel(caption, parent));
        text->setBuddy(buddy);
        return text;
    };
    // A field that shares its caption with another is named, and told by its tool tip, apart.
    auto named = [](QLineEdit* edit, ContractControl control) {
        edit->setAccessibleName(captionOf(control));
        edit->setToolTip(edit->accessibleName());
        return edit;
    };
    auto field = [&](ContractControl control, QWidget* parent, bool number = true) {
        auto* edit = new FieldEdit(parent);
        edit->setFont(windowFont(true));
        if (number) {
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        set(control, edit);
        return edit;
    };

    // What the user types scrolls, where the screen is short of room, above the rest.
    auto* inputs = new InputsArea(this);
    QWidget* content = inputs->content();

    // The contract.
    RedCaptionFrame* contract = frame(QStringLiteral("Contrato"), content);
    QGridLayout* contractGrid = closeGrid(contract);
    QComboBox* kind = choiceBox({"Valor liberado (R$)", "Valor financiado (R$)"}, contract);
    kind->setAccessibleName(captionOf(C::TipoValor));
    set(C::TipoValor, kind);
    contractGrid->addWidget(kind, 0, 0);
    contractGrid->addWidget(field(C::Valor, contract), 0, 1);
    int row = 1;
    for (const ContractControl control : {C::Taxa, C::Parcelas}) {
        QLineEdit* edit = field(control, contract);
        contractGrid->addWidget(label(captionOf(control), edit, contract), row, 0);
        contractGrid->addWidget(edit, row++, 1);
    }
    QComboBox* system =
        choiceBox({"Price (prestações iguais)", "SAC (amortizações iguais)"}, contract);
    set(C::Sistema, system);
    contractGrid->addWidget(label(captionOf(C::Sistema), system, contract), row, 0);
    contractGrid->addWidget(system, row++, 1);
    const QString datePlaceholder = toQString(date_pattern(host_.locale.dates));
    for (const ContractControl control : {C::DataContratacao, C::PrimeiraParcela}) {
        QLineEdit* edit = field(control, contract, false);
        edit->setPlaceholderText(datePlaceholder);
        contractGrid->addWidget(label(captionOf(control), edit, contract), row, 0);
        contractGrid->addWidget(edit, row++, 1);
    }
    // The CET the contract states, a month and a year, side by side.
    auto* statedPair = new QHBoxLayout;
    statedPair->setSpacing(4);
    const std::pair<C, const char*> statedFields[] = {
        {C::CetInformadoMensal, "a.m."},
        {C::CetInformadoAnual, "a.a."},
    };
    for (const auto& [control, placeholder] : statedFields) {
        QLineEdit* edit = named(field(control, contract), control);
        edit->setPlaceholderText(QString::fromUtf8(placeholder));
        statedPair->addWidget(edit);
    }
    contractGrid->addWidget(
        label(QStringLiteral("CET informado (%)"), control(C::CetInformadoMensal), contract), row,
        0);
    contractGrid->addLayout(statedPair, row++, 1);
    contractGrid->setRowStretch(row, 1);

    // Fees, insurance and IOF.
    RedCaptionFrame* costs = frame(QStringLiteral("Tarifas, seguro e IOF"), content);
    QGridLayout* costsGrid = closeGrid(costs);
    QLineEdit* fees = field(C::Tarifas, costs);
    QComboBox* feesPayment = choiceBox({"pagas no ato", "financiadas"}, costs);
    feesPayment->setAccessibleName(captionOf(C::PagamentoTarifas));
    set(C::PagamentoTarifas, feesPayment);
    costsGrid->addWidget(label(captionOf(C::Tarifas), fees, costs), 0, 0);
    costsGrid->addWidget(fees, 0, 1);
    costsGrid->addWidget(feesPayment, 0, 2);
    QLineEdit* insurance = field(C::Seguro, costs);
    QComboBox* insurancePayment = choiceBox({"pago no ato", "financiado"}, costs);
    insurancePayment->setAccessibleName(captionOf(C::PagamentoSeguro));
    set(C::PagamentoSeguro, insurancePayment);
    costsGrid->addWidget(label(captionOf(C::Seguro), insurance, costs), 1, 0);
    costsGrid->addWidget(insurance, 1, 1);
    costsGrid->addWidget(insurancePayment, 1, 2);
    QComboBox* iof = choiceBox({"calculado", "informado em R$", "sem IOF"}, costs);
    set(C::Iof, iof);
    QComboBox* iofPayment = choiceBox({"pago no ato", "financiado"}, costs);
    iofPayment->setAccessibleName(captionOf(C::PagamentoIof));
    set(C::PagamentoIof, iofPayment);
    costsGrid->addWidget(label(captionOf(C::Iof), iof, costs), 2, 0);
    costsGrid->addWidget(iof, 2, 1);
    costsGrid->addWidget(iofPayment, 2, 2);
    QLineEdit* iofAmount = field(C::ValorIof, costs);
    costsGrid->addWidget(label(captionOf(C::ValorIof), iofAmount, costs), 3, 0);
    costsGrid->addWidget(iofAmount, 3, 1);
    // The IOF's rates side by side, the additional one first, as the sentence under them
    // and the help give them.
    QLineEdit* additional = named(field(C::AliquotaAdicional, costs), C::AliquotaAdicional);
    QLineEdit* daily = named(field(C::AliquotaDiaria, costs), C::AliquotaDiaria);
    costsGrid->addWidget(label(QStringLiteral("Alíquotas do IOF (%)"), additional, costs), 4, 0);
    costsGrid->addWidget(additional, 4, 1);
    costsGrid->addWidget(daily, 4, 2);
    auto* inForce = regular(new QLabel(costs));
    inForce->setWordWrap(true);
    set(C::VigenciaIof, inForce);
    costsGrid->addWidget(inForce, 5, 0, 1, 3);
    costsGrid->setRowStretch(6, 1);

    inputs->addFrame(contract);
    inputs->addFrame(costs);

    // The commands in a row under the fields, then the line that tells what the last one did.
    auto* commands = new QHBoxLayout;
    for (const ContractControl control :
         {C::Calcular, C::CopiarPlano, C::SalvarPlano, C::Ajuda, C::Fechar}) {
        auto* button = regular(new QPushButton(captionOf(control), this));
        button->setAutoDefault(false);
        set(control, button);
        commands->addWidget(button);
    }
    auto* status = regular(new StatusLine(this));
    set(C::Situacao, status);
    commands->addWidget(status, 1);

    // The results: texts the program writes, read-only, each read with its caption, in the
    // order Tab takes them, three to a row.
    RedCaptionFrame* results = frame(QStringLiteral("Resultados"), this);
    QGridLayout* resultsGrid = closeGrid(results);
    resultsGrid->setVerticalSpacing(0);
    constexpr int perRow = 3;
    int place = 0;
    for (std::size_t i = indexOf(C::PrimeiraPrestacao); i <= indexOf(C::CetAnual); ++i) {
        const auto control = static_cast<ContractControl>(i);
        QLineEdit* edit = regular(field(control, results));
        edit->setReadOnly(true);
        // Without the box that the fields have: these are the program's to write.
        edit->setFrame(false);
        const int r = place / perRow;
        const int c = (place % perRow) * 2;
        resultsGrid->addWidget(label(captionOf(control), edit, results), r, c);
        resultsGrid->addWidget(edit, r, c + 1);
        ++place;
    }
    auto* sentence = regular(new QLabel(results));
    sentence->setWordWrap(true);
    sentence->setTextInteractionFlags(Qt::TextSelectableByMouse);
    set(C::Comparacao, sentence);
    resultsGrid->addWidget(sentence, (place + perRow - 1) / perRow, 0, 1, 2 * perRow);
    for (int c = 1; c < 2 * perRow; c += 2) {
        resultsGrid->setColumnStretch(c, 1);
    }

    // The plan, which takes the room that is left.
    RedCaptionFrame* planFrame = frame(captionOf(C::Plano), this);
    auto* planLayout = new QVBoxLayout(planFrame);
    planLayout->setContentsMargins(8, 4, 8, 6);
    model_ = new PlanModel(this);
    auto* view =
        regular(new PlanView([this] { contract_copy_plan(*this, host_.locale); }, planFrame));
    view->setModel(model_);
    view->verticalHeader()->hide();
    view->setRowHeight(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setFont(windowFont(true));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setAlternatingRowColors(true);
    view->setAccessibleName(planFrame->title());
    set(C::Plano, view);
    planLayout->setSpacing(0);
    planLayout->addWidget(view);
    planLayout->addWidget(view->totalsLine());
    // Its commands in its context menu too, with the keys that do them in the table.
    const std::pair<C, QKeySequence::StandardKey> planCommands[] = {
        {C::CopiarPlano, QKeySequence::Copy},
        {C::SalvarPlano, QKeySequence::Save},
    };
    view->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (const auto& [command, key] : planCommands) {
        auto* action =
            new QAction(qobject_cast<QPushButton*>(control(command))->text() + QLatin1Char('\t') +
                            QKeySequence(key).toString(QKeySequence::NativeText),
                        view);
        action->setObjectName(control(command)->objectName() + QStringLiteral("Menu"));
        view->addAction(action);
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);
    // The window may be made smaller than its contents: the fields then scroll.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    column->addWidget(inputs);
    column->addLayout(commands);
    column->addWidget(results);
    column->addWidget(planFrame, 1);

    // Tab goes through the fields, the commands, the results and the plan, in that order.
    QWidget* previous = nullptr;
    for (std::size_t i = 0; i < contract_control_count; ++i) {
        QWidget* widget = controls_[i];
        if (widget->focusPolicy() == Qt::NoFocus) {
            continue;
        }
        if (previous != nullptr) {
            setTabOrder(previous, widget);
        }
        previous = widget;
    }
}

void ContractCheckWindow::bindEvents() {
    const ContractLocale& locale = host_.locale;
    auto command = [this](ContractControl button, auto procedure) {
        connect(qobject_cast<QPushButton*>(control(button)), &QPushButton::clicked, this,
                procedure);
    };
    command(C::Calcular, [this, &locale] { contract_calculate(*this, locale); });
    command(C::CopiarPlano, [this, &locale] { contract_copy_plan(*this, locale); });
    command(C::SalvarPlano, [this, &locale] { contract_save_plan(*this, locale); });
    command(C::Ajuda, [this, &locale] { contract_help(*this, locale); });
    command(C::Fechar, [this] { close(); });

    auto* plan = control(C::Plano);
    connect(plan->findChild<QAction*>(QStringLiteral("copiarPlanoMenu")), &QAction::triggered, this,
            [this, &locale] { contract_copy_plan(*this, locale); });
    connect(plan->findChild<QAction*>(QStringLiteral("salvarPlanoMenu")), &QAction::triggered, this,
            [this, &locale] { contract_save_plan(*this, locale); });

    // Enter in a field calculates.
    for (ContractControl input :
         {C::Valor, C::Taxa, C::Parcelas, C::DataContratacao, C::PrimeiraParcela, C::Tarifas,
          C::Seguro, C::ValorIof, C::AliquotaAdicional, C::AliquotaDiaria, C::CetInformadoMensal,
          C::CetInformadoAnual}) {
        connect(qobject_cast<QLineEdit*>(control(input)), &QLineEdit::returnPressed, this,
                [this, &locale] { contract_calculate(*this, locale); });
    }
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, [this, &locale] { contract_help(*this, locale); });
    auto* save = new QShortcut(QKeySequence::Save, this);
    connect(save, &QShortcut::activated, this,
            [this, &locale] { contract_save_plan(*this, locale); });

    connect(qobject_cast<QComboBox*>(control(C::Iof)), &QComboBox::currentIndexChanged, this,
            [this] { contract_iof_chosen(*this); });

    // The amount field is named by the kind of amount chosen, in full.
    auto* kind = qobject_cast<QComboBox*>(control(C::TipoValor));
    auto nameAmount = [this, kind] {
        control(C::Valor)->setAccessibleName(
            captionOf(amount_caption(kind->currentIndex()), contract_control_words(C::Valor).unit));
    };
    connect(kind, &QComboBox::currentIndexChanged, this, nameAmount);
    nameAmount();

    focusTracking_ = connect(qApp, &QApplication::focusChanged, this,
                             [this](QWidget*, QWidget* now) { onFocusChanged(now); });
}

void ContractCheckWindow::onFocusChanged(QWidget* now) {
    // No field is rewritten while a box that names it is open: the focus is then on none.
    const std::optional<ContractControl> left =
        controlLeft<ContractControl>(*this, controls_, focused_, now);
    if (left && isField(*left)) {
        contract_field_left(*this, host_.locale, *left);
    }
}

void ContractCheckWindow::takeMainWindowValues(const MainWindowValues& values) {
    contract_take_main_values(*this, host_.locale, values);
}

namespace {

[[noreturn]] void refuse(ContractControl control, const char* operation) {
    throw RuntimeError(ErrorKind::InvalidArgument, std::string(operation) + " on " +
                                                       std::string(contract_control_name(control)));
}

} // namespace

std::string ContractCheckWindow::text(ContractControl control) const {
    QWidget* widget = this->control(control);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        return edit->text().toStdString();
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return label->text().toStdString();
    }
    if (auto* status = qobject_cast<QStatusBar*>(widget)) {
        return status->currentMessage().toStdString();
    }
    refuse(control, "text");
}

void ContractCheckWindow::set_text(ContractControl control, std::string_view text) {
    QWidget* widget = this->control(control);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(toQString(text));
        // Show a long text from its start.
        edit->setCursorPosition(0);
        return;
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(toQString(text));
        return;
    }
    if (auto* status = qobject_cast<QStatusBar*>(widget)) {
        status->showMessage(toQString(text));
        return;
    }
    refuse(control, "set_text");
}

int ContractCheckWindow::choice(ContractControl control) const {
    if (auto* box = qobject_cast<QComboBox*>(this->control(control))) {
        return box->currentIndex();
    }
    refuse(control, "choice");
}

void ContractCheckWindow::set_choice(ContractControl control, int index) {
    auto* box = qobject_cast<QComboBox*>(this->control(control));
    if (box == nullptr || index < 0 || index >= box->count()) {
        refuse(control, "set_choice");
    }
    box->setCurrentIndex(index);
}

const PlanSheet& ContractCheckWindow::plan() const {
    return model_->plan();
}

void ContractCheckWindow::set_plan(PlanSheet plan) {
    model_->setPlan(std::move(plan));
    auto* view = qobject_cast<QTableView*>(control(C::Plano));
    view->resizeColumnsToContents();
    // A little air between the columns of numbers, which stand at the right.
    const int gap = view->fontMetrics().horizontalAdvance(QStringLiteral("00"));
    for (int column = 0; column < model_->columnCount(); ++column) {
        view->setColumnWidth(column, view->columnWidth(column) + gap);
    }
    // No current cell: taking the focus, the table makes its first cell current, after a
    // screen reader has heard the table itself and its description.
}

void ContractCheckWindow::set_description(ContractControl control, std::string_view text) {
    this->control(control)->setAccessibleDescription(toQString(text));
}

void ContractCheckWindow::set_focus(ContractControl control) {
    QWidget* widget = this->control(control);
    if (!widget->isEnabled() || widget->focusPolicy() == Qt::NoFocus) {
        refuse(control, "set_focus");
    }
    widget->setFocus(Qt::OtherFocusReason);
}

bool ContractCheckWindow::enabled(ContractControl control) const {
    return this->control(control)->isEnabled();
}

void ContractCheckWindow::set_enabled(ContractControl control, bool enabled) {
    this->control(control)->setEnabled(enabled);
}

void ContractCheckWindow::message_box(std::string_view text, std::string_view title, BoxKind kind) {
    host_.present(this, displayText(text), toQString(title), kind);
}

void ContractCheckWindow::set_clipboard(std::string_view text) {
    QGuiApplication::clipboard()->setText(toQString(text));
}

SaveOutcome ContractCheckWindow::save_file(std::string_view suggested_name,
                                           std::string_view bytes) {
    const QString path = host_.chooseSaveFile(this, toQString(suggested_name));
    if (path.isEmpty()) {
        return {SaveOutcome::Status::Cancelled, {}, {}};
    }
    const std::string shown = QDir::toNativeSeparators(path).toStdString();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !file.commit()) {
        return {SaveOutcome::Status::Failed, shown, file.errorString().toStdString()};
    }
    return {SaveOutcome::Status::Saved, shown, {}};
}

QString askSaveFileName(QWidget* parent, const QString& suggestedName) {
    QFileDialog dialog(parent, QStringLiteral("Salvar o plano de pagamento"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Planilha CSV (*.csv)"));
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

ContractHost contractHostFor(const QLocale& locale) {
    return ContractHost{{separatorsOf(locale), dateFormOf(locale)},
                        [] { return toYearMonthDay(QDate::currentDate()); }};
}

namespace {

// Opens the contract window from the main window, builds it the first time, and closes it
// with the main window.
class ContractOpener : public QObject {
public:
    ContractOpener(MainWindow& window, ContractHost host)
        : QObject(&window), main_(window), host_(std::move(host)) {
        window.installEventFilter(this);
    }

    ~ContractOpener() override { delete contract_.data(); }

    void open() {
        if (contract_.isNull()) {
            contract_ = new ContractCheckWindow(host_);
            contract_->setAttribute(Qt::WA_DeleteOnClose);
        }
        contract_->takeMainWindowValues({main_.text(Control::Financiamento),
                                         main_.text(Control::Juros), main_.text(Control::Meses),
                                         main_.text(Control::Prestação), main_.entrada() == 1});
        contract_->show();
        contract_->raise();
        contract_->activateWindow();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &main_ && event->type() == QEvent::Close && !contract_.isNull()) {
            contract_->close();
        }
        return false;
    }

private:
    MainWindow& main_;
    ContractHost host_;
    QPointer<ContractCheckWindow> contract_;
};

} // namespace

void offerContractWindow(MainWindow& window, ContractHost host) {
    auto* opener = new ContractOpener(window, std::move(host));
    auto* action = new QAction(QStringLiteral("Conferir um contrato..."), &window);
    action->setObjectName(QStringLiteral("conferirContrato"));
    action->setShortcut(QKeySequence(contractWindowKey));
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, opener, [opener] { opener->open(); });
    window.addAction(action);
    window.setContextMenuPolicy(Qt::ActionsContextMenu);
}

} // namespace vantelo
