#pragma once

#include <QMetaObject>
#include <QWidget>
#include <array>
#include <cstddef>
#include <functional>

#include "calc/numbers.h"
#include "procedures/upkeep.h"
#include "procedures/window.h"
#include "ui/message_box.h"

class QLineEdit;
class QRadioButton;

namespace vantelo {

// The calculator's only window, `Vantelo`, with its 23 controls, each widget bearing its
// control's name. It runs the procedures on its own widgets through the window operations;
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
    void message_box(std::string_view text, std::optional<std::string_view> title,
                     BoxKind kind) override;
    void end_program() override;

private:
    void createControls();
    void bindEvents();
    // The control's widget as the kind of widget it was built as: null for another kind.
    template <typename Widget>
    Widget* as(Control control) const;
    // For the window operations, a control of another kind is the procedure's run-time
    // error.
    QLineEdit* textBox(Control control) const;
    QRadioButton* option(Control control) const;
    void fitResultados();
    QString resultsInWords() const;
    void onFocusChanged(QWidget* now);
    // Runs one procedure to its end; an error that it does not trap is shown here, since
    // no exception may leave a Qt slot.
    void run(const std::function<void()>& procedure) noexcept;

    Separators separators_;
    DateText now_;
    MessagePresenter present_;

    // Every control's widget, by control; the window itself for Control::Vantelo.
    std::array<QWidget*, control_count> controls_{};

    // The control of this window that last held the focus: a loss of focus is the focus
    // reaching another control of this window, not the window losing activation.
    QWidget* focused_ = nullptr;
    QMetaObject::Connection focusTracking_;
};

} // namespace vantelo
