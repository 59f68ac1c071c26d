#pragma once

#include <QCheckBox>
#include <QColor>
#include <QGroupBox>
#include <QRadioButton>

namespace vantelo {

// The contrast ratio of two colours, from 1 to 21, by their relative luminance as the
// accessibility guidelines define it.
double contrastRatio(const QColor& a, const QColor& b);

// The red of a frame's caption on the background: pure red where it reads well enough,
// otherwise a darker red on a light background or a lighter one on a dark background, the
// nearest to pure red that reaches 4.5:1, the contrast that text of the caption's size
// needs.
QColor captionRed(const QColor& background);

// A frame whose caption is red. The colour is given to the style for the caption only:
// a red palette on the frame would reach every control inside it.
class RedCaptionFrame : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A check box with its caption at the left edge and its box at the right edge. The whole
// control takes the click, the gap between caption and box included.
class RightBoxCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

// An option button of the mode group. The arrow keys move through the group in its tab
// order, Right and Down to the next option and Left and Up to the one before, round the
// ends, and check the option they reach, as the desktop's other programs do. (Qt moves by
// the buttons' places, which in a grid of captions of unequal widths lands on odd
// neighbours, and checks the option reached only when the one left was checked.) Taking
// the focus by Tab or a click checks nothing.
class OptionButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace vantelo
