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
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <utility>

#include "calc/errors.h"
#include "procedures/window.h"
#include "ui/controls.h"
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
    return column != 1;
}

} // namespace

// The plan's rows and, last, its totals, each cell as the procedures wrote it. A screen
// reader reads every cell with its column's header.
class PlanModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    const PlanTable& plan() const { return plan_; }

    void setPlan(PlanTable plan) {
        beginResetModel();
        plan_ = std::move(plan);
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        if (parent.isValid() || plan_.empty()) {
            return 0;
        }
        return static_cast<int>(plan_.rows.size()) + 1;
    }

    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(plan_column_count);
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) {
            return {};
        }
        const auto row = static_cast<std::size_t>(index.row());
        const bool totals = row == plan_.rows.size();
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole: {
            const PlanTable::Row& cells = totals ? plan_.totals : plan_.rows[row];
            return toQString(cells[static_cast<std::size_t>(index.column())]);
        }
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
    PlanTable plan_;
};

namespace {

// The plan's view: the copy key copies the whole plan, through the window's procedure, and
// Tab leaves the table instead of walking its cells, which the arrow keys do.
class PlanView : public QTableView {
public:
    explicit PlanView(std::function<void()> copy, QWidget* parent)
        : QTableView(parent), copy_(std::move(copy)) {
        setTabKeyNavigation(false);
    }

    // A few rows: the layout gives the plan the room that is left, and the window scrolls
    // only when that is less than its minimum.
    QSize sizeHint() const override { return {QTableView::sizeHint().width(), minimumHeight()}; }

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
};

// A frame whose caption is bold and red like the main window's, over controls in the
// window's regular face.
RedCaptionFrame* frame(const QString& caption, QWidget* parent) {
    auto* box = new RedCaptionFrame(caption, parent);
    box->setFont(windowFont(true));
    return box;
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

} // namespace

ContractCheckWindow::ContractCheckWindow(ContractHost host, QWidget* parent)
    : QWidget(parent, Qt::Window), host_(std::move(host)) {
    setObjectName(QStringLiteral("contrato"));
    setWindowTitle(toQString(contract_window_title));
    showIconAfterFirstPaint(this);
    createControls();
    bindEvents();

    contract_load(*this, host_.locale, host_.today());

    // As large as its contents ask, within the screen; what does not fit scrolls.
    if (const QScreen* screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        const auto* scroll = findChild<QScrollArea*>();
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // Room for a dozen instalments more than the plan asks for.
        const int rows = 12 * control(C::Plano)->fontMetrics().height() * 3 / 2;
        const QSize wanted = (scroll->widget()->sizeHint() + QSize(bar, bar + rows))
                                 .boundedTo(available.size() * 0.9);
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, wanted, available));
    }
}

ContractCheckWindow::~ContractCheckWindow() = default;

QWidget* ContractCheckWindow::control(ContractControl control) const {
    return controls_[indexOf(control)];
}

