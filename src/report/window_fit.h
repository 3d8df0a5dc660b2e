#pragma once
// Sizes for the report's windows that follow the screen they open on.
#include <QRect>
#include <QSize>

class QWidget;

// The available area (without panels and docks) of the screen that `window` opens on:
// its parent window's screen, else the screen under its position, else the primary.
QRect availableAreaFor(const QWidget& window);

// Resizes `window` to `wanted` (at least `minimum` where the screen allows it), made
// to fit with its frame into its screen's available area, and centres it there.
void fitToScreen(QWidget& window, QSize wanted, QSize minimum = QSize());
