#pragma once
// The project table: one dBase IV file of projects, read by (row, column) without
// any cursor, and at most one pending record (a record being changed or a new one
// being inserted) that is submitted to the file or reverted as a whole.
//
// - Rows count the stored records in file order (records marked deleted are
//   invisible), plus the new record while one is inserted: it is the last row.
// - The columns are the program's eight (ProjectColumn); they are bound to the
//   file's columns once per open. PRIORITY_NAME is not in the file: it is the
//   name of the record's priority (priorityName()).
// - The current row is what the editing commands act on; moving it, appending
//   and searching first settle a pending record (submitted when it holds changes,
//   reverted otherwise).
// - Everything the table tells its listeners goes through the Qt signals below,
//   emitted once the change is complete (aboutToSettle() before it); an exception
//   thrown by a slot connected to aboutToSettle(), opened(), submitted() or
//   rowDeleted() passes to the caller of the operation.
//
// - A write that finds the file changed by another program since it was read
//   (TableChangedElsewhere) writes nothing: the table reads the file again and
//   shows its rows afresh (rowsReset(); opened() too when no record is pending),
//   a pending record keeps its values (a changed record that is gone from the
//   file becomes a new one), and the error goes on, saying so when a record is
//   pending. A file whose columns changed closes the table with its own error.
//
// Errors are thrown as DataSetError, whose message is the one for the user.
#include "data/data_error.h"
#include "data/project_columns.h"
#include "data/table_io.h"

#include <QObject>
#include <QString>

#include <memory>

class ProjectTable;

// A read-only view of one record: a stored row, or the pending record. A record
// without a value reads as 0, 0.0 or ""; texts come without their blank fill;
// numbers as text in their general form (HOURS: up to 15 significant digits with
// the locale's decimal separator). Valid until the table changes.
class ProjectRecord {
public:
    bool exists() const { return m_table && (m_bytes || m_slot >= 0); }
    bool isNull(ProjectColumn column) const;
    int integer(ProjectColumn column) const;     // Hours rounded; text parsed or an error
    double number(ProjectColumn column) const;
    QString text(ProjectColumn column) const;
    // As the list shows it: HOURS with one decimal ("0.0"), the others as text().
    QString displayText(ProjectColumn column) const;

private:
    friend class ProjectTable;
    ProjectRecord() = default;
    ProjectRecord(const ProjectTable* table, const char* bytes, int slot) : m_table(table), m_bytes(bytes), m_slot(slot) {}

    const ProjectTable* m_table = nullptr;
    const char* m_bytes = nullptr; // the pending record's bytes
    int m_slot = -1;               // or the file slot of a stored record
};

class ProjectTable : public QObject {
    Q_OBJECT
public:
    enum class Pending { None, Change, Insert };

    explicit ProjectTable(QObject* parent = nullptr);
    ~ProjectTable() override;

    // --- the file ---------------------------------------------------------------
    // A relative table path is taken from this folder (the program folder); an
    // empty one stands for the working directory.
    static void setBaseFolder(const QString& folder);
    // The full path of the table file that `path` names: a full path stays as it
    // was given, character for character; a relative one is made absolute
    // against the base folder.
    static QString resolvedPath(const QString& path);
    // Names the table file without opening it (only while closed).
    void setPath(const QString& path);
    // Opens the file at `path` (a table already open is closed first) and binds
    // the eight columns to the file's columns by name; the first row becomes
    // current. Then opened(). A failed open leaves the table closed, still named;
    // its message names the file (and the system's reason, or the lack of memory).
    void open(const QString& path);
    // Lets go of the file with every submitted change in it; a pending record is
    // dropped. No opened(), submitted() or rowDeleted().
    void close();
    bool isOpen() const;
    QString path() const; // resolvedPath() of the last path given
    // How the file is opened (tests put a failing write layer in between).
    void setIoFactory(TableIoFactory factory);
    // What the last open found amiss but read anyway: a header that counts more
    // records than the file holds ("The table declares N records but holds only M
    // whole records."). Empty when nothing was amiss or no table is open.
    QString openWarning() const;

