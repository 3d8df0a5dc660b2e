/*
 * Sizes and centres a window within the available area of the screen it belongs to, leaving room
 * for the frame the window manager adds.
 */
#include "report/window_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {

// Room for the title bar and borders that the window manager adds.
QSize frameAllowance(const QWidget& window)
{
    const int title = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    // At least 24 px of title bar whatever the style reports, plus 16 px of borders in each
    // direction.
    return QSize(16, std::max(title, 24) + 16);
}

} // namespace

QRect availableAreaFor(const QWidget& window)
{
    QScreen* screen = nullptr;
    if (const QWidget* parent = window.parentWidget())
        screen = parent->window()->screen();
    if (!screen)
        screen = QGuiApplication::screenAt(window.geometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all, the area is taken as 1024 × 768 at the origin.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void fitToScreen(QWidget& window, QSize wanted, QSize minimum)
{
    const QRect area = availableAreaFor(window);
    const QSize frame = frameAllowance(window);
    // The minimum wins over wanted, and room wins over both. For example, an area of 1920 × 1040
    // and a 20 px title give a frame of 16 × 40 and room of 1904 × 1000; a wanted size of 1200 ×
    // 800 is kept, and the window moves to (352, 100) from the area's corner.
    const QSize room = (area.size() - frame).expandedTo(QSize(1, 1));
    const QSize size = wanted.expandedTo(minimum).boundedTo(room);
    window.resize(size);
    const QSize outer = size + frame;
    window.move(area.left() + (area.width() - outer.width()) / 2, area.top() + (area.height() - outer.height()) / 2);
}
