#pragma once
// Loading KReport without letting it change the program's surroundings.
//
// KReport registers its bundled icons, switches the whole application's icon theme
// to them and records that switch in a settings file in the user's home: on its first
// use, and again whenever a designer is made. The program keeps no configuration
// outside the portfolio file and its other windows must keep their look, so those
// calls are wrapped: the icon theme is set back and the settings file is restored to
// what it was (removed when it did not exist).
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class QAction;

// Records the icon theme and the settings file when made; restore() (also run by the
// destructor) puts both back as they were.
class KReportSurroundingsGuard {
public:
    KReportSurroundingsGuard();
    ~KReportSurroundingsGuard();
    KReportSurroundingsGuard(const KReportSurroundingsGuard&) = delete;
    KReportSurroundingsGuard& operator=(const KReportSurroundingsGuard&) = delete;

    void restore() const;

private:
    QString m_settings;
    bool m_folderExisted = false;
    std::optional<QByteArray> m_settingsBytes;
    QString m_theme;
    QStringList m_themePaths;
    QString m_fallbackTheme;
};

// While it lives, KReport's false alarms about a template it reads are not logged:
//  - "INCOMPATIBLE TYPES" of the can-grow and word-wrap properties, which KReport
//    writes for every value a template gives them (its own designer's included) and
//    then takes all the same;
//  - "Encountered unknown node while parsing section" for the items its designer
//    offers, which its designer writes for every item it loads.
// Every other message passes on to the handler in place before.
class KReportFalseAlarmFilter {
public:
    KReportFalseAlarmFilter();
    ~KReportFalseAlarmFilter();
    KReportFalseAlarmFilter(const KReportFalseAlarmFilter&) = delete;
    KReportFalseAlarmFilter& operator=(const KReportFalseAlarmFilter&) = delete;

    // Whether the message is one of those false alarms.
    static bool isFalseAlarm(const char* category, const QString& message);
};

// Runs KReport's one-time initialisation under that guard; later calls do nothing.
// Call it before creating any KReport object.
void ensureKReportLoaded();

// Whether ensureKReportLoaded() has run in this process.
bool kreportLoaded();

// The settings file KReport writes (for the guard and its tests).
QString kreportSettingsFilePath();

// KReport's toolbar actions name theme icons that exist only in its bundled icon set,
// which Qt's theme lookup cannot find; gives an action without an icon the bundled
// picture of `iconName`, or a standard one for the common edit actions.
void giveActionIcon(QAction* action, const QString& iconName);
