#pragma once
// Loading KReport without letting it change the program's surroundings.
//
// On its first use KReport registers its bundled icons, switches the whole
// application's icon theme to them and records that switch in a settings file in the
// user's home. The program keeps no configuration outside the portfolio file and its
// other windows must keep their look, so the first use is wrapped: the icon theme is
// set back and the settings file is restored to what it was (removed when it did not
// exist).
#include <QString>

class QAction;

// Runs KReport's one-time initialisation under that guard; later calls do nothing.
// Call it before creating any KReport object.
void ensureKReportLoaded();

// Whether ensureKReportLoaded() has run in this process.
bool kreportLoaded();

// The settings file KReport writes on its first use (for the guard and its tests).
QString kreportSettingsFilePath();

// KReport's toolbar actions name theme icons that exist only in its bundled icon set,
// which Qt's theme lookup cannot find; gives an action without an icon the bundled
// picture of `iconName`, or a standard one for the common edit actions.
void giveActionIcon(QAction* action, const QString& iconName);
