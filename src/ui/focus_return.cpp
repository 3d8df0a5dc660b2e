/*
 * Remembers the active window and its focused control on construction. On destruction it brings
 * that window back, active, and refocuses the control when both are still visible.
 */
#include "ui/focus_return.h"

#include <QApplication>

FocusReturn::FocusReturn() : m_window(QApplication::activeWindow())
{
    if (m_window)
        m_focus = m_window->focusWidget();
}

FocusReturn::~FocusReturn()
{
    if (!m_window || !m_window->isVisible())
        return;
    m_window->raise();
    m_window->activateWindow();
    if (m_focus && m_focus->isVisible() && m_focus->window() == m_window)
        m_focus->setFocus(Qt::ActiveWindowFocusReason);
}