    // --- reads ------------------------------------------------------------------
    int rowCount() const;       // stored rows, plus the one being inserted; 0 when closed
    int storedRowCount() const; // the rows record() reaches
    bool isEmpty() const;       // no stored row and nothing inserted; true when closed
    // A stored row as it is in the file (a row being changed without its pending
    // values); a row out of range, or a closed table, gives a record that does
    // not exist and reads as 0 and "".
    ProjectRecord record(int row) const;
    // The record being changed or inserted with its pending values; not existing
    // when nothing is pending.
    ProjectRecord pendingRecord() const;
    // The current row as the list shows it: the pending record, else record(currentRow()).
    ProjectRecord currentRecord() const;
    // The first stored row whose column reads exactly `text` (case-sensitive, in
    // file order), or -1. Moves nothing; a closed table finds nothing.
    int findRow(ProjectColumn column, const QString& text) const;

    // --- the current row --------------------------------------------------------
    int currentRow() const;     // -1 when there is none; the new record while inserting
    // Settles a pending record, then makes `row` current (a row out of range, or
    // the current one, changes nothing).
    void setCurrentRow(int row);

    // --- the pending record -----------------------------------------------------
    Pending pending() const;
    int pendingRow() const;     // the row of the pending record, -1 when none
    bool isModified() const;    // the pending record holds values written since it began
    // Settles a pending record, then adds a new record as the last row, filled with
    // the defaults of a new project (newRecordDefaults) and current. Nothing reaches
    // the file before submit(). Needs an open table.
    void append();
    // Makes the current row's record pending for a change (on an empty table a new
    // record is appended instead). Nothing when a record is pending already.
    void beginChange();
    // Writes one value of the pending record. Texts are stored in the table's
    // code page and cut to the column's size in bytes, never inside a character;
    // a character the page lacks throws. Numbers outside a column's range, or too
    // wide for it, throw. HOURS takes any finite double; a text is parsed with
    // the locale's decimal separator ("\"<text>\" is not a valid float"); an empty
    // text clears the value. A refused value leaves the record as it was.
    // Without a pending record: "Dataset not in edit or insert mode".
    void setInteger(ProjectColumn column, int value);
    void setNumber(ProjectColumn column, double value);
    void setText(ProjectColumn column, const QString& value);
    void clearValue(ProjectColumn column);
    // Writes the pending record to the file: a new one at the end. It stays the
    // current row. Then submitted(). Without a pending record: an error.
    void submit();
    // Drops the pending record's values: a new record is gone, a changed one reads
    // as stored. Nothing reaches the file; nothing without a pending record.
    void revert();
    // Settles a pending record the way a move does: submitted when it holds
    // changes, reverted otherwise.
    void settle();

    // --- removing rows ----------------------------------------------------------
    // Marks the current row's record deleted in the file; the following row becomes
    // current (after the last one, the one before). While inserting, the new
    // record is dropped instead; a pending change is discarded. Then rowDeleted().
    void removeCurrentRow();
    // Removes every record from the file, deleted ones too (the file is cut back to
    // its header). No submitted() or rowDeleted(); callers close and reopen.
    void removeAll();

signals:
    // The rows the views show. Emitted after the change.
    void rowsReset();                     // open, close, removeAll, a read after an outside change
    void rowInserted(int row);            // a new record appended (pending)
    void rowRemoved(int row);             // a record deleted, or a new one reverted
    void rowChanged(int row);             // values of a row changed (written, submitted, reverted)
    void pendingChanged();                // a record became pending, or stopped being so
    void currentRowChanged(int row);      // another row is current (-1: none)
    // The events of the program: the table was opened, a pending record was
    // written to the file, a record was deleted.
    void opened();
    void submitted();
    void rowDeleted();
    // A pending record is about to be submitted or settled: whoever holds values
    // typed for it writes them now (with setText and the like). An exception
    // thrown here stops the operation with the record still pending.
    void aboutToSettle();

private:
    friend class ProjectRecord;
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A new random GUID (version 4, with its variant bits) as braced, upper-case text
// of 38 characters.
QString newProjectId();
