// The project table: its file, its rows and the pending record.
#include "data/project_table_impl.h"

#include "text/path_parts.h"

#include <QDir>

#include <algorithm>
#include <limits>
#include <new>

using namespace project_table_detail;

namespace {

const char* const kEmptyDataSetMessage = "Cannot perform this operation on an empty dataset";
const char* const kActiveDataSetMessage = "Operation cannot be performed on an active dataset";

// A function-local static shared by every table. Changing it affects only later calls of
// resolvedPath; a path already resolved keeps its folder.
QString& baseFolder()
{
    static QString folder;
    return folder;
}

} // namespace

ProjectTable::ProjectTable(QObject* parent) : QObject(parent), d(std::make_unique<Impl>())
{
    d->q = this;
    // An empty path resolves to the base folder, or the working directory, with a trailing '/' and
    // no file name.
    d->path = resolvedPath(QString());
}

ProjectTable::~ProjectTable()
{
    d->closeFile();
}

// --- the file ---------------------------------------------------------------------

void ProjectTable::setBaseFolder(const QString& folder)
{
    baseFolder() = folder;
}

QString ProjectTable::resolvedPath(const QString& path)
{
    // The folder part is used only when the path contains a separator. "x.dbf" has no folder and
    // lands in the base folder.
    const QString folder = lastFolderSeparator(path) >= 0 ? folderPart(path) : QString();
    QString full;
    if (!folder.isEmpty() && QDir::isAbsolutePath(folder)) {
        full = folder; // a full path stays as it was given
    } else {
        // The base and the relative folder are joined as plain text, then made absolute against
        // the working directory and cleaned. With both empty, the current path itself is used.
        const QString base = baseFolder() + folder;
        full = QDir::cleanPath(base.isEmpty() ? QDir::currentPath() : QDir::current().absoluteFilePath(base));
    }
    // The trailing '/' lets the file name be appended directly, even after an absolute folder
    // given without one.
    if (!full.endsWith(QLatin1Char('/')))
        full += QLatin1Char('/');
    return full + fileNamePart(path);
}

void ProjectTable::setPath(const QString& path)
{
    if (isOpen())
        throw DataSetError(QString::fromLatin1(kActiveDataSetMessage));
    d->path = resolvedPath(path);
}

QString ProjectTable::path() const
{
    return d->path;
}

void ProjectTable::setIoFactory(TableIoFactory factory)
{
    d->ioFactory = std::move(factory);
}

QString ProjectTable::openWarning() const
{
    return d->openWarning;
}

bool ProjectTable::isOpen() const
{
    return bool(d->file);
}

void ProjectTable::open(const QString& path)
{
    // Closing first is needed because setPath throws while a table is open.
    close();
    setPath(path);
    // If constructing TableFile or binding fails, d->file is still empty. The table stays closed,
    // but its path is already the new one.
    auto file = std::make_unique<TableFile>(d->path, d->ioFactory);
    // Columns are bound before the file is kept, so a missing or wrongly typed column throws while
    // the table is still closed.
    d->bind(file->header(), d->path);
    d->codePage = dbf::CodePage::forLanguageDriver(file->header().languageDriver);
    d->file = std::move(file);
    try {
        d->file->recoverInterruptedUpdate();
        d->loadRecords();
    } catch (const std::bad_alloc&) {
        // Any failure after the file is kept closes it again. Lack of memory becomes a
        // DataSetError naming the path; every other error is rethrown as it is.
        d->closeFile();
        throw DataSetError(QStringLiteral("Table \"%1\" cannot be read: there is not enough memory for its records").arg(d->path));
    } catch (...) {
        d->closeFile();
        throw;
    }
    // closeFile, run by close(), already cleared the previous warning. It is set only when the
    // header counts more records than whole slots were read.
    if (d->file->declaredCount() > std::uint32_t(d->file->slotCount()))
        d->openWarning = QStringLiteral("The table declares %1 records but holds only %2 whole records.")
                             .arg(d->file->declaredCount())
                             .arg(d->file->slotCount());
    d->row = d->visible.empty() ? -1 : 0;
    emit rowsReset();
    emit currentRowChanged(d->row);
    emit opened();
}

