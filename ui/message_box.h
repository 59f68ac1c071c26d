#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string_view>

#include "procedures/window.h"

class QFont;
class QMessageBox;
class QTextEdit;
class QWidget;

namespace vantelo {

// Shows a modal message box of the kind given and returns when the user closes it. The window
// takes one so that tests can record the boxes instead of blocking on them.
using MessagePresenter =
    std::function<void(QWidget* parent, const QString& text, const QString& title, BoxKind kind)>;

// The procedures end lines with a lone CR or with CR LF; Qt breaks lines only on LF.
QString displayText(std::string_view text);

// The width of the widest line of a text laid out in the font, TABs at the box's stops.
qreal naturalWidth(const QString& text, const QFont& font);

// A box with the OK button only, no icon anywhere (the style would give the OK button
// one on a real display), plain text and the given title. The text looks like a label but
// can be read line by line: Tab from OK puts a caret into it, which the arrow keys move and
// a screen reader follows; a click into it leaves the focus on OK. The screen reader names
// the text by the box's kind. The copy key puts the selected part of the text on the
// clipboard, or the whole text when nothing is selected.
std::unique_ptr<QMessageBox> makeMessageBox(QWidget* parent, const QString& text,
                                            const QString& title, BoxKind kind);

// The read-only view that shows the text of a box made by makeMessageBox; null for another
// box.
QTextEdit* boxTextView(const QMessageBox* box);

// The presenter of the program: makeMessageBox, run modally.
void execMessageBox(QWidget* parent, const QString& text, const QString& title, BoxKind kind);

} // namespace vantelo
