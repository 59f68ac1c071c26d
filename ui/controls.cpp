#include "ui/controls.h"

#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStylePainter>

namespace vantelo {

void Frame::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    option.textColor = Qt::red;
    option.palette.setColor(QPalette::WindowText, Qt::red);
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
}

void RightBoxCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Laid out right to left, the style puts the box at the right edge.
    QStyleOptionButton box = option;
    box.direction = Qt::RightToLeft;
    box.rect = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &box, this);
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, box);

    const int spacing = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
    const QRect captionArea = rect().adjusted(0, 0, -(box.rect.width() + spacing), 0);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter;
    painter.drawItemText(captionArea, flags, palette(), isEnabled(), text(), QPalette::WindowText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = fontMetrics()
                         .boundingRect(captionArea, flags, text())
                         .adjusted(-1, 0, 1, 0)
                         .intersected(rect());
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

bool RightBoxCheckBox::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

void OptionButton::keyPressEvent(QKeyEvent* event) {
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down:
        step = 1;
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        step = -1;
        break;
    default:
        QRadioButton::keyPressEvent(event);
        return;
    }
    const QList<OptionButton*> group =
        parentWidget()->findChildren<OptionButton*>(Qt::FindDirectChildrenOnly);
    const qsizetype here = group.indexOf(this);
    OptionButton* const reached = group[(here + step + group.size()) % group.size()];
    reached->setFocus(Qt::ShortcutFocusReason);
    if (!reached->isChecked()) {
        reached->click();
    }
}

} // namespace vantelo
