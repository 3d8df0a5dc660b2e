/*
 * Loads KReport once, behind a guard that records the icon theme settings and KReport's settings
 * file and then puts them back. The guard reads that state when it is made and writes it back in
 * restore() and again in its destructor. A message filter drops known harmless log lines and
 * passes the rest to the previous handler. Filters share global state, counted so that only the
 * outermost one installs and removes the handler. giveActionIcon supplies icons to KReport's
 * toolbar actions.
 */
#include "report/kreport_setup.h"

#include "report/template_check.h"

#include <KReportPluginManager>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QStyle>

#include <optional>

namespace {

// What the guarded file looked like before: its bytes, or nothing when it was absent.
std::optional<QByteArray> snapshot(const QString& path)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

void restoreFile(const QString& path, const std::optional<QByteArray>& before, bool folderExisted)
{
    // The file did not exist before, so any file written since is removed. The folder is removed
    // only if it is new, and rmdir leaves a folder that is not empty.
    if (!before) {
        QFile::remove(path);
        // KReport's settings writer may have made the folder too.
        if (!folderExisted)
            QDir().rmdir(QFileInfo(path).absolutePath());
        return;
    }
    // Comparing first avoids rewriting a file that nothing has changed.
    if (snapshot(path) == before)
        return;
    QFile file(path);
    // When the file cannot be opened for writing, the restore is skipped without a report.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(*before);
}

} // namespace

QString kreportSettingsFilePath()
{
    // KDE's main configuration file of an application: "<application name>rc" in the
    // generic configuration folder.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') +
           QCoreApplication::applicationName() + QStringLiteral("rc");
}

namespace {
// Set only by ensureKReportLoaded and never cleared, so the load runs at most once per process.
bool g_loaded = false;
}

bool kreportLoaded()
{
    return g_loaded;
}

// Members are set in declaration order, so m_settings exists before the folder test and the
// snapshot use it.
KReportSurroundingsGuard::KReportSurroundingsGuard()
    : m_settings(kreportSettingsFilePath()),
      m_folderExisted(QFileInfo(QFileInfo(m_settings).absolutePath()).isDir()),
      m_settingsBytes(snapshot(m_settings)),
      m_theme(QIcon::themeName()),
      m_themePaths(QIcon::themeSearchPaths()),
      m_fallbackTheme(QIcon::fallbackThemeName())
{
}

KReportSurroundingsGuard::~KReportSurroundingsGuard()
{
    restore();
}

void KReportSurroundingsGuard::restore() const
{
    // Each icon setting is written back only when it differs from the recorded one.
    if (QIcon::themeSearchPaths() != m_themePaths)
        QIcon::setThemeSearchPaths(m_themePaths);
    if (QIcon::themeName() != m_theme)
        QIcon::setThemeName(m_theme);
    if (QIcon::fallbackThemeName() != m_fallbackTheme)
        QIcon::setFallbackThemeName(m_fallbackTheme);
    restoreFile(m_settings, m_settingsBytes, m_folderExisted);
}

namespace {

// The handler saved by the outermost filter; g_filterDepth counts the filters now alive.
QtMessageHandler g_previousHandler = nullptr;
int g_filterDepth = 0;

void dropFalseAlarms(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Messages that are not false alarms pass to that saved handler when one was saved.
    if (KReportFalseAlarmFilter::isFalseAlarm(context.category, message))
        return;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

} // namespace

KReportFalseAlarmFilter::KReportFalseAlarmFilter()
{
    // Nested filters share the outermost one's handler.
    if (g_filterDepth++ == 0)
        g_previousHandler = qInstallMessageHandler(dropFalseAlarms);
}

KReportFalseAlarmFilter::~KReportFalseAlarmFilter()
{
    // Only the last filter to end puts the saved handler back.
    if (--g_filterDepth == 0) {
        qInstallMessageHandler(g_previousHandler);
        g_previousHandler = nullptr;
    }
}

bool KReportFalseAlarmFilter::isFalseAlarm(const char* category, const QString& message)
{
    // A message without a category is never taken for a false alarm.
    if (!category)
        return false;
    const QLatin1String from(category);
    if (from == QLatin1String("org.kde.kproperty")) {
        // Built once; for example it matches: INCOMPATIBLE TYPES! old= QVariant(bool, true) new=
        // QVariant(QString, "false") in property "word-wrap".
        static const QRegularExpression typeAlarm(QStringLiteral(
            "^INCOMPATIBLE TYPES! old= QVariant\\(bool, (true|false)\\) new= QVariant\\(QString, \"[^\"]*\"\\) "
            "in property \"(can-grow|word-wrap)\"$"));
        return typeAlarm.match(message).hasMatch();
    }
    if (from == QLatin1String("org.kde.kreport.core")) {
        static const QRegularExpression nodeAlarm(
            QStringLiteral("^Encountered unknown node while parsing section:  \"([^\"]*)\"$"));
        const QRegularExpressionMatch node = nodeAlarm.match(message);
        // The captured node name counts only when designerItemElements() lists it; any other
        // unknown node is still logged.
        return node.hasMatch() && designerItemElements().contains(node.captured(1));
    }
    return false;
}

void ensureKReportLoaded()
{
    if (g_loaded)
        return;
    // Marked before loading, so the load is not tried a second time, even one that fails.
    g_loaded = true;
    // The guard ends with this function, so whatever KReport changes while its plugin manager is
    // first made is put back before returning.
    KReportSurroundingsGuard guard;
    KReportPluginManager::self();
}

void giveActionIcon(QAction* action, const QString& iconName)
{
    if (!action || !action->icon().isNull())
        return;
    // Bundled sizes are tried in the order 22, 16, 24; "document-save" is first looked up as
    // ":/icons/breeze/actions/22/document-save.svg".
    for (const char* size : {"22", "16", "24"}) {
        const QString path = QStringLiteral(":/icons/breeze/actions/%1/%2.svg").arg(QLatin1String(size), iconName);
        if (QFile::exists(path)) {
            action->setIcon(QIcon(path));
            return;
        }
    }
    const QString name = action->objectName();
    QStyle* style = QApplication::style();
    // When no icon name is given, the action's object name is looked up in the theme instead.
    QIcon themed = QIcon::fromTheme(iconName.isEmpty() ? name : iconName);
    if (!themed.isNull()) {
        action->setIcon(themed);
        return;
    }
    // The last fallbacks go by object name; any other action stays without an icon.
    if (name == QLatin1String("edit_delete"))
        action->setIcon(style->standardIcon(QStyle::SP_TrashIcon));
    else if (name == QLatin1String("item_raise"))
        action->setIcon(style->standardIcon(QStyle::SP_ArrowUp));
    else if (name == QLatin1String("item_lower"))
        action->setIcon(style->standardIcon(QStyle::SP_ArrowDown));
}