void ProjectTable::close()
{
    if (!isOpen())
        return;
    // Captured before closeFile resets pending, so pendingChanged is emitted only if a record was
    // pending.
    const bool wasPending = d->pending != Pending::None;
    d->closeFile();
    emit rowsReset();
    if (wasPending)
        emit pendingChanged();
    emit currentRowChanged(-1);
}

// --- reads --------------------------------------------------------------------------

int ProjectTable::rowCount() const
{
    return storedRowCount() + (d->pending == Pending::Insert ? 1 : 0);
}

int ProjectTable::storedRowCount() const
{
    return d->file ? int(d->visible.size()) : 0;
}

bool ProjectTable::isEmpty() const
{
    return rowCount() == 0;
}

ProjectRecord ProjectTable::record(int row) const
{
    if (!d->file || row < 0 || row >= int(d->visible.size()))
        return {};
    // A stored record is reached by its file slot and has no bytes pointer; pendingRecord does the
    // opposite.
    return {this, nullptr, d->visible[std::size_t(row)]};
}

ProjectRecord ProjectTable::pendingRecord() const
{
    if (!d->file || d->pending == Pending::None)
        return {};
    // Points into the edit buffer, so the record is valid only until edit is reassigned or
    // cleared.
    return {this, d->edit.data(), -1};
}

ProjectRecord ProjectTable::currentRecord() const
{
    return d->pending != Pending::None ? pendingRecord() : record(d->row);
}

int ProjectTable::findRow(ProjectColumn column, const QString& text) const
{
    if (!d->file)
        return -1;
    // Text columns are searched in the file by their encoded bytes. Numeric and calculated columns
    // are compared through text() row by row, so HOURS must match its general form exactly.
    if (!columnSpec(column).calculated && !isNumeric(column)) {
        QByteArray wanted;
        QString missing;
        if (!d->codePage.encode(text, wanted, missing))
            return -1; // no record can hold a character its page lacks
        const Binding& b = d->binding(column);
        return d->file->findText(b.offset, b.width, std::string_view(wanted.constData(), std::size_t(wanted.size())),
                                 d->visible);
    }
    for (int r = 0; r < int(d->visible.size()); ++r)
        if (record(r).text(column) == text)
            return r;
    return -1;
}

// --- the current row ------------------------------------------------------------------

int ProjectTable::currentRow() const
{
    if (!d->file)
        return -1;
    // While a record is being inserted, the current row is the one after the last stored row.
    return d->pending == Pending::Insert ? int(d->visible.size()) : d->row;
}

void ProjectTable::setCurrentRow(int row)
{
    // The range check uses rowCount(), so the inserted row counts. Equality is tested against
    // currentRow() before settling.
    if (!d->file || row < 0 || row >= rowCount() || row == currentRow())
        return;
    settle();
    // Settling can revert an inserted record, which removes the last row, so the target is clamped
    // to the stored rows.
    row = std::min(row, int(d->visible.size()) - 1);
    if (row < 0 || row == d->row)
        return;
    d->row = row;
    emit currentRowChanged(row);
}

// --- the pending record -----------------------------------------------------------------

ProjectTable::Pending ProjectTable::pending() const
{
    return d->pending;
}

int ProjectTable::pendingRow() const
{
    return d->pending == Pending::None ? -1 : currentRow();
}

bool ProjectTable::isModified() const
{
    return d->modified;
}

void ProjectTable::append()
{
    d->checkActive();
    settle();
    // A buffer of blanks as long as a record leaves every column empty before the defaults are
    // written.
    d->edit.assign(std::size_t(d->file->recordLength()), ' ');
    d->pending = Pending::Insert;
    try {
        d->fillNewRecordDefaults();
    } catch (...) {
        // A failed default leaves nothing pending, so no half-filled record remains.
        d->pending = Pending::None;
        d->modified = false;
        throw;
    }
    // The defaults do not count as changes, so settling an untouched new record reverts it.
    d->modified = false;
    const int row = currentRow();
    emit rowInserted(row);
    emit pendingChanged();
    emit currentRowChanged(row);
}

