#pragma once

#include <QMetaObject>
#include <QWidget>
#include <array>
#include <functional>

#include "calc/numbers.h"
#include "procedures/upkeep.h"
#include "procedures/window.h"
#include "ui/message_box.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vantelo {

// The calculator's only window, `Vantelo`, with its 23 controls named as in its
// definition. It runs the procedures on its own widgets through the window operations;
// the locale's separators, the clock and the way message boxes are shown come from the
// host.
class MainWindow : public QWidget, public Window {
public:
    MainWindow(Separators separators, DateText now, MessagePresenter present = execMessageBox,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // The widget of a control; the window itself for Control::Vantelo.
    QWidget* control(Control control) const;

    std::string text(Control text_box) const override;
    void set_text(Control text_box, std::string_view text) override;
    int entrada() const override;
    void set_entrada(int value) override;
    bool is_checked(Control option) const override;
    void set_tabela_enabled(bool enabled) override;
    void set_focus(Control control) override;
    void message_box(std::string_view text, std::optional<std::string_view> title) override;
    void end_program() override;

private:
    void createControls();
    void bindEvents();
    QLineEdit* textBox(Control control) const;
    void fitResultados();
    void onFocusChanged(QWidget* now);
    // Runs one procedure to its end; an error that it does not trap is shown here, since
    // no exception may leave a Qt slot.
    void run(const std::function<void()>& procedure) noexcept;

    Separators separators_;
    DateText now_;
    MessagePresenter present_;

    std::array<QWidget*, 24> controls_{};
    QRadioButton* options_[4] = {};
    QCheckBox* entrada_ = nullptr;
    QLineEdit* financiamento_ = nullptr;
    QLineEdit* juros_ = nullptr;
    QLineEdit* meses_ = nullptr;
    QLineEdit* prestação_ = nullptr;
    QLineEdit* resultados_ = nullptr;
    QPushButton* calcular_ = nullptr;
    QPushButton* tabela_ = nullptr;
    QPushButton* limpar_ = nullptr;
    QPushButton* ajuda_ = nullptr;
    QPushButton* sair_ = nullptr;

    // The control of this window that last held the focus: a loss of focus is the focus
    // reaching another control of this window, not the window losing activation.
    QWidget* focused_ = nullptr;
    QMetaObject::Connection focusTracking_;
};

} // namespace vantelo
