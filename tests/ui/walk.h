#pragma once

#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "calc/numbers.h"
#include "procedures/window.h"
#include "tests/ui/walk_actions.h"

class QMessageBox;
class QWidget;

namespace vantelo::walk {

class Observer;
class WatchedWindow;

struct Outcome {
    int actions = 0;
    int starts = 0;       // times the program was started
    int boxes = 0;        // boxes shown
    int calculations = 0; // completed, Tabela offered
    // What went wrong, after which actions, and how to replay them; nothing for a clean walk.
    std::optional<QString> failure;
};

// The program run by a careless, impatient person: random actions from a seed, or the
// actions of a script, each followed by the checks of what must always hold. Boxes are the
// program's real modal boxes; while one is open the walk goes on inside it, so an action
// can land on the box or on the window behind it. When the program ends, by `Sair` or its
// close box, it is started again with a new window. The clock is fixed: the n-th reading
// is 14:07 on 5 March 2026 plus n seconds, in the locale's date form.
class Walk {
public:
    Walk(Separators separators, quint32 seed, int count);
    Walk(Separators separators, std::vector<Action> script);
    ~Walk();

    Outcome run();

private:
    struct Choice;
    static const Choice windowChoices[];
    static const Choice boxChoices[];

    void start();
    void end();
    bool step();
    void pump();
    void stepInBox(QMessageBox* box);
    std::optional<Action> next(QMessageBox* box);
    void act(const Action& action, QMessageBox* box);
    void fail(const QString& message);

    std::string readClock();
    void present(QWidget* parent, const QString& text, const QString& title, BoxKind kind);

    // A number below the bound, and a point of the widget, from the seed.
    quint32 pick(quint32 bound);
    QPoint pointIn(const QWidget* widget);
    Action randomClick(QMessageBox* box);
    Action randomKey(QMessageBox* box);
    Action randomBoxKey(QMessageBox* box);
    Action randomType(QMessageBox* box);
    Action randomFill(QMessageBox* box);
    QString randomText();
    Action randomPaste(QMessageBox* box);
    Action clickOk(QMessageBox* box);
    Action clickBoxText(QMessageBox* box);
    Action closeWindow(QMessageBox* box);
    Action closeBox(QMessageBox* box);
    Action turnAway(QMessageBox* box);

    Separators separators_;
    quint32 seed_ = 0;
    std::mt19937 random_;
    int count_ = 0;
    std::optional<std::vector<Action>> script_;
    std::size_t nextInScript_ = 0;

    QStringList log_;
    qsizetype startedAt_ = 0; // the log's length when the program last started
    QString clipboardAtStart_;
    std::unique_ptr<WatchedWindow> window_;
    std::unique_ptr<Observer> observer_;
    QTimer pump_;
    bool pumping_ = false;
    int boxDepth_ = 0;
    QString stateUnderBox_; // the window's state as the open box was opened
    int actionsInBox_ = 0;
    int clockReadings_ = 0;
    QString clock_;
    Outcome outcome_;
};

} // namespace vantelo::walk
