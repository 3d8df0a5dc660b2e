#include "portfolio/portfolio_file.h"

#include "data/project_table.h"
#include "data/table_io.h"
#include "files/file_error.h"
#include "files/file_queries.h"
#include "files/file_replacement.h"
#include "files/regular_file.h"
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

constexpr int kDefaultListView = 0;

// Equal texts, or two texts that lead to one existing file (another letter case on
// a volume that ignores case, a relative and a full path, a link).
bool namesSameFile(const QString& a, const QString& b)
{
    return a == b || files::sameExistingFile(a, b);
}


// Copies of the table file and of its memo file, staged beside the target table
// path and put in place together: the memo first, so that a table never stands
// beside a memo file that is not its own for longer than the two renames.
void copyTable(const QString& current, const QString& target, SaveSteps& steps)
{
    std::vector<files::StagedFile> copies;
    if (const std::optional<QString> memo = memoFileOf(current))
        copies.push_back(files::StagedFile::copyOf(*memo, memoPathBeside(target, *memo)));
    copies.push_back(files::StagedFile::copyOf(current, target));
    steps.beforeTableInPlace();
    for (files::StagedFile& copy : copies)
        copy.commit();
}

// Reopens the table the portfolio was on, after a save that failed on the way.
void reopenQuietly(ProjectTable& table)
{
    try {
        table.open(table.path());
    } catch (...) {
        // The save's own error is the one to report.
    }
}

} // namespace

PortfolioSettings readPortfolioFile(const QString& path)
{
    const IniFile ini(path);
    PortfolioSettings settings;
    settings.title = PortfolioTitle::fromBytes(ini.readBytes(kSection, kTitle).value_or(QByteArray()));
    settings.period = boundedPeriod(ini.readInteger(kSection, kPeriod, kDefaultPeriod));
    settings.listPosition = listPositionOfNumber(ini.readInteger(kSection, kView, kDefaultListView));
    settings.date = ini.readDate(kSection, kDate, today());
    return settings;
}

bool loadPortfolio(ProjectTable& table, PortfolioState& state, const QString& path)
{
    const QString tablePath = tablePathOf(path);
    if (!files::pathExists(tablePath))
        return false;
    // A table that another program holds open is refused before anything changes.
    checkTableNotInUse(tablePath);

    state.settings = readPortfolioFile(path);
    table.close();
    state.fileName = path;
    table.open(tablePath);
    return true;
}

void savePortfolio(ProjectTable& table, const QString& path, const PortfolioSettings& settings, SaveSteps& steps)
{
    // A portfolio file written over a table file (a name ending in ".dbf", or the
    // open table's own file) would destroy the projects in it.
    if (namesSameFile(path, tablePathOf(path)) || namesSameFile(path, table.path()))
        throw files::FileError(files::unableToCreateMessage(path));

    // All four settings go into one new text, staged beside the file: a save that
    // cannot write it stops here, before any table is copied.
    IniFile ini(path);
    ini.setBytes(kSection, kTitle, settings.title.bytes());
    ini.setInteger(kSection, kPeriod, settings.period);
    ini.setDate(kSection, kDate, settings.date.isValid() ? settings.date : today());
    if (settings.listPosition != ProjectListPosition::None)
        ini.setInteger(kSection, kView, listPositionNumber(settings.listPosition));
    const QByteArray text = ini.text();
    // The program must be able to read every portfolio file it writes.
    if (text.size() > files::kPortfolioFileMaxBytes)
        throw files::FileError(files::unableToCreateMessage(path)
                               + QStringLiteral(": the file would be larger than %1 bytes")
                                     .arg(files::kPortfolioFileMaxBytes));
    files::StagedFile staged(ini.path(), text);

    const QString current = table.path();
    const QString target = tablePathOf(path);
    if (namesSameFile(current, target)) {
        staged.commit();
    } else if (!table.isOpen()) {
        // No table is open (the start-up load was refused): there is nothing to copy.
        // The portfolio continues on the table beside it when there is one, so a
        // start without a default table still saves, and closes, at the first try.
        // A table that another program holds open is that program's portfolio:
        // its settings are not written over either.
        checkTableNotInUse(target);
        staged.commit();
        table.setPath(target);
        if (files::pathExists(target))
            table.open(target);
    } else {
        // The portfolio has a new path and its table moves with it: the table is in
        // place before the portfolio file that names it, so that no interruption
        // leaves a portfolio file without its table. A table that another program
        // holds open there is not replaced under it.
        checkTableNotInUse(target);
        table.close();
        try {
            copyTable(current, target, steps);
            steps.beforeSettingsInPlace();
            staged.commit();
        } catch (...) {
            // Stay on the table that was open; neither failed step has touched it.
            reopenQuietly(table);
            throw;
        }
        table.open(target);
    }
}

void savePortfolio(ProjectTable& table, const QString& path, const PortfolioSettings& settings)
{
    SaveSteps plainSteps;
    savePortfolio(table, path, settings, plainSteps);
}
