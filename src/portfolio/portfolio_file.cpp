#include "portfolio/portfolio_file.h"

#include "data/dataset.h"
#include "portfolio/file_ops.h"
#include "portfolio/ini_file.h"
#include "portfolio/portfolio_error.h"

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
    return a == b || sameExistingFile(a, b);
}

// Points the closed table at a table path, its folder included.
void nameTable(DataSet& table, const QString& tablePath)
{
    table.setFilePath(QString());
    table.setTableName(tablePath);
}

// The portfolio has a new path and its table moves with it.
void moveTableTo(DataSet& table, const QString& current, const QString& target)
{
    if (!table.active()) {
        // No table is open (the start-up load was refused): there is nothing to copy.
        // The portfolio continues on the table beside it when there is one, so a
        // start without a default table still saves, and closes, at the first try.
        nameTable(table, target);
        if (pathExists(target))
            table.open();
        return;
    }
    table.close();
    try {
        copyFileDurably(current, target);
    } catch (...) {
        // Whatever lies at the target is not this portfolio's table; stay on the one
        // that was open, which the failed copy has not touched.
        try {
            table.open();
        } catch (...) {
        }
        throw;
    }
    nameTable(table, target);
    table.open();
}

} // namespace

bool LoadPortfolio(PortfolioSession& session, const QString& path)
{
    const QString tablePath = tablePathOf(path);
    if (!pathExists(tablePath)) {
        session.view.showMessage(QStringLiteral("File ") + tablePath + QStringLiteral(" not exists"));
        return false;
    }

    QString title;
    int period = kDefaultPeriod;
    int listView = kDefaultListView;
    QDate date;
    {
        const IniFile ini(path);
        title = ini.readString(kSection, kTitle, QString());
        period = ini.readInteger(kSection, kPeriod, kDefaultPeriod);
        listView = ini.readInteger(kSection, kView, kDefaultListView);
        date = ini.readDate(kSection, kDate, QDate::currentDate());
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

void SavePortfolio(PortfolioSession& session)
{
    // A portfolio file written over a table file (a name ending in ".dbf", or the
    // open table's own file) would destroy the projects in it.
    if (namesSameFile(session.fileName, tablePathOf(session.fileName))
        || namesSameFile(session.fileName, session.table.tablePath()))
        throw unableToCreateFile(session.fileName);

    {
        IniFile ini(session.fileName);
        ini.writeString(kSection, kTitle, session.view.title());
        ini.writeInteger(kSection, kPeriod, session.view.period());
        ini.writeDate(kSection, kDate, session.view.date());
        const int checked = session.view.checkedListPosition();
        if (checked >= 0)
            session.listView = checked;
        ini.writeInteger(kSection, kView, session.listView);
    }

    const QString current = session.table.tablePath();
    const QString target = tablePathOf(session.fileName);
    if (!namesSameFile(current, target))
        moveTableTo(session.table, current, target);

    session.view.setCaption(captionOf(session.fileName));
}