void ProjectTable::beginChange()
{
    d->checkActive();
    if (d->pending != Pending::None)
        return;
    // With no stored row, d->row is -1 and there is nothing to copy, so a new record is appended
    // instead.
    if (d->visible.empty()) {
        append();
        return;
    }
    const char* stored = d->file->record(d->visible[std::size_t(d->row)]);
    // The edit buffer is a copy of the stored bytes. Values written to it reach the file only
    // through submitRecord.
    d->edit.assign(stored, stored + d->file->recordLength());
    d->modified = false;
    d->pending = Pending::Change;
    emit pendingChanged();
}

void ProjectTable::submit()
{
    d->checkActive();
    if (d->pending == Pending::None)
        throw DataSetError(QString::fromLatin1(kNotEditingMessage));
    emit aboutToSettle();
    // A slot connected to aboutToSettle may itself submit or revert the record, so pending is
    // checked again.
    if (d->pending != Pending::None)
        d->submitRecord();
}

void ProjectTable::revert()
{
    if (d->pending != Pending::None)
        d->revertRecord();
}

void ProjectTable::settle()
{
    if (d->pending == Pending::None)
        return;
    emit aboutToSettle();
    if (d->pending == Pending::None)
        return;
    if (d->modified)
        d->submitRecord();
    else
        d->revertRecord();
}

void ProjectTable::Impl::cacheNumbers(int slot, const char* record)
{
    // numbers holds numericColumns doubles per slot, in slot order. With 4 numeric columns, slot 5
    // uses entries 20 to 23. A newly appended slot grows the array, filled with NaN.
    const std::size_t first = std::size_t(slot) * std::size_t(numericColumns);
    if (numbers.size() < first + std::size_t(numericColumns))
        numbers.resize(first + std::size_t(numericColumns), std::numeric_limits<double>::quiet_NaN());
    for (const ProjectColumnSpec& spec : kProjectColumns) {
        const Binding& b = binding(spec.column);
        if (spec.calculated || b.cache < 0)
            continue;
        double value = 0;
        // A cell that does not parse as a number is cached as NaN, the cache's form of no value.
        numbers[first + std::size_t(b.cache)] = dbf::parseNumber(record + b.offset, b.width, value) == dbf::NumberParse::Value
            ? value
            : std::numeric_limits<double>::quiet_NaN();
    }
}

void ProjectTable::Impl::submitRecord()
{
    try {
        writePendingRecord();
    } catch (const TableChangedElsewhere& e) {
        // rereadAfterOutsideChange always throws, so a refused write never reaches the signals of
        // a submit.
        rereadAfterOutsideChange(e, pending);
    }
}

void ProjectTable::Impl::writePendingRecord()
{
    if (pending == Pending::Insert) {
        // append returns the new slot. The slot joins the visible rows and becomes the last row,
        // which is current.
        const int slot = file->append(edit.data());
        cacheNumbers(slot, edit.data());
        visible.push_back(slot);
        row = int(visible.size()) - 1;
    } else {
        const int slot = visible[std::size_t(row)];
        file->update(slot, edit.data());
        cacheNumbers(slot, edit.data());
    }
    // Cleared only after the file write returned. A write that throws leaves the record pending.
    pending = Pending::None;
    modified = false;
    emit q->rowChanged(row);
    emit q->pendingChanged();
    emit q->submitted();
}

