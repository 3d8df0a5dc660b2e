#pragma once
// Gives the keyboard focus back after a modal step (the details dialog): the window
// that was active when the step began comes to the front again, active, with the
// focus on the control that had it. Closing a modal dialog activates the dialog's
// owner, the main window, which would otherwise bury the separate list window from
// which the command was started.
#include <QPointer>
#include <QWidget>

class FocusReturn {
public:
    FocusReturn();
    ~FocusReturn();
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focus;
};
