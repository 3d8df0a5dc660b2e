// The table operations of a DataSet: opening and closing, the states, moves,
// locate, and the table path.
#include "data/dataset_impl.h"
#include "text/path_parts.h"

#include <new>

using namespace dataset_detail;

namespace {

const char* const kEmptyDataSetMessage = "Cannot perform this operation on an empty dataset";
const char* const kActiveDataSetMessage = "Operation cannot be performed on an active dataset";

// A function-local static shared by every DataSet: setDefaultFolder changes it for all of them,
// and filePathFull puts it before relative paths.
QString& defaultFolder()
{
    static QString folder;
    return folder;
}

} // namespace

DataSet::DataSet(QObject* parent) : QObject(parent), d(std::make_unique<Impl>())
{
    d->q = this;
}

DataSet::~DataSet()
{
    d->closeFile();
}

void DataSet::setFilePath(const QString& folder)
{
    // The path cannot change under an open table.
    if (active())
        throw DataSetError(QString::fromLatin1(kActiveDataSetMessage));
    d->filePath = folder;
}

void DataSet::setTableName(const QString& name)
{
    if (active())
        throw DataSetError(QString::fromLatin1(kActiveDataSetMessage));
    d->tableName = fileNamePart(name);
    // A name with a folder separator also replaces the folder; a bare name keeps the folder set
    // before.
    if (lastFolderSeparator(name) >= 0)
        d->filePath = folderPart(name);
}

QString DataSet::filePath() const
{
    return d->filePath;
}

QString DataSet::filePathFull() const
{
    QString full;
    if (!d->filePath.isEmpty() && QDir::isAbsolutePath(d->filePath)) {
        full = d->filePath; // a full path stays as it was given
    } else {
        const QString base = defaultFolder() + d->filePath;
        // Default folder plus relative path is resolved against the current directory and cleaned;
        // when both are empty the current directory itself is used.
        full = QDir::cleanPath(base.isEmpty() ? QDir::currentPath() : QDir::current().absoluteFilePath(base));
    }
    if (!full.endsWith(QLatin1Char('/')))
        full += QLatin1Char('/');
    return full;
}

QString DataSet::tableName() const
{
    return d->tableName;
}

void DataSet::setDefaultFolder(const QString& folder)
{
    defaultFolder() = folder;
}

void DataSet::setIoFactory(TableIoFactory factory)
{
    d->ioFactory = std::move(factory);
}

QString DataSet::openWarning() const
{
    return d->openWarning;
}

DataSetState DataSet::state() const
{
    return d->state;
}

void DataSet::open()
{
    if (active())
        return;
    const QString path = tablePath();
    auto file = std::make_unique<TableFile>(path, d->ioFactory);
    // The file reaches d only after bind succeeds; if bind throws, the unique_ptr frees it and the
    // set stays inactive.
    d->bind(file->header(), path);
    d->codePage = dbf::CodePage::forLanguageDriver(file->header().languageDriver);
    d->file = std::move(file);
    try {
        d->file->recoverInterruptedUpdate();
        d->loadRecords();
    } catch (const std::bad_alloc&) {
        d->closeFile();
        throw DataSetError(QStringLiteral("Table \"%1\" cannot be read: there is not enough memory for its records").arg(path));
    } catch (...) {
        d->closeFile();
        throw;
    }
    // A header that declares more records than whole slots only warns. Example: it declares 10 and
    // 9 fit, so the table opens with 9 and the warning.
    if (d->file->declaredCount() > std::uint32_t(d->file->slotCount()))
        d->openWarning = QStringLiteral("The table declares %1 records but holds only %2 whole records.")
                             .arg(d->file->declaredCount())
                             .arg(d->file->slotCount());
    d->currentCalc.assign(std::size_t(d->calcLength), ' ');
    d->state = DataSetState::dsBrowse;
    // An empty table opens with row -1 and eof set; otherwise the first record is current.
    d->row = d->visible.empty() ? -1 : 0;
    d->eof = d->visible.empty();
    d->calcCurrent();
    emit stateChanged();
    emit recordsChanged();
    emit currentChanged();
    if (afterOpen)
        afterOpen(*this);
}

void DataSet::close()
{
    if (!active())
        return;
    d->closeFile();
    emit stateChanged();
    emit recordsChanged();
    emit currentChanged();
}

