#include "ui/toolkit_settings.h"

#include <QSettings>

std::unique_ptr<QTemporaryDir> keepToolkitSettingsPrivate()
{
    auto folder = std::make_unique<QTemporaryDir>();
    // Without a private folder the settings go to a path that cannot be created, so
    // they are dropped rather than written into the home.
    const QString path = folder->isValid() ? folder->path() : QStringLiteral("/nonexistent/quillon-settings");
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, path);
        QSettings::setPath(format, QSettings::SystemScope, path);
    }
    return folder;
}
