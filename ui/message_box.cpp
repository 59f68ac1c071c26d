#include "ui/message_box.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextOption>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <memory>

namespace vantelo {

namespace {

const QString textViewName = QStringLiteral("vantelo_box_text");

// What a screen reader says the text is, before it reads it.
void describeForScreenReaders(QTextEdit* view, BoxKind kind) {
    switch (kind) {
    case BoxKind::Table:
        view->setAccessibleName(QStringLiteral("Tabela de prestações"));
        view->setAccessibleDescription(
            QStringLiteral("Prestação e total para prazos de 1 a 20 meses, um prazo por linha, "
                           "depois da linha de títulos. Leia linha a linha com as setas."));
        break;
    case BoxKind::Help:
        view->setAccessibleName(QStringLiteral("Ajuda"));
        view->setAccessibleDescription(QStringLiteral("Leia linha a linha com as setas."));
        break;
    case BoxKind::Message:
        view->setAccessibleName(QStringLiteral("Mensagem"));
        break;
    }
}

// The selection as it reads, lines ended by LF; the text cursor ends them with the Unicode
// separators.
QString selectedPlainText(const QTextEdit* view) {
    QString selected = view->textCursor().selectedText();
    selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    selected.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return selected;
}

// The copy key inside the text: handed to the box's own copy shortcut, which copies the
// whole text when nothing is selected, where the view would copy nothing.
class CopyThroughBox : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride &&
            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// The default tab stops, every 80 pixels, align the cells of a column only while each cell
// ends before the column's stop: a wider one (the first row's instalment of the table, in
// some faces) sends the rest of its line one stop further than the other lines. Each
// column's stop is put where the default puts it, or just past the column's widest cell.
QTextOption boxTextOption(const QString& text, const QFont& font) {
    QTextOption option;
    const QFontMetricsF metrics(font);
    const qreal gap = metrics.horizontalAdvance(QLatin1Char(' '));
    QList<QStringList> lines;
    qsizetype columns = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        lines.append(line.split(QLatin1Char('\t')));
        columns = std::max(columns, lines.back().size());
    }
    QList<QTextOption::Tab> stops;
    qreal start = 0;
    for (qsizetype column = 0; column + 1 < columns; ++column) {
        qreal end = start;
        for (const QStringList& cells : lines) {
            if (column + 1 < cells.size()) {
                end = std::max(end, start + metrics.horizontalAdvance(cells[column]));
            }
        }
        const qreal byDefault =
            (std::floor(start / option.tabStopDistance()) + 1) * option.tabStopDistance();
        start = end < byDefault ? byDefault : end + gap;
        stops.append(QTextOption::Tab(start, QTextOption::LeftTab));
    }
    option.setTabs(stops);
    return option;
}

// The widest a box may be on the screen it opens on, as Qt's own message box reckons it: the
// whole width of a small screen, otherwise the screen less 480 pixels up to 1000; and the
// width at which that box wraps a long sentence, half the screen up to 500.
struct BoxWidths {
    int widest = 1000;
    int wrapped = 500;
};

BoxWidths boxWidths(const QScreen* screen) {
    BoxWidths widths;
    if (screen != nullptr) {
        const int available = screen->availableGeometry().width();
        widths.widest = available <= 1024 ? available : std::min(available - 480, 1000);
        widths.wrapped = std::min(available / 2, 500);
    }
    return widths;
}

// The tallest a box's text may be: two thirds of the screen's height, the rest left to the
// title, the margins and the button. A longer text (the contract window's help on a small
// screen) scrolls, its caret and line-by-line reading unchanged.
int tallestText(const QScreen* screen) {
    return screen != nullptr ? screen->availableGeometry().height() * 2 / 3 : 800;
}

// A sentence is one line of words; the table and the help are lines that keep their breaks
// and tab stops.
bool isSentence(const QString& text) {
    return !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\t'));
}

// The label's place in the box taken by a read-only view of the same text, drawn as the
// label draws it: same font and colours, no frame, no margin. A sentence wraps at the width
// Qt's box would give it, so it is read whole without scrolling; the lines of the table and
// the help are kept, their view as wide as the widest within the box's limit, scrolling
// sideways only beyond it, and down only beyond two thirds of the screen's height. Its caret
// and line-by-line reading are what a screen reader needs.
QTextEdit* replaceLabelByView(QMessageBox* box, QLabel* label, const QString& text, BoxKind kind) {
    auto* view = new QTextEdit(box);
    view->setObjectName(textViewName);
    view->setFont(label->font());
    view->setAcceptRichText(false);
    view->setPlainText(text);
    view->setReadOnly(true);
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Reached by Tab from OK; a click into the text leaves the focus on OK.
    view->setFocusPolicy(Qt::TabFocus);
    view->setTabChangesFocus(true);
    // The document lays out each block with its own format's tab stops.
    QTextBlockFormat tabStops;
    tabStops.setTabPositions(boxTextOption(text, view->font()).tabs());
    QTextCursor all(view->document());
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(tabStops);
    view->setFrameShape(QFrame::NoFrame);
    view->setContextMenuPolicy(label->contextMenuPolicy());
    view->document()->setDocumentMargin(0);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    palette.setColor(QPalette::Text, palette.color(QPalette::WindowText));
    view->setPalette(palette);
    view->viewport()->setAutoFillBackground(false);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // The room the box leaves the text: its width less the layout's margins and spacing.
    int margins = 0;
    if (const QLayout* layout = box->layout()) {
        const QMargins around = layout->contentsMargins();
        margins = around.left() + around.right();
    }
    const BoxWidths widths = boxWidths(box->screen());
    const int widest = qCeil(naturalWidth(text, view->font())) + 2;
    const int roomInBox = std::max(widths.widest - margins, 1);
    int width = std::min(widest, roomInBox);
    int scrollBar = 0;
    // The text's height at the view's width, laid out on a copy: the view lays out its own
    // document only once it is shown.
    const std::unique_ptr<QTextDocument> laidOut(view->document()->clone());
    if (isSentence(text)) {
        width = std::min(widest, std::max(widths.wrapped - margins, 1));
        view->setLineWrapMode(QTextEdit::WidgetWidth);
        view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        laidOut->setDefaultTextOption(view->document()->defaultTextOption());
        laidOut->setTextWidth(width);
    } else {
        view->setLineWrapMode(QTextEdit::NoWrap);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        laidOut->setTextWidth(-1);
        scrollBar = widest > width ? view->horizontalScrollBar()->sizeHint().height() : 0;
    }
    int height = qCeil(laidOut->size().height()) + scrollBar;
    if (const int tallest = tallestText(box->screen()); height > tallest) {
        height = tallest;
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // Room for the scroll bar beside lines that fit, where the box has it.
        width = std::min(width + view->verticalScrollBar()->sizeHint().width(), roomInBox);
    }
    view->setFixedSize(width, height);
    view->installEventFilter(new CopyThroughBox(view));
    describeForScreenReaders(view, kind);

    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        // The layout gives back the label's item, which is ours to delete.
        delete grid->replaceWidget(label, view);
    }
    label->hide();
    return view;
}

} // namespace

