#pragma once
// Where the program's windows come up.
class QWidget;

// Moves `window` so that its frame is centred on the primary screen's free area.
void centreOnPrimaryScreen(QWidget& window);
