#include "ui/proform.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>

TfrmProjects::TfrmProjects(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setupUi(this);
    // Closing this window hides it; only the main window ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
}

void TfrmProjects::showEvent(QShowEvent* event)
{
    // Centred on the screen when it is first shown; later shows keep where the
    // user put it.
    if (!event->spontaneous() && !m_shownBefore) {
        m_shownBefore = true;
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QWidget::showEvent(event);
}
