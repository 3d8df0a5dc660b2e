#include "ui/file_commands.h"

#include "text/path_parts.h"

#include <QFileDialog>
#include <QFileInfo>

QString withDefaultExtension(const QString& path, const QString& extension)
{
    if (hasExtension(path) || QFileInfo::exists(path))
        return path;
    return path + extension;
}

QString choosePortfolioFile(QWidget* parent, PortfolioFileDialog kind, const QString& currentPortfolio)
{
    const bool open = kind == PortfolioFileDialog::Open;
    QFileDialog dialog(parent, open ? QStringLiteral("Open Portfolio File") : QStringLiteral("Save Portfolio File as"));
    dialog.setObjectName(open ? QStringLiteral("openPortfolioDialog") : QStringLiteral("savePortfolioDialog"));
    dialog.setNameFilter(QStringLiteral("Portfolio files (*.prt)"));
    // The dialog's own default suffix stays empty: it would append ".prt" even where
    // a file without extension exists, so the extension is applied afterwards. The
    // widget-based dialog is used on every desktop, so that no native dialog asks
    // before replacing a file or insists on an existing one.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !open);
    dialog.setWindowModality(Qt::ApplicationModal);
    const QFileInfo current(currentPortfolio);
    if (!currentPortfolio.isEmpty() && current.absoluteDir().exists())
        dialog.setDirectory(current.absolutePath());
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return {};
    return withDefaultExtension(chosen.first(), QString::fromLatin1(kPortfolioExtension));
}
