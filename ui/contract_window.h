#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <chrono>
#include <functional>

#include "procedures/contract.h"
#include "procedures/contract_window.h"
#include "ui/message_box.h"

class QLocale;

namespace vantelo {

class MainWindow;
class PlanModel;

// Asks where to save a file, offering the name given; an empty path when the user cancels.
using SaveFileChooser = std::function<QString(QWidget* parent, const QString& suggestedName)>;

// The program's chooser: the desktop's save dialog, in the user's documents folder.
QString askSaveFileName(QWidget* parent, const QString& suggestedName);

// What the contract window takes from the host: the user's conventions, the clock, and the
// way boxes and the save dialog are shown, which tests replace.
struct ContractHost {
    ContractLocale locale;
    std::function<std::chrono::year_month_day()> today;
    MessagePresenter present = execMessageBox;
    SaveFileChooser chooseSaveFile = askSaveFileName;
};

// The host of the program: the locale's separators and date form, and the system's clock.
ContractHost contractHostFor(const QLocale& locale);

// The window that checks a contract, `Conferir um contrato`: the contract's terms, its fees,
// insurance and IOF, the CET it states, the commands, the results and the payment plan, one
// under the other. It runs the contract procedures on its widgets through the window
// operations. Laid out by Qt's layouts, so it grows with the plan and with the display's
// scale; on a short screen the fields scroll, and the commands, the results and a few rows of
// the plan stay in view.
class ContractCheckWindow : public QWidget, public ContractWindow {
public:
    explicit ContractCheckWindow(ContractHost host, QWidget* parent = nullptr);
    ~ContractCheckWindow() override;

    // The widget of a control.
    QWidget* control(ContractControl control) const;

    // Fills in the main window's values, as contract_take_main_values does.
    void takeMainWindowValues(const MainWindowValues& values);

    std::string text(ContractControl control) const override;
    void set_text(ContractControl control, std::string_view text) override;
    int choice(ContractControl control) const override;
    void set_choice(ContractControl control, int index) override;
    const PlanSheet& plan() const override;
    void set_plan(PlanSheet plan) override;
    void set_description(ContractControl control, std::string_view text) override;
    void set_focus(ContractControl control) override;
    bool enabled(ContractControl control) const override;
    void set_enabled(ContractControl control, bool enabled) override;
    void message_box(std::string_view text, std::string_view title, BoxKind kind) override;
    void set_clipboard(std::string_view text) override;
    SaveOutcome save_file(std::string_view suggested_name, std::string_view bytes) override;

private:
    void createControls();
    void bindEvents();
    // A field the focus leaves within the window is rewritten by contract_field_left.
    void onFocusChanged(QWidget* now);

    ContractHost host_;
    PlanModel* model_ = nullptr;
    std::array<QWidget*, contract_control_count> controls_{};
    QMetaObject::Connection focusTracking_;
    QPointer<QWidget> focused_;
};

// Gives the main window, without adding a control to it, two ways to open the contract
// window with its Financiamento, Juros, Meses and Entrada: the key F2 and an entry in the
// window's context menu. The contract window is built when it first opens, and closes with
// the main window.
void offerContractWindow(MainWindow& window, ContractHost host);

// The key that opens the contract window from the main window.
inline constexpr auto contractWindowKey = Qt::Key_F2;

} // namespace vantelo
