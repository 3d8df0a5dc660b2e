#include "ui/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

QRect availableArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Moves the window where the rule puts its frame as it is known now; true when it
// was there already.
bool placeFrame(QWidget& window, const QRect& available)
{
    const QRect frame = window.frameGeometry();
    const QPoint topLeft = placedFrameTopLeft(frame.size(), available);
    if (frame.topLeft() == topLeft)
        return true;
    window.move(topLeft); // a window's position is that of its frame
    return false;
}

// Places the window again once it is on the screen, with its frame, then goes.
class PlacementCheck : public QObject {
public:
    PlacementCheck(QWidget& window, QWindow& handle) : QObject(&handle), m_window(&window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* handle = qobject_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && handle && handle->isExposed()) {
            handle->removeEventFilter(this);
            if (m_window && m_window->isVisible())
                placeFrame(*m_window, availableArea());
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
};

} // namespace

QPoint placedFrameTopLeft(const QSize& frameSize, const QRect& available)
{
    const int x = available.left() + (available.width() - frameSize.width()) / 2;
    const int y = available.top() + (available.height() - frameSize.height()) / 2;
    return {std::max(x, available.left()), std::max(y, available.top())};
}

void centreOnPrimaryScreen(QWidget& window)
{
    const QRect available = availableArea();
    if (available.isEmpty())
        return;
    placeFrame(window, available);
    window.winId(); // makes the window handle that reports the first expose
    QWindow* handle = window.windowHandle();
    if (handle && !handle->isExposed()) // else the frame is known already
        handle->installEventFilter(new PlacementCheck(window, *handle));
}