// Another program changed the file, so a write was refused and nothing was
// written: the table is read again and its listeners shown the rows afresh. A
// pending record keeps its values (a changed record that is gone from the file
// becomes a new one); with none pending, opened() lets the program take the new
// records in, as after an open (not while one is pending, since that would settle
// it: its submit tells them then). The error goes on to the user. A file that can
// no longer be read, or whose columns changed, closes the table with its own error.
void ProjectTable::Impl::rereadAfterOutsideChange(const TableChangedElsewhere& error, Pending shown)
{
    // The slot is taken before loadRecords rebuilds visible, so the row can be found again
    // afterwards.
    const int slot = row >= 0 && row < int(visible.size()) ? visible[std::size_t(row)] : -1;
    try {
        file->reread();
        loadRecords();
    } catch (...) {
        // When the reread fails, the table closes with the signals close() sends. The reread's own
        // error goes on instead of the original one.
        closeFile();
        emit q->rowsReset();
        if (shown != Pending::None)
            emit q->pendingChanged();
        emit q->currentRowChanged(-1);
        throw;
    }
    const auto found = std::find(visible.begin(), visible.end(), slot);
    // A changed record whose slot is no longer visible becomes a new record, to be appended when
    // it is submitted.
    if (pending == Pending::Change && found == visible.end())
        pending = Pending::Insert;
    if (found != visible.end())
        row = int(found - visible.begin());
    else
        row = visible.empty() ? -1 : std::clamp(row, 0, int(visible.size()) - 1);
    emit q->rowsReset();
    // Compared with the state the listeners were last shown, which the caller passes because it
    // may have already cleared pending.
    if (pending != shown)
        emit q->pendingChanged();
    emit q->currentRowChanged(q->currentRow());
    if (pending == Pending::None) {
        emit q->opened();
        throw error;
    }
    throw TableChangedElsewhere(error.message()
                                + QStringLiteral(" The record being edited keeps its values and can be saved again."));
}

void ProjectTable::Impl::revertRecord()
{
    const bool wasInsert = pending == Pending::Insert;
    pending = Pending::None;
    modified = false;
    if (wasInsert) {
        // The inserted record's row index equals the number of stored rows. The current row moves
        // to the last stored row, or to -1 when there is none.
        const int gone = int(visible.size());
        row = int(visible.size()) - 1;
        emit q->rowRemoved(gone);
        emit q->pendingChanged();
        emit q->currentRowChanged(row);
    } else {
        // A changed record reverts to its stored values, so only its row is redrawn.
        emit q->rowChanged(row);
        emit q->pendingChanged();
    }
}

// --- removing rows --------------------------------------------------------------------

void ProjectTable::removeCurrentRow()
{
    d->checkActive();
    if (d->pending == Pending::Insert) {
        d->revertRecord();
        return;
    }
    if (d->visible.empty())
        throw DataSetError(QString::fromLatin1(kEmptyDataSetMessage));
    const bool wasChanging = d->pending == Pending::Change;
    const int gone = d->row;
    try {
        // When the file changed elsewhere, rereadAfterOutsideChange throws, so nothing below runs
        // and the row is not erased.
        d->file->markDeleted(d->visible[std::size_t(gone)]);
    } catch (const TableChangedElsewhere& e) {
        d->rereadAfterOutsideChange(e, d->pending);
    }
    // The row is erased only after the file marked it deleted. For example, deleting row 2 of 3
    // leaves row 1 current.
    d->visible.erase(d->visible.begin() + gone);
    d->pending = Pending::None;
    d->modified = false;
    // The following record becomes current; after the last one, the one before.
    if (d->row >= int(d->visible.size()))
        d->row = int(d->visible.size()) - 1;
    emit rowRemoved(gone);
    if (wasChanging)
        emit pendingChanged();
    emit currentRowChanged(d->row);
    emit rowDeleted();
}

