/*
 * Computes colour contrast, and uses it with three Qt controls that paint or handle keys their own
 * way. `captionRed` looks up the background on every paint, so the group box caption's red always
 * matches the current palette. The check box draws its box and caption by hand, so nothing in the
 * style's own layout can move them. The option buttons find their neighbours among their parent's
 * direct children.
 */
#include "ui/controls.h"

#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <algorithm>
#include <cmath>

namespace vantelo {

namespace {

// Each channel, from 0 to 1, is made linear and then weighted by how bright the eye sees it. White
// gives 1 and black gives 0.
double relativeLuminance(const QColor& colour) {
    auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

constexpr double readableContrast = 4.5;

} // namespace

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The added 0.05 keeps the ratio finite against black. White against black gives (1 + 0.05) /
    // (0 + 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor captionRed(const QColor& background) {
    const QColor red(255, 0, 0);
    if (contrastRatio(red, background) >= readableContrast) {
        return red;
    }
    // Towards black where black stands out more, else towards white.
    const bool darken = contrastRatio(Qt::black, background) > contrastRatio(Qt::white, background);
    QColor candidate = red;
    // Moves one step at a time away from pure red, so the first colour that reaches 4.5:1 is the
    // nearest to pure red. If none does, the loop ends at step 255, which is black when darkening
    // and white when lightening.
    for (int step = 1; step <= 255; ++step) {
        candidate = darken ? QColor(255 - step, 0, 0) : QColor(255, step, step);
        if (contrastRatio(candidate, background) >= readableContrast) {
            break;
        }
    }
    return candidate;
}

void RedCaptionFrame::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QColor red = captionRed(palette().color(backgroundRole()));
    option.textColor = red;
    option.palette.setColor(QPalette::WindowText, red);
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
    // The caption gets the rest of the width to the left of the box and its spacing.
    const QRect captionArea = rect().adjusted(0, 0, -(box.rect.width() + spacing), 0);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter;
    painter.drawItemText(captionArea, flags, palette(), isEnabled(), text(), QPalette::WindowText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // The focus frame surrounds only the caption's text, one pixel wider on each side, and
        // never goes past the widget.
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
    // Adding the size before the modulo makes it wrap at both ends. With three buttons, Left from
    // index 0 gives (0 - 1 + 3) % 3 = 2, the last one.
    OptionButton* const reached = group[(here + step + group.size()) % group.size()];
    reached->setFocus(Qt::ShortcutFocusReason);
    // Only an unchecked button is clicked, so it emits its click signals just as a mouse click
    // would.
    if (!reached->isChecked()) {
        reached->click();
    }
}

} // namespace vantelo