void ContractCheckWindow::createControls() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The window may be made smaller than its contents, which then scroll.
    outer->setSizeConstraint(QLayout::SetNoConstraint);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);
    auto* content = new QWidget(scroll);
    scroll->setWidget(content);

    auto set = [this](ContractControl control, QWidget* widget) {
        widget->setObjectName(toQString(contract_control_name(control)));
        controls_[indexOf(control)] = widget;
        return widget;
    };
    auto label = [](const char* caption, QWidget* buddy, QWidget* parent) {
        auto* text = regular(new QLabel(QString::fromUtf8(caption), parent));
        text->setBuddy(buddy);
        return text;
    };
    auto field = [&](ContractControl control, QWidget* parent, bool number = true) {
        auto* edit = new QLineEdit(parent);
        edit->setFont(windowFont(true));
        if (number) {
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        set(control, edit);
        return edit;
    };

    // The contract.
    RedCaptionFrame* contract = frame(QStringLiteral("Contrato"), content);
    auto* contractGrid = new QGridLayout(contract);
    QComboBox* kind =
        choiceBox({"Valor liberado ao cliente (R$)", "Valor financiado (R$)"}, contract);
    kind->setAccessibleName(QStringLiteral("Valor informado"));
    set(C::TipoValor, kind);
    contractGrid->addWidget(kind, 0, 0);
    contractGrid->addWidget(field(C::Valor, contract), 0, 1);
    const std::pair<C, const char*> contractFields[] = {
        {C::Taxa, "Taxa de juros mensal (%)"},
        {C::Parcelas, "Nº de parcelas"},
    };
    int row = 1;
    for (const auto& [control, caption] : contractFields) {
        QLineEdit* edit = field(control, contract);
        contractGrid->addWidget(label(caption, edit, contract), row, 0);
        contractGrid->addWidget(edit, row++, 1);
    }
    QComboBox* system =
        choiceBox({"Price (prestações iguais)", "SAC (amortizações iguais)"}, contract);
    set(C::Sistema, system);
    contractGrid->addWidget(label("Sistema", system, contract), row, 0);
    contractGrid->addWidget(system, row++, 1);
    const QString datePlaceholder = toQString(date_pattern(host_.locale.dates));
    const std::pair<C, const char*> dateFields[] = {
        {C::DataContratacao, "Data da contratação"},
        {C::PrimeiraParcela, "Data da primeira parcela"},
    };
    for (const auto& [control, caption] : dateFields) {
        QLineEdit* edit = field(control, contract, false);
        edit->setPlaceholderText(datePlaceholder);
        contractGrid->addWidget(label(caption, edit, contract), row, 0);
        contractGrid->addWidget(edit, row++, 1);
    }
    contractGrid->setRowStretch(row, 1);

    // Fees, insurance and IOF.
    RedCaptionFrame* costs = frame(QStringLiteral("Tarifas, seguro e IOF"), content);
    auto* costsGrid = new QGridLayout(costs);
    QLineEdit* fees = field(C::Tarifas, costs);
    QComboBox* feesPayment = choiceBox({"pagas no ato", "financiadas"}, costs);
    feesPayment->setAccessibleName(QStringLiteral("Pagamento das tarifas"));
    set(C::PagamentoTarifas, feesPayment);
    costsGrid->addWidget(label("Tarifas (R$)", fees, costs), 0, 0);
    costsGrid->addWidget(fees, 0, 1);
    costsGrid->addWidget(feesPayment, 0, 2);
    QLineEdit* insurance = field(C::Seguro, costs);
    QComboBox* insurancePayment = choiceBox({"pago no ato", "financiado"}, costs);
    insurancePayment->setAccessibleName(QStringLiteral("Pagamento do seguro"));
    set(C::PagamentoSeguro, insurancePayment);
    costsGrid->addWidget(label("Seguro (R$)", insurance, costs), 1, 0);
    costsGrid->addWidget(insurance, 1, 1);
    costsGrid->addWidget(insurancePayment, 1, 2);
    QComboBox* iof = choiceBox({"calculado", "informado em R$", "sem IOF"}, costs);
    set(C::Iof, iof);
    QComboBox* iofPayment = choiceBox({"pago no ato", "financiado"}, costs);
    iofPayment->setAccessibleName(QStringLiteral("Pagamento do IOF"));
    set(C::PagamentoIof, iofPayment);
    costsGrid->addWidget(label("IOF", iof, costs), 2, 0);
    costsGrid->addWidget(iof, 2, 1);
    costsGrid->addWidget(iofPayment, 2, 2);
    QLineEdit* iofAmount = field(C::ValorIof, costs);
    costsGrid->addWidget(label("Valor do IOF (R$)", iofAmount, costs), 3, 0);
    costsGrid->addWidget(iofAmount, 3, 1);
    QLineEdit* additional = field(C::AliquotaAdicional, costs);
    costsGrid->addWidget(label("Alíquota adicional (%)", additional, costs), 4, 0);
    costsGrid->addWidget(additional, 4, 1);
    QLineEdit* daily = field(C::AliquotaDiaria, costs);
    costsGrid->addWidget(label("Alíquota diária (%)", daily, costs), 5, 0);
    costsGrid->addWidget(daily, 5, 1);
    auto* inForce = regular(new QLabel(costs));
    inForce->setWordWrap(true);
    set(C::VigenciaIof, inForce);
    costsGrid->addWidget(inForce, 6, 0, 1, 3);
    costsGrid->setRowStretch(7, 1);

    // The CET the contract states.
    RedCaptionFrame* stated = frame(QStringLiteral("CET informado no contrato"), content);
    auto* statedRow = new QHBoxLayout(stated);
    const std::pair<C, const char*> statedFields[] = {
        {C::CetInformadoMensal, "a.m. (%)"},
        {C::CetInformadoAnual, "a.a. (%)"},
    };
    for (const auto& [control, caption] : statedFields) {
        QLineEdit* edit = field(control, stated);
        QLabel* text = label(caption, edit, stated);
        edit->setAccessibleName(QStringLiteral("CET informado ") + text->text());
        statedRow->addWidget(text);
        statedRow->addWidget(edit);
    }

    // The commands, one below the other as in the main window.
    RedCaptionFrame* options = frame(QStringLiteral("Opções"), content);
    auto* optionsColumn = new QVBoxLayout(options);
    const std::pair<C, const char*> commands[] = {
        {C::Calcular, "Calcular"},
        {C::CopiarPlano, "Copiar plano"},
        {C::SalvarPlano, "Salvar CSV..."},
        {C::Ajuda, "Ajuda"},
        {C::Fechar, "Fechar"},
    };
    for (const auto& [control, caption] : commands) {
        auto* button = regular(new QPushButton(QString::fromUtf8(caption), options));
        button->setAutoDefault(false);
        set(control, button);
        optionsColumn->addWidget(button);
    }
    optionsColumn->addStretch(1);

    // The results: texts the program writes, read-only, each read with its caption.
    RedCaptionFrame* results = frame(QStringLiteral("Resultados"), content);
    auto* resultsGrid = new QGridLayout(results);
    const std::pair<C, const char*> resultFields[] = {
        {C::PrimeiraPrestacao, "1ª prestação"},
        {C::UltimaPrestacao, "Última prestação"},
        {C::TotalPago, "Total pago"},
        {C::ValorFinanciado, "Valor financiado"},
        {C::ValorLiberado, "Valor liberado"},
        {C::TotalJuros, "Total de juros"},
        {C::PagoNoAto, "Pago no ato"},
        {C::Recebido, "Recebido pelo cliente"},
        {C::IofTotal, "IOF"},
        {C::CetMensal, "CET a.m."},
        {C::CetAnual, "CET a.a."},
    };
    int place = 0;
    for (const auto& [control, caption] : resultFields) {
        QLineEdit* edit = regular(field(control, results));
        edit->setReadOnly(true);
        const int r = place / 3;
        const int c = (place % 3) * 2;
        resultsGrid->addWidget(label(caption, edit, results), r, c);
        resultsGrid->addWidget(edit, r, c + 1);
        ++place;
    }
    auto* sentence = regular(new QLabel(results));
    sentence->setWordWrap(true);
    sentence->setTextInteractionFlags(Qt::TextSelectableByMouse);
    set(C::Comparacao, sentence);
    resultsGrid->addWidget(sentence, place / 3 + 1, 0, 1, 6);
    for (int c = 1; c < 6; c += 2) {
        resultsGrid->setColumnStretch(c, 1);
    }

    // The plan, which takes the room that is left.
    RedCaptionFrame* planFrame = frame(QStringLiteral("Plano de pagamento"), content);
    auto* planLayout = new QVBoxLayout(planFrame);
    model_ = new PlanModel(this);
    auto* view =
        regular(new PlanView([this] { contract_copy_plan(*this, host_.locale); }, planFrame));
    view->setModel(model_);
    view->verticalHeader()->hide();
    // Rows as high as a line of text, all alike: a plan of 600 rows lays out at once.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() * 3 / 2);
    view->horizontalHeader()->setFont(windowFont(true));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setAlternatingRowColors(true);
    view->setWordWrap(false);
    view->setAccessibleName(planFrame->title());
    // Room for a few rows at least; the plan scrolls within its frame.
    view->setMinimumHeight(view->fontMetrics().height() * 5);
    set(C::Plano, view);
    planLayout->addWidget(view);

    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(contract);
    left->addWidget(stated);
    top->addLayout(left);
    top->addWidget(costs);
    top->addWidget(options);
    auto* column = new QVBoxLayout(content);
    column->addLayout(top);
    column->addWidget(results);
    column->addWidget(planFrame, 1);
    auto* status = regular(new QStatusBar(content));
    status->setSizeGripEnabled(false);
    set(C::Situacao, status);
    column->addWidget(status);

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

    // The amount field is named by the kind of amount chosen.
    auto* kind = qobject_cast<QComboBox*>(control(C::TipoValor));
    auto nameAmount = [this, kind] { control(C::Valor)->setAccessibleName(kind->currentText()); };
    connect(kind, &QComboBox::currentIndexChanged, this, nameAmount);
    nameAmount();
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

const PlanTable& ContractCheckWindow::plan() const {
    return model_->plan();
}

void ContractCheckWindow::set_plan(PlanTable plan) {
    model_->setPlan(std::move(plan));
    auto* view = qobject_cast<QTableView*>(control(C::Plano));
    view->resizeColumnsToContents();
    // A little air between the columns of numbers, which stand at the right.
    const int gap = view->fontMetrics().horizontalAdvance(QStringLiteral("0000"));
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

void ContractCheckWindow::message_box(std::string_view text, std::string_view title) {
    host_.present(this, displayText(text), toQString(title));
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
