#pragma once
// Where the program's windows come up: centred in the available area of the
// screen (the screen less its panels), frame included. On an axis where a window
// does not fit (a large scale factor, a small screen), its frame starts at the
// area's start instead, so the title bar and the left edge stay on the screen.
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// The top-left corner of a frame of `frameSize` placed in `available` by that rule.
QPoint placedFrameTopLeft(const QSize& frameSize, const QRect& available);

// Places `window` by that rule on the primary screen. A window's frame is known
// only once it is on the screen; the placement is checked again then, and the
// window moved once if its frame does not lie where the rule puts it.
void centreOnPrimaryScreen(QWidget& window);
