#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <optional>
#include <variant>
#include <vector>

#include "calc/numbers.h"
#include "procedures/window.h"
#include "ui/main_window.h"

class QWidget;

namespace vantelo::walk {

class Observer;

// The program's window, its text writes reported as the procedures make them, the same
// text written again included. Form_Load writes before there is anyone to report to.
class WatchedWindow : public MainWindow {
public:
    using MainWindow::MainWindow;

    void watch(Observer* observer) { observer_ = observer; }
    void set_text(Control text_box, std::string_view text) override;

private:
    Observer* observer_ = nullptr;
};

// What the walk sees of one window, in the order it happens. A change of a field's text
// is the person's when the field reports it as edited (typing, pasting, undo), and the
// program's when a procedure writes it through the window operation; any other change is
// a fault of the window. A click procedure runs between its button's release and the
// walk's own handler of the click, which Qt calls after the window's.
struct Edit {
    Control field;
    QString text;
};
struct Write {
    Control field;
    QString before;
    QString text;
    Control mode;     // the option checked as it was written, Control::Vantelo for none
    bool byOperation; // written through the window operation
};
struct FocusMoved {
    Control from;
    Control to;
    QString fromText;   // the text of the control left, once its focus-loss procedure ran
    bool tabelaEnabled; // as the focus reached `to`
};
struct ClickStarted {
    Control button;
};
struct ClickEnded {
    Control button;
    bool tabelaEnabled;
    bool tabelaFocused;
};
struct ClockRead {
    QString text;
};
struct BoxShown {
    QString text;
    QString title;
    bool nested; // another box was open
};
using Event = std::variant<Edit, Write, FocusMoved, ClickStarted, ClickEnded, ClockRead, BoxShown>;

// Watches one window from just after it is built until it is gone, and checks after each
// action what must always hold.
class Observer {
public:
    Observer(WatchedWindow& window, Separators separators);
    ~Observer();
    Observer(const Observer&) = delete;
    Observer& operator=(const Observer&) = delete;

    // A procedure writes a field; `writing` spans the write.
    void written(Control field, const QString& text);
    bool writing = false;

    // The window's clock and its boxes, as the walk hands them to it.
    void clockRead(const QString& text);
    void boxShown(const QString& text, const QString& title, bool nested);

    // A window just built, before it is shown: the date text in Resultados, the fields
    // empty, nothing checked, Tabela disabled. The message of what differs.
    std::optional<QString> checkStart(const QString& dateText) const;

    // After an action, with no box open: the first rule broken since the last check, with
    // its message. `active`: the window has the activation, so its focus can be judged.
    std::optional<QString> check(bool active);

    // Calculations completed so far: the summary line written and Tabela offered.
    int calculations() const { return calculations_; }

private:
    struct Rule {
        const char* says;
        std::optional<QString> (Observer::*broken)();
    };
    static const Rule rules[];

    std::optional<QString> infOrNanNotTyped();
    std::optional<QString> writtenTextNoForm();
    std::optional<QString> writtenByNoProcedure();
    std::optional<QString> fieldLeftUnformatted();
    std::optional<QString> tabelaOutsideCalculation();
    std::optional<QString> boxInBox();
    std::optional<QString> boxOutOfPlace();
    std::optional<QString> resultadosEdited();
    std::optional<QString> focusLost();

    void changed(Control field, const QString& text);
    void focusChanged(QWidget* old, QWidget* now);
    std::optional<Control> controlOf(const QWidget* widget) const;
    Control checkedMode() const;
    // Whether event i lies within a run of the button's click procedure.
    bool inRun(std::size_t i, Control button) const;
    // The first focus move after event i.
    const FocusMoved* nextFocusMove(std::size_t i) const;

    WatchedWindow& window_;
    Separators separators_;
    QObject connections_;

    std::vector<Event> events_; // since the last check
    static constexpr std::size_t fields = 5;
    std::array<QString, fields> texts_;
    std::array<bool, fields> editing_{};
    std::array<bool, fields> typedLast_{}; // the person's change was the field's last
    QWidget* focused_ = nullptr;
    // A calculation completed and the focus has not left Tabela since.
    bool tabelaEarned_ = false;
    int calculations_ = 0;
    bool active_ = false;
};

} // namespace vantelo::walk