void ProjectTable::removeAll()
{
    d->checkActive();
    const bool wasPending = d->pending != Pending::None;
    d->pending = Pending::None;
    d->modified = false;
    // The rows in memory follow the file even when a step fails, so that no later
    // write addresses a record that is gone.
    auto announce = [this, wasPending] {
        // When a failed empty leaves slots in the file, visible and numbers stay as loaded so that
        // they still match the file.
        if (d->file->slotCount() == 0) {
            d->visible.clear();
            d->numbers.clear();
            d->row = -1;
        }
        emit rowsReset();
        if (wasPending)
            emit pendingChanged();
        emit currentRowChanged(d->row);
    };
    try {
        d->file->empty();
    } catch (const TableChangedElsewhere& e) {
        // Nothing was removed: the rows are read again instead.
        d->rereadAfterOutsideChange(e, wasPending ? Pending::Change : Pending::None);
    } catch (...) {
        announce();
        throw;
    }
    announce();
}

// --- open and close -------------------------------------------------------------------

void ProjectTable::Impl::bind(const dbf::Header& header, const QString& tablePath)
{
    // Bindings are built in a local array and stored only at the end, so a failed bind leaves the
    // previous bindings in place.
    std::array<Binding, kProjectColumnCount> result{};
    int caches = 0;
    for (const ProjectColumnSpec& spec : kProjectColumns) {
        if (spec.calculated)
            continue;
        Binding& b = result[std::size_t(spec.column)];
        const int c = header.columnIndex(std::string_view(spec.name));
        if (c < 0)
            throw DataSetError(QStringLiteral("Table \"%1\" has no column %2").arg(tablePath, QLatin1String(spec.name)));
        const dbf::Column& column = header.columns[std::size_t(c)];
        // 'N' and 'F' are the numeric file types. Text needs 'C', SmallInt needs a numeric column
        // without decimals, and Float takes any numeric column.
        const bool numeric = column.type == 'N' || column.type == 'F';
        bool fits = false;
        switch (spec.kind) {
        case ColumnKind::Text:
            fits = column.type == 'C';
            break;
        case ColumnKind::SmallInt:
            fits = numeric && column.decimals == 0;
            break;
        case ColumnKind::Float:
            fits = numeric;
            break;
        }
        if (!fits)
            throw DataSetError(QStringLiteral("Column %1 of table \"%2\" has the wrong kind (%3 %4,%5)")
                                   .arg(QLatin1String(spec.name), tablePath, QChar::fromLatin1(column.type))
                                   .arg(column.width)
                                   .arg(column.decimals));
        b.offset = column.offset;
        b.width = column.width;
        b.fixedPoint = column.type == 'N';
        b.decimals = column.decimals;
        // Cache indices are consecutive over the numeric columns in spec order: PRIORITY 0, COMPL
        // 1, STRESS 2, HOURS 3, so numericColumns becomes 4.
        if (numeric)
            b.cache = caches++;
    }
    bindings = result;
    // The old cache is dropped because its layout belongs to the previous bindings.
    numbers.clear();
    numericColumns = caches;
}

// Reads the file once, in pieces: a damaged deletion mark or a fraction in a whole
// number column refuses the table; a cell that holds no number reads as no value. Keeps the slots of the visible records and the parsed
// numbers, which reads then take without going back to the file.
void ProjectTable::Impl::loadRecords()
{
    std::vector<TableFile::NumberColumn> columns;
    for (const ProjectColumnSpec& spec : kProjectColumns) {
        const Binding& b = binding(spec.column);
        if (spec.calculated || b.cache < 0)
            continue;
        // The last field marks whole-number columns, for which the read refuses a fraction.
        columns.push_back({QLatin1String(spec.name), b.offset, b.width, b.cache, spec.kind == ColumnKind::SmallInt});
    }
    // Every slot's numbers are written by the read, deleted slots' as no value.
    numbers.resize(std::size_t(file->slotCount()) * std::size_t(numericColumns));
    file->readAll(columns, numericColumns, numbers.data(), visible);
}

void ProjectTable::Impl::closeFile()
{
    // Resetting the file lets go of it. The rest returns every field to its closed state, and no
    // signal is emitted here; callers emit their own.
    file.reset();
    codePage = dbf::CodePage();
    openWarning.clear();
    bindings = {};
    numbers.clear();
    visible.clear();
    row = -1;
    edit.clear();
    modified = false;
    pending = Pending::None;
}
