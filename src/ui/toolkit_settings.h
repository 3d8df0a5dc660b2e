#pragma once
// The program keeps no configuration outside the portfolio file. Qt's own widgets
// do: the file dialogs record their folder, history and view in a settings file in
// the user's home when they are destroyed. Those settings are sent to a private
// folder that lives as long as the returned object and is removed with it.
#include <QTemporaryDir>

#include <memory>

// Call after the application object exists and before any window is created.
std::unique_ptr<QTemporaryDir> keepToolkitSettingsPrivate();
