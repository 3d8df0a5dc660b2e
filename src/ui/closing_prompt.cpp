/*
 * Builds and runs the modal warning offered when the project could not be saved, then turns the
 * button the user clicked into an UnsavedProjectChoice.
 */
#include "ui/closing_prompt.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

UnsavedProjectChoice askAboutUnsavedProject(QWidget* parent, const QString& reason)
{
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(),
                    QStringLiteral("The project being edited could not be saved:\n%1").arg(reason),
                    QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("unsavedProjectBox"));
    box.setInformativeText(QStringLiteral("Save it again, discard it, or keep the window open?"));
    QPushButton* again = box.addButton(QStringLiteral("Save Again"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("Discard"), QMessageBox::DestructiveRole);
    QPushButton* keep = box.addButton(QStringLiteral("Keep Window Open"), QMessageBox::RejectRole);
    again->setObjectName(QStringLiteral("saveAgainButton"));
    discard->setObjectName(QStringLiteral("discardButton"));
    keep->setObjectName(QStringLiteral("keepOpenButton"));
    // Return picks Save Again. Escape and the title bar's close box count as Keep Window Open,
    // because keep is the escape button.
    box.setDefaultButton(again);
    box.setEscapeButton(keep);
    box.exec();
    if (box.clickedButton() == again)
        return UnsavedProjectChoice::SaveAgain;
    if (box.clickedButton() == discard)
        return UnsavedProjectChoice::Discard;
    // Anything that is neither Save Again nor Discard, keep included, ends as KeepOpen.
    return UnsavedProjectChoice::KeepOpen;
}
