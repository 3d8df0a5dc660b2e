#pragma once
// Answering the program's file dialogs as a user would, and reading a project
// table back from disk.
#include "data/project_table.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace commands_testing {

// Runs `act` on the next file dialog once it is shown inside the command's modal
// loop; gives up after 10 seconds without a dialog.
inline void whenNextFileDialogShows(std::function<void(QFileDialog* dialog)> act)
{
    auto* timer = new QTimer;
    auto polls = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [=] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            if (++*polls > 1000) {
                timer->stop();
                timer->deleteLater();
            }
            return;
        }
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start(10);
}

// Opens `folder` in the dialog and waits, as a person does, until the dialog
// shows its files: the dialog's file model reports the folder loaded, or, for a
// folder the dialog showed already, lists its entries. A folder with nothing
// to list counts as loaded at once. Gives up after 5 seconds.
inline void openFolderAndWaitUntilShown(QFileDialog* dialog, const QString& folder)
{
    const QString path = QDir(folder).absolutePath();
    auto* model = dialog->findChild<QFileSystemModel*>();
    auto loaded = std::make_shared<bool>(false);
    QMetaObject::Connection watch;
    if (model)
        watch = QObject::connect(model, &QFileSystemModel::directoryLoaded, [loaded, path](const QString& done) {
            if (QDir(done).absolutePath() == path)
                *loaded = true;
        });
    const bool alreadyThere = QDir(dialog->directory().absolutePath()) == QDir(path);
    dialog->setDirectory(folder);
    const bool nothingToList = QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty();
    QTest::qWaitFor([&] {
        if (!model || nothingToList || *loaded)
            return true;
        return alreadyThere && model->rowCount(model->index(path)) > 0;
    }, 5000);
    QObject::disconnect(watch);
}

// What the answered dialog looked like.
struct DialogAnswer {
    bool seen = false;
    QString title;
    QStringList nameFilters;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    bool confirmsOverwrite = true;
    bool stayedOpen = false;   // the dialog did not accept the typed name
};

// Waits (inside the command's modal loop) for the next file dialog, then types
// `typed` into its name box in `folder` and confirms it; an empty `typed`
// cancels. A dialog that refuses the name is cancelled and marked stayedOpen.
inline std::shared_ptr<DialogAnswer> answerNextFileDialog(const QString& folder, const QString& typed)
{
    auto answer = std::make_shared<DialogAnswer>();
    whenNextFileDialogShows([=](QFileDialog* dialog) {
        answer->seen = true;
        answer->title = dialog->windowTitle();
        answer->nameFilters = dialog->nameFilters();
        answer->acceptMode = dialog->acceptMode();
        answer->confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        if (typed.isEmpty()) {
            dialog->reject();
            return;
        }
        openFolderAndWaitUntilShown(dialog, folder);
        auto* nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!nameBox) {
            answer->stayedOpen = true;
            dialog->reject();
            return;
        }
        // A dialog shown again re-selects its last file in the file list once the
        // folder has loaded, and a selected file wins over the typed name; a user
        // who types a name has first clicked away from that selection.
        for (auto* view : dialog->findChildren<QAbstractItemView*>())
            if (view->selectionModel())
                view->selectionModel()->clear();
        nameBox->setFocus();
        nameBox->setText(typed);
        // The dialog's own accept, as its Return does, without the name box's
        // completer pop-up, which may catch the key when the machine is busy.
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
        if (dialog->isVisible()) {
            answer->stayedOpen = true;
            dialog->reject();
        }
    });
    return answer;
}

// What a person sees and does in the next file dialog: waits until it is shown,
// notes the name box as it comes up, clicks into the name box, types `typed` key by
// key at a person's pace and presses Return.
struct TypedAnswer {
    bool seen = false;
    QString nameAtShow;          // the name box's text when the dialog came up
    bool nameAtShowSelected = false; // that text wholly selected (typing replaces it)
    bool stayedOpen = false;
};

inline std::shared_ptr<TypedAnswer> typeIntoNextFileDialog(const QString& folder, const QString& typed)
{
    auto answer = std::make_shared<TypedAnswer>();
    whenNextFileDialogShows([=](QFileDialog* dialog) {
        answer->seen = true;
        auto* nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!nameBox) {
            answer->stayedOpen = true;
            dialog->reject();
            return;
        }
        answer->nameAtShow = nameBox->text();
        answer->nameAtShowSelected = !nameBox->text().isEmpty() && nameBox->selectedText() == nameBox->text();
        openFolderAndWaitUntilShown(dialog, folder);
        nameBox->setFocus();
        QTest::keyClicks(nameBox, typed, Qt::NoModifier, 40);
        QTest::keyClick(nameBox, Qt::Key_Return);
        if (dialog->isVisible()) {
            answer->stayedOpen = true;
            dialog->reject();
        }
    });
    return answer;
}

// The titles of the table file's records, in table order.
inline QStringList tableTitles(const QString& path)
{
    ProjectTable table;
    table.open(path);
    QStringList titles;
    for (int row = 0; row < table.storedRowCount(); ++row)
        titles << table.record(row).text(ProjectColumn::Title);
    return titles;
}

} // namespace commands_testing
