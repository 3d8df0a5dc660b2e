// Qt's file dialogs record their state in a settings file when they are destroyed;
// the program sends that file to a private folder instead of the user's home.
#include "ui/toolkit_settings.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

std::optional<QByteArray> fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

TEST(ToolkitSettings, FileDialogStateStaysOutOfTheHome)
{
    const QString homeFile = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                             QStringLiteral("/QtProject.conf");
    const auto homeBefore = fileBytes(homeFile);

    // Held for the rest of the process, as the program holds it until it ends.
    static const std::unique_ptr<QTemporaryDir> privateFolder = keepToolkitSettingsPrivate();
    ASSERT_TRUE(privateFolder->isValid());

    {
        QFileDialog dialog(nullptr, QStringLiteral("Open Portfolio File"));
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setDirectory(QDir::tempPath());
    }

    const QString recorded = QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName();
    EXPECT_TRUE(recorded.startsWith(privateFolder->path())) << recorded.toStdString();
    EXPECT_TRUE(QFile::exists(recorded));
    EXPECT_EQ(fileBytes(homeFile), homeBefore);
}

} // namespace
