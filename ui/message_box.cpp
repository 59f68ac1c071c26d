#include "ui/message_box.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QShortcut>
#include <QTextLayout>
#include <QtMath>
#include <algorithm>

namespace vantelo {

QString displayText(std::string_view text) {
    QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

qreal naturalWidth(const QString& text, const QFont& font) {
    qreal widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // Laid out as the box's label lays out its text, tab stops included.
        QTextLayout layout(line, font);
        layout.beginLayout();
        QTextLine textLine = layout.createLine();
        textLine.setLineWidth(1e6);
        layout.endLayout();
        widest = std::max(widest, textLine.naturalTextWidth());
    }
    return widest;
}

std::unique_ptr<QMessageBox> makeMessageBox(QWidget* parent, const QString& text,
                                            const QString& title) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setIcon(QMessageBox::NoIcon);
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    box->setWindowTitle(title);
    box->setWindowModality(Qt::ApplicationModal);
    box->setStandardButtons(QMessageBox::Ok);
    box->button(QMessageBox::Ok)->setIcon(QIcon());
    // The text can be selected with the mouse, and the copy key puts the whole of it on the
    // clipboard as plain text, lines ended by LF and TABs kept: the table pastes into a
    // spreadsheet as its three columns.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* copy = new QShortcut(QKeySequence::Copy, box.get());
    QObject::connect(copy, &QShortcut::activated, box.get(),
                     [shown = box.get()] { QGuiApplication::clipboard()->setText(shown->text()); });
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        // A click into the text leaves the focus on OK.
        label->setFocusPolicy(Qt::NoFocus);
        // QMessageBox wraps a text wider than about 420 pixels, breaking the help's long
        // lines and the table's rows. Make room for the widest line instead, within the
        // screen.
        const qreal widest = naturalWidth(text, label->font());
        int limit = 900;
        if (const QScreen* screen = box->screen()) {
            limit = std::min(limit, screen->availableGeometry().width() - 120);
        }
        label->setMinimumWidth(std::min(qCeil(widest) + 2, limit));
    }
    return box;
}

void execMessageBox(QWidget* parent, const QString& text, const QString& title) {
    makeMessageBox(parent, text, title)->exec();
}

} // namespace vantelo
