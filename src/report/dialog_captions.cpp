/*
 * Installs an application-wide event filter for the object's whole life and removes it in the
 * destructor. While installed, it titles each top-level dialog that is shown without a title.
 */
#include "report/dialog_captions.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>

#include <cstring>

DialogCaptions::DialogCaptions(QString otherCaption) : m_otherCaption(std::move(otherCaption))
{
    qApp->installEventFilter(this);
}

DialogCaptions::~DialogCaptions()
{
    qApp->removeEventFilter(this);
}

QString DialogCaptions::captionFor(const char* className) const
{
    if (className && std::strcmp(className, "KReportSectionEditor") == 0)
        return tr("Report Sections");
    return m_otherCaption;
}

bool DialogCaptions::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        // Dialogs that already have a title are left alone, and dialogs embedded in other windows
        // get none.
        if (dialog && dialog->isWindow() && dialog->windowTitle().isEmpty())
            dialog->setWindowTitle(captionFor(dialog->metaObject()->className()));
    }
    return QObject::eventFilter(watched, event);
}
