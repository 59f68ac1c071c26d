#pragma once

#include <QPoint>
#include <QString>
#include <optional>
#include <variant>

class QMessageBox;
class QWidget;

namespace vantelo::walk {

// What a person does to the program, one action at a time. Each action has a one-line
// form, its description in the walk's log, which reads back as the same action, so a
// failing walk's log replays as a script.

// A click of the left button at a point of a target, in the target's own coordinates: a
// control of the window by its name ("Calcular", "Vantelo" for the window itself), or,
// while a box is open, the box's "OK" button or its "text". The click goes through the
// window system as a mouse's would: a box keeps it from the window behind it.
struct Click {
    QString target;
    QPoint at;
    bool twice = false; // a double click
};

// A key, or a key with modifiers, pressed and released where the focus is: "Tab",
// "Shift+Tab", "Enter" (the keypad's), "Return", "Esc", "Space", the arrows, "Home", "End",
// "Backspace", "Delete", "Ctrl+A", "Ctrl+Z", "Ctrl+X", "Ctrl+C" or "Ctrl+V".
struct Key {
    QString name;
};

// A text typed character by character where the focus is, until the window typed into
// loses the focus.
struct Type {
    QString text;
};

// A field filled in: a click into it, select-all and the text typed over what it held.
struct Fill {
    QString field;
    QString text;
};

// A text copied in another program and pasted where the focus is, by Ctrl+V.
struct Paste {
    QString text;
};

// The close box in the title bar of the window, or of the box while one is open. It
// closes the window as the program itself would, so no box blocks it.
struct Close {
    bool box = false;
};

// The person turns to another program for a moment, and comes back.
struct Away {};

using Action = std::variant<Click, Key, Type, Fill, Paste, Close, Away>;

// "click Calcular 30,12", "double-click Tabela 8,9", "key Shift+Tab", "type \"1e308\"",
// "fill Juros \"2\"", "paste \"10\\n000\"", "close window", "close box", "away". Texts are
// quoted, with \n, \r, \t, \" and \\ escaped.
QString describe(const Action& action);

// The action a line of describe() stands for; nothing for any other line.
std::optional<Action> parse(const QString& line);

// Does the action to the window and, when one is open, its box. False when the action
// has nothing to act on: an unknown target or key, the box's parts with no box open, no
// window with the focus.
bool perform(const Action& action, QWidget* window, QMessageBox* box);

} // namespace vantelo::walk
