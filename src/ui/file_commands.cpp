#include "ui/file_commands.h"

#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString kPortfolioFilter = QStringLiteral("Portfolio files (*.prt)");

// Settings the two dialogs share. The dialog's own default suffix stays empty:
// it would append ".prt" even where a file without extension exists, so the
// extension is applied afterwards by withDefaultExtension. The widget-based dialog
// is used on every desktop, so that no native dialog asks before replacing a file
// or insists on an existing one.
QFileDialog* createPortfolioDialog(QWidget* parent, const QString& objectName, const QString& title)
{
    auto* dialog = new QFileDialog(parent, title);
    dialog->setObjectName(objectName);
    dialog->setNameFilter(kPortfolioFilter);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setWindowModality(Qt::ApplicationModal);
    return dialog;
}

} // namespace

QString withDefaultExtension(const QString& path, const QString& extension)
{
    const int folderEnd = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const bool hasExtension = path.indexOf(QLatin1Char('.'), folderEnd + 1) >= 0;
    if (hasExtension || QFileInfo::exists(path))
        return path;
    return path + extension;
}

QFileDialog* createOpenPortfolioDialog(QWidget* parent)
{
    QFileDialog* dialog = createPortfolioDialog(parent, QStringLiteral("OD"), QStringLiteral("Open Portfolio File"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    return dialog;
}

QFileDialog* createSavePortfolioDialog(QWidget* parent)
{
    QFileDialog* dialog = createPortfolioDialog(parent, QStringLiteral("SD"), QStringLiteral("Save Portfolio File as"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    return dialog;
}

QString runPortfolioDialog(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return {};
    return withDefaultExtension(chosen.first(), QString::fromLatin1(kPortfolioExtension));
}