void DataSet::append()
{
    d->checkActive();
    d->leavePendingEdit();
    // Saved so that a failing default or onNewRecord can put the set back where it was.
    const int previousRow = d->row;
    const bool previousEof = d->eof;
    d->edit.assign(std::size_t(d->file->recordLength()), ' ');
    d->editCalc.assign(std::size_t(d->calcLength), ' ');
    d->state = DataSetState::dsInsert;
    // The new record sits one past the stored rows, so recNo and recordCount report it last.
    d->row = int(d->visible.size());
    d->eof = false;
    try {
        // The new record is announced once it holds its defaults.
        ++d->quietFieldSignals;
        d->runCalc({d->edit.data(), d->editCalc.data(), -1});
        if (onNewRecord)
            onNewRecord(*this);
        --d->quietFieldSignals;
    } catch (...) {
        --d->quietFieldSignals;
        // The set returns to browse on the previous row and recomputes that record's calculated
        // fields, then the error passes on.
        d->state = DataSetState::dsBrowse;
        d->row = previousRow;
        d->eof = previousEof;
        d->modified = false;
        d->calcCurrent();
        throw;
    }
    // Values set by the defaults and onNewRecord do not count as changes by the user.
    d->modified = false;
    emit stateChanged();
    emit recordsChanged();
    emit currentChanged();
}

void DataSet::edit()
{
    d->checkActive();
    if (isEditing(d->state))
        return;
    // Editing an empty table starts an insert instead.
    if (d->visible.empty()) {
        append();
        return;
    }
    const char* record = d->file->record(d->visible[std::size_t(d->row)]);
    d->edit.assign(record, record + d->file->recordLength());
    // Calculated fields start from the values already computed for the current record.
    d->editCalc = d->currentCalc;
    d->modified = false;
    d->state = DataSetState::dsEdit;
    emit stateChanged();
}

void DataSet::post()
{
    d->checkActive();
    if (!isEditing(d->state))
        throw DataSetError(QString::fromLatin1(kNotEditingMessage));
    if (onUpdateRecord)
        onUpdateRecord(*this);
    // onUpdateRecord may post or cancel by itself; the second check keeps the record from being
    // posted twice.
    if (isEditing(d->state))
        d->postRecord();
}

void DataSet::cancel()
{
    // Outside an edit or insert, cancel does nothing.
    if (isEditing(d->state))
        d->cancelRecord();
}

void DataSet::deleteRecord()
{
    d->checkActive();
    // An insert is not in the file yet, so deleting it only drops it.
    if (d->state == DataSetState::dsInsert) {
        d->cancelRecord();
        return;
    }
    if (d->visible.empty())
        throw DataSetError(QString::fromLatin1(kEmptyDataSetMessage));
    const bool wasEditing = d->state == DataSetState::dsEdit;
    try {
        d->file->markDeleted(d->visible[std::size_t(d->row)]);
    } catch (const TableChangedElsewhere& e) {
        d->rereadAfterOutsideChange(e);
    }
    d->visible.erase(d->visible.begin() + d->row);
    d->state = DataSetState::dsBrowse;
    d->modified = false;
    // The following record becomes current; after the last one, the one before.
    if (d->row >= int(d->visible.size()))
        d->row = int(d->visible.size()) - 1;
    d->eof = d->visible.empty();
    d->calcCurrent();
    // stateChanged goes out only when an edit was actually left.
    if (wasEditing)
        emit stateChanged();
    emit recordsChanged();
    emit currentChanged();
    if (afterDelete)
        afterDelete(*this);
}

void DataSet::emptyTable()
{
    d->checkActive();
    const bool wasEditing = isEditing(d->state);
    d->state = DataSetState::dsBrowse;
    d->modified = false;
    // The rows in memory follow the file even when a step fails, so that no later
    // write addresses a record that is gone.
    auto resync = [this] {
        // Rows are dropped only when the file really holds no slots; a failure that left slots
        // keeps them.
        if (d->file->slotCount() == 0) {
            d->visible.clear();
            d->numbers.clear();
            d->row = -1;
            d->eof = true;
            d->calcCurrent();
        }
    };
    try {
        d->file->empty();
    } catch (const TableChangedElsewhere& e) {
        d->rereadAfterOutsideChange(e);
    } catch (...) {
        resync();
        if (wasEditing)
            emit stateChanged();
        emit recordsChanged();
        emit currentChanged();
        throw;
    }
    resync();
    if (wasEditing)
        emit stateChanged();
    emit recordsChanged();
    emit currentChanged();
}

bool DataSet::isEmpty() const
{
    // A closed table is empty; an insert counts as a record even when no stored rows are visible.
    return !d->file || (d->visible.empty() && d->state != DataSetState::dsInsert);
}

bool DataSet::modified() const
{
    return d->modified;
}

