#pragma once

#include <QIcon>

class QWidget;

namespace vantelo {

// The program's icon: a small window with a title bar, at 32 by 32 pixels in 2 and in 16
// colours, at 16 by 16 in 16 colours, and an image of its own for each size up to 256
// pixels. An image is decoded only once a size drawn from it is asked for.
QIcon programIcon();

// Gives the window the program's icon once it has drawn itself for the first time: a window
// manager shows the icon only once the window is on screen, so its images are decoded then,
// not while the window is built, before anything shows.
void showIconAfterFirstPaint(QWidget* window);

} // namespace vantelo
