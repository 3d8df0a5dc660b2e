#include "portfolio/portfolio_file.h"

#include "data/dataset.h"
#include "data/table_io.h"
#include "files/file_error.h"
#include "files/file_queries.h"
#include "files/file_replacement.h"
#include "portfolio/ini_file.h"
#include "portfolio/memo_file.h"
#include "text/today.h"

#include <optional>
#include <vector>

namespace {

const QString kSection = QStringLiteral("Portfolio");
const QString kTitle = QStringLiteral("Title");
const QString kPeriod = QStringLiteral("Period");
const QString kDate = QStringLiteral("Date");
const QString kView = QStringLiteral("View");

constexpr int kDefaultPeriod = 40;
constexpr int kDefaultListView = 0;

QString captionOf(const QString& portfolioPath)
{
    return QStringLiteral("Quillon [") + portfolioPath + QStringLiteral("]");
}

// Equal texts, or two texts that lead to one existing file (another letter case on
// a volume that ignores case, a relative and a full path, a link).
bool namesSameFile(const QString& a, const QString& b)
{
    return a == b || files::sameExistingFile(a, b);
}

// Points the closed table at a table path, its folder included.
void nameTable(DataSet& table, const QString& tablePath)
{
    table.setFilePath(QString());
    table.setTableName(tablePath);
}

// Copies of the table file and of its memo file, staged beside the target table
// path and put in place together: the memo first, so that a table never stands
// beside a memo file that is not its own for longer than the two renames.
void copyTable(const QString& current, const QString& target, const PortfolioFileHooks& hooks)
{
    std::vector<files::StagedFile> copies;
    if (const std::optional<QString> memo = memoFileOf(current))
        copies.push_back(files::StagedFile::copyOf(*memo, memoPathBeside(target, *memo)));
    copies.push_back(files::StagedFile::copyOf(current, target));
    if (hooks.beforeTableInPlace)
        hooks.beforeTableInPlace();
    for (files::StagedFile& copy : copies)
        copy.commit();
}

// Reopens the table the portfolio was on, after a save that failed on the way.
void reopenQuietly(DataSet& table)
{
    try {
        table.open();
    } catch (...) {
        // The save's own error is the one to report.
    }
}

} // namespace

bool LoadPortfolio(PortfolioSession& session, const QString& path)
{
    const QString tablePath = tablePathOf(path);
    if (!files::pathExists(tablePath)) {
        session.view.showMessage(QStringLiteral("File ") + tablePath + QStringLiteral(" not exists"));
        return false;
    }
    // A table that another program holds open is refused before anything changes.
    checkTableNotInUse(tablePath);

    QString title;
    int period = kDefaultPeriod;
    int listView = kDefaultListView;
    QDate date;
    {
        const IniFile ini(path);
        title = ini.readString(kSection, kTitle, QString());
        period = ini.readInteger(kSection, kPeriod, kDefaultPeriod);
        listView = ini.readInteger(kSection, kView, kDefaultListView);
        date = ini.readDate(kSection, kDate, today());
    }
    session.view.setTitle(title);
    session.view.setPeriod(period);
    session.listView = listView;
    session.view.setDate(date);

    session.table.close();
    nameTable(session.table, tablePath);
    session.fileName = path;
    session.table.open();

    session.view.setCaption(captionOf(path));
    return true;
}

void SavePortfolio(PortfolioSession& session, const PortfolioFileHooks& hooks)
{
    // A portfolio file written over a table file (a name ending in ".dbf", or the
    // open table's own file) would destroy the projects in it.
    if (namesSameFile(session.fileName, tablePathOf(session.fileName))
        || namesSameFile(session.fileName, session.table.tablePath()))
        throw files::FileError(files::unableToCreateMessage(session.fileName));

    // All four settings go into one new text, staged beside the file: a save that
    // cannot write it stops here, before any table is copied.
    IniFile ini(session.fileName);
    ini.setString(kSection, kTitle, session.view.title());
    ini.setInteger(kSection, kPeriod, session.view.period());
    ini.setDate(kSection, kDate, session.view.date());
    const int checked = session.view.checkedListPosition();
    const int listView = checked >= 0 ? checked : session.listView;
    ini.setInteger(kSection, kView, listView);
    files::StagedFile settings(ini.path(), ini.text());

    const QString current = session.table.tablePath();
    const QString target = tablePathOf(session.fileName);
    if (namesSameFile(current, target)) {
        settings.commit();
    } else if (!session.table.active()) {
        // No table is open (the start-up load was refused): there is nothing to copy.
        // The portfolio continues on the table beside it when there is one, so a
        // start without a default table still saves, and closes, at the first try.
        // A table that another program holds open is that program's portfolio:
        // its settings are not written over either.
        checkTableNotInUse(target);
        settings.commit();
        nameTable(session.table, target);
        if (files::pathExists(target))
            session.table.open();
    } else {
        // The portfolio has a new path and its table moves with it: the table is in
        // place before the portfolio file that names it, so that no interruption
        // leaves a portfolio file without its table. A table that another program
        // holds open there is not replaced under it.
        checkTableNotInUse(target);
        session.table.close();
        try {
            copyTable(current, target, hooks);
            if (hooks.beforeSettingsInPlace)
                hooks.beforeSettingsInPlace();
            settings.commit();
        } catch (...) {
            // Stay on the table that was open; neither failed step has touched it.
            reopenQuietly(session.table);
            throw;
        }
        nameTable(session.table, target);
        session.table.open();
    }
    session.listView = listView;
    session.view.setCaption(captionOf(session.fileName));
}