bool DataSet::locate(const QString& fieldName, const QString& value)
{
    // Locate on a closed table finds nothing rather than throwing.
    if (!d->file)
        return false;
    d->leavePendingEdit();
    const int i = d->fieldIndex(fieldName);
    if (i < 0)
        throw DataSetError(QStringLiteral("Field not found: \"%1\"").arg(fieldName));
    const Binding& b = d->bindings[std::size_t(i)];
    int found = -1;
    // A stored text column is searched in the file by its encoded bytes; every other field is
    // compared by asString, record by record.
    if (!b.calculated && b.type == 'C') {
        QByteArray wanted;
        QString missing;
        if (!d->codePage.encode(value, wanted, missing))
            return false; // no record can hold a character its page lacks
        found = d->file->findText(b.offset, b.width, std::string_view(wanted.constData(), std::size_t(wanted.size())), d->visible);
    } else {
        std::vector<char> calc(std::size_t(d->calcLength), ' ');
        const Field& field = *m_fields[std::size_t(i)];
        for (std::size_t r = 0; r < d->visible.size() && found < 0; ++r) {
            // Calculated values go into a scratch buffer for each record, so the current record's
            // values stay untouched.
            const RecordView v{nullptr, calc.data(), d->visible[r], true};
            if (b.calculated)
                d->runCalc(v);
            Impl::ViewScope scope(*d, v);
            if (field.asString() == value)
                found = int(r);
        }
    }
    if (found < 0)
        return false;
    // found indexes the visible rows, the same numbering moveTo takes.
    d->moveTo(found);
    d->eof = false;
    return true;
}

void DataSet::first()
{
    d->checkActive();
    d->leavePendingEdit();
    d->moveTo(d->visible.empty() ? -1 : 0);
}

void DataSet::next()
{
    d->checkActive();
    d->leavePendingEdit();
    // At the last record, next stays put and only sets eof.
    if (d->row + 1 < int(d->visible.size())) {
        d->moveTo(d->row + 1);
        d->eof = false;
    } else {
        d->eof = true;
    }
}

bool DataSet::eof() const
{
    return !d->file || d->eof;
}

Field& DataSet::fieldByName(const QString& name)
{
    const int i = d->fieldIndex(name);
    if (i < 0)
        throw DataSetError(QStringLiteral("Field not found: \"%1\"").arg(name));
    return *m_fields[std::size_t(i)];
}

Field& DataSet::addField(const QString& name, FieldKind kind, int size, bool calculated)
{
    if (active())
        throw DataSetError(QString::fromLatin1(kActiveDataSetMessage));
    m_fields.push_back(std::make_unique<Field>(*this, name, kind, size, calculated));
    m_fields.back()->m_index = int(m_fields.size()) - 1;
    d->nameKeys.push_back(Impl::nameKey(name));
    return *m_fields.back();
}

int DataSet::recordCount() const
{
    if (!d->file)
        return 0;
    return int(d->visible.size()) + (d->state == DataSetState::dsInsert ? 1 : 0);
}

int DataSet::recNo() const
{
    if (!d->file)
        return -1;
    if (d->state == DataSetState::dsInsert)
        return int(d->visible.size());
    return d->row;
}

void DataSet::setRecNo(int row)
{
    // A closed table, an out-of-range row or the current row does nothing. While inserting,
    // recordCount counts the new record, so the range is one larger.
    if (!d->file || row < 0 || row >= recordCount() || row == recNo())
        return;
    d->leavePendingEdit();
    // A row at the insert position, still allowed after the pending edit is left, is clamped to
    // the last stored record; with none stored it becomes -1 and nothing moves.
    row = std::min(row, int(d->visible.size()) - 1);
    if (row < 0 || row == d->row)
        return;
    d->moveTo(row);
    d->eof = false;
}

QString DataSet::displayTextAt(int row, const QString& fieldName) const
{
    if (!d->file)
        return {};
    const int i = d->fieldIndex(fieldName);
    if (i < 0)
        return {};
    const Field& field = *m_fields[std::size_t(i)];
    const bool editingRow = isEditing(d->state) && row == recNo();
    try {
        // The record under edit and the current row without a temporary view read through the
        // field directly; any other row gets its own view.
        if (editingRow || (row == d->row && d->views.empty()))
            return field.displayText();
        if (row < 0 || row >= int(d->visible.size()))
            return {};
        std::vector<char> calc(std::size_t(d->calcLength), ' ');
        const RecordView v{nullptr, calc.data(), d->visible[std::size_t(row)], true};
        if (field.isCalculated())
            d->runCalc(v);
        Impl::ViewScope scope(*d, v);
        return field.displayText();
    } catch (const std::exception&) {
        // A cell that cannot be computed or read shows nothing; the grid paints on.
        return {};
    }
}