QString displayText(std::string_view text) {
    QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

qreal naturalWidth(const QString& text, const QFont& font) {
    qreal widest = 0;
    const QTextOption option = boxTextOption(text, font);
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // Laid out as the box lays out its text, tab stops included.
        QTextLayout layout(line, font);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine textLine = layout.createLine();
        textLine.setLineWidth(1e6);
        layout.endLayout();
        widest = std::max(widest, textLine.naturalTextWidth());
    }
    return widest;
}

std::unique_ptr<QMessageBox> makeMessageBox(QWidget* parent, const QString& text,
                                            const QString& title, BoxKind kind) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setIcon(QMessageBox::NoIcon);
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    box->setWindowTitle(title);
    box->setWindowModality(Qt::ApplicationModal);
    box->setStandardButtons(QMessageBox::Ok);
    box->button(QMessageBox::Ok)->setIcon(QIcon());
    // Enter closes the box with the caret in the text too.
    box->setDefaultButton(QMessageBox::Ok);
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        replaceLabelByView(box.get(), label, text, kind);
    }
    // The copy key puts the selection on the clipboard, or else the whole text, as plain
    // text, lines ended by LF and TABs kept: the table pastes into a spreadsheet as its
    // three columns.
    auto* copy = new QShortcut(QKeySequence::Copy, box.get());
    QObject::connect(copy, &QShortcut::activated, box.get(), [shown = box.get()] {
        const QTextEdit* view = boxTextView(shown);
        const QString selected = view != nullptr ? selectedPlainText(view) : QString();
        QGuiApplication::clipboard()->setText(selected.isEmpty() ? shown->text() : selected);
    });
    return box;
}

QTextEdit* boxTextView(const QMessageBox* box) {
    return box->findChild<QTextEdit*>(textViewName);
}

void execMessageBox(QWidget* parent, const QString& text, const QString& title, BoxKind kind) {
    makeMessageBox(parent, text, title, kind)->exec();
}

} // namespace vantelo
