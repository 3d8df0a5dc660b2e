#pragma once
// The moves behind Options, "Project List Position": the button panel and the grid
// of the project list go together into one of three containers, each of which
// lays its children out with a vertical box layout.
class QTabWidget;
class QWidget;

// At the top: the panel across the top, the grid filling the rest at any height
// (the list page and the list window).
void placeListAtTop(QWidget& container, QWidget& panel, QWidget& grid);

// At the bottom, under what the container already holds: the panel lowest, the
// grid directly above it at `gridHeight` pixels (the "Portfolio" page under the
// plate).
void placeListAtBottom(QWidget& container, QWidget& panel, QWidget& grid, int gridHeight);

// Shows or hides the tab of `page`. When the page in front loses its tab, the next
// page with a visible tab comes forward, searching from that page forwards, then
// backwards; another page in front stays there.
void setPageTabVisible(QTabWidget& pages, QWidget& page, bool visible);
