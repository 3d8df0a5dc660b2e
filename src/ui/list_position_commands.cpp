#include "ui/list_position_commands.h"

#include <QBoxLayout>
#include <QTabWidget>
#include <QWidget>

namespace {

QBoxLayout& boxLayoutOf(QWidget& container)
{
    auto* layout = qobject_cast<QBoxLayout*>(container.layout());
    Q_ASSERT(layout);
    return *layout;
}

// The widget leaves its old parent (and so that parent's layout); a reparented
// widget is hidden until it is shown again.
void moveTo(QWidget& widget, QWidget& container)
{
    if (widget.parentWidget() != &container)
        widget.setParent(&container);
}

} // namespace

void placeListAtTop(QWidget& container, QWidget& panel, QWidget& grid)
{
    moveTo(panel, container);
    moveTo(grid, container);
    QBoxLayout& layout = boxLayoutOf(container);
    layout.removeWidget(&panel);
    layout.removeWidget(&grid);
    layout.insertWidget(0, &panel);
    layout.insertWidget(1, &grid, 1);
    // The grid fills the rest of the container: the fixed height it had at the
    // bottom no longer counts.
    grid.setMinimumHeight(0);
    grid.setMaximumHeight(QWIDGETSIZE_MAX);
    panel.show();
    grid.show();
}

void placeListAtBottom(QWidget& container, QWidget& panel, QWidget& grid, int gridHeight)
{
    moveTo(panel, container);
    moveTo(grid, container);
    QBoxLayout& layout = boxLayoutOf(container);
    layout.removeWidget(&panel);
    layout.removeWidget(&grid);
    layout.addWidget(&grid, 0);
    layout.addWidget(&panel, 0);
    grid.setFixedHeight(gridHeight);
    panel.show();
    grid.show();
}

void setPageTabVisible(QTabWidget& pages, QWidget& page, bool visible)
{
    const int index = pages.indexOf(&page);
    if (index < 0)
        return;
    if (!visible && pages.currentIndex() == index) {
        // Chosen here rather than left to the tab bar, so that the page that comes
        // forward does not depend on the toolkit's version.
        int next = -1;
        for (int i = index + 1; i < pages.count() && next < 0; ++i)
            if (pages.isTabVisible(i))
                next = i;
        for (int i = index - 1; i >= 0 && next < 0; --i)
            if (pages.isTabVisible(i))
                next = i;
        if (next >= 0)
            pages.setCurrentIndex(next);
    }
    pages.setTabVisible(index, visible);
}
