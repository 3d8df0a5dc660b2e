#pragma once
// The project table: a dataset over one dBase IV file, with the states, events and
// operations the program relies on (open, close, append, post, cancel, delete,
// empty, locate, first/next/eof, fields by name, calculated fields).
//
// Records are visited in file order; records marked deleted are invisible.
// Errors are thrown as DataSetError (a std::runtime_error whose what() is the
// user-facing message, UTF-8).
#include "data/data_error.h"
#include "data/table_io.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

enum class DataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

enum class FieldKind { SmallInt, String, Float };

class DataSet;

// A column object of the dataset: reads and writes the current record's value.
// Field objects live as long as their dataset and are always found by name
// (persistent fields), whether or not a table is open.
class Field {
public:
    Field(DataSet& owner, QString name, FieldKind kind, int size, bool calculated);

    const QString& fieldName() const { return m_name; }
    FieldKind kind() const { return m_kind; }
    int size() const { return m_size; }          // text columns: bytes
    bool isCalculated() const { return m_calculated; }

    // Reading the current record; no table open or no current record reads as null.
    bool isNull() const;
    int asInteger() const;        // null -> 0; Float -> rounded; String -> parsed or error
    double asFloat() const;       // null -> 0.0
    QString asString() const;     // null -> ""; text without trailing blanks; numbers in
                                  // their general form (HOURS: 15 significant digits,
                                  // locale decimal separator)
    QString displayText() const;  // as shown in the grid: HOURS with "0.0"; others = asString()

    // Writing the current record (table in dsEdit or dsInsert, or inside OnCalcFields /
    // OnNewRecord). Texts are stored in the table's code page (UTF-8 when its header
    // marks none) and cut to size bytes, never inside a character; a character the
    // page lacks throws DataSetError. Numbers in fixed-point columns are rounded to
    // the column's decimals; one too wide for its column throws DataSetError. A
    // refused value leaves the record as it was, still being edited.
    // An integer written to a Float column is stored as a double.
    void setAsInteger(int value);
    void setAsFloat(double value);
    // Float columns parse the text with the locale's decimal separator; text that is
    // not a number throws DataSetError("\"<text>\" is not a valid float"); an empty
    // text clears the value. SmallInt columns parse a whole number the same way.
    void setAsString(const QString& value);
    void clear();                 // the column has no value

private:
    friend class DataSet;
    DataSet& m_owner;
    int m_index = -1;    // place among the dataset's fields
    QString m_name;
    FieldKind m_kind;
    int m_size;
    bool m_calculated;
};

// The dataset. A QObject so that the data source (grid, bound controls) can follow
// it through signals; the program's own event handlers are the std::function hooks
// below, which run inside the operation that raises them (exceptions pass through).
class DataSet : public QObject {
    Q_OBJECT
public:
    explicit DataSet(QObject* parent = nullptr);
    ~DataSet() override;

    // --- the table file -------------------------------------------------------
    // Folder and table name, as the dBase table component keeps them. Only while closed.
    void setFilePath(const QString& folder);      // "" -> the program folder, made absolute
    void setTableName(const QString& name);       // a folder part also sets the folder
    QString filePath() const;                     // as set
    QString filePathFull() const;                 // absolute, ending in '/'
    QString tableName() const;                    // file name alone
    QString tablePath() const { return filePathFull() + tableName(); }
    // The folder that an empty FilePath stands for (the program folder).
    static void setDefaultFolder(const QString& folder);
    // How the table file is opened (tests put a failing write layer in between).
    void setIoFactory(TableIoFactory factory);

    // --- operations -----------------------------------------------------------
    void open();          // dsInactive -> dsBrowse; first record current; AfterOpen
    void close();         // -> dsInactive; no event
    bool active() const { return state() != DataSetState::dsInactive; }
    // What the last open found amiss but read anyway, for the user: a header that
    // counts more records than the file holds ("The table declares N records but
    // holds only M whole records."). Empty when nothing was amiss or no table is open.
    QString openWarning() const;
    DataSetState state() const;

    void append();        // needs open; leaves a pending edit first (post if modified,
                          // else cancel); new record at the end, dsInsert, OnNewRecord
    void edit();          // dsBrowse -> dsEdit on the current record (needs a record)
    void post();          // dsEdit/dsInsert -> file; dsBrowse; AfterPost
    void cancel();        // dsEdit/dsInsert -> dsBrowse, nothing written
    void deleteRecord();  // mark current deleted in the file; AfterDelete
    void emptyTable();    // count 0, file cut back to its header; no event, no refresh
    bool isEmpty() const; // no visible record and not inserting; true while closed
    bool modified() const;// the record being edited/inserted holds changes

    // Exact, case-sensitive search on one column in file order; first match becomes
    // current (true); on a miss the current record is unchanged (false). Closed: false.
    bool locate(const QString& fieldName, const QString& value);

    void first();         // needs open (throws inactive); leaves a pending edit first
    void next();          // needs open; past the last record sets eof, last stays current
    bool eof() const;

    Field& fieldByName(const QString& name);      // always found for the 8 project columns
    // Adds a persistent column object (only while closed); data columns are bound
    // to the file's column of the same name at open.
    Field& addField(const QString& name, FieldKind kind, int size, bool calculated);
    const std::vector<std::unique_ptr<Field>>& fields() const { return m_fields; }

    // --- random access for the grid -------------------------------------------
    int recordCount() const;      // visible records, plus the one being inserted
    int recNo() const;            // 0-based row of the current record, -1 when none
    void setRecNo(int row);       // make a row current (leaves a pending edit first)
    // A value of a row without moving the current record (for the grid's cells).
    QString displayTextAt(int row, const QString& fieldName) const;

    // --- reads of a stored row; the current record stays -----------------------
    // `row` counts as recNo() does, over the stored records (not one being
    // inserted). Each reads the stored value as the field's asFloat(), asInteger()
    // or asString() would on that record; a record being edited reads as stored,
    // without its pending changes. No table open, or a row out of range, reads as
    // 0 or "". Errors of the conversion pass to the caller. `field` is one of
    // this dataset's fields.
    double floatAt(int row, const Field& field) const;
    int integerAt(int row, const Field& field) const;
    QString textAt(int row, const Field& field) const;
    int storedRecordCount() const; // the rows these reads reach

    // --- events of the program (run inside the operation) ---------------------
    std::function<void(DataSet&)> afterOpen;
    std::function<void(DataSet&)> afterPost;
    std::function<void(DataSet&)> afterDelete;
    std::function<void(DataSet&)> onNewRecord;
    std::function<void(DataSet&)> onCalcFields;
    // Bound controls write their pending values into the record (the data source
    // sets it). Runs in dsEdit/dsInsert at the start of post() and before a pending
    // edit is left (append, first, setRecNo...) ahead of the modified() test; an
    // exception stops that operation with the record still in its state.
    std::function<void(DataSet&)> onUpdateRecord;

signals:
    // For the data source: emitted after the change has happened.
    void stateChanged();        // open, close, edit, insert, post, cancel
    void currentChanged();      // another record became current (moves, locate, append...)
    void recordsChanged();      // rows added/removed/rewritten (open, post, delete, cancel of insert, empty)
    void fieldChanged(const QString& fieldName); // a value of the current record was written

private:
    friend class Field;
    struct Impl;
    std::unique_ptr<Impl> d;
    std::vector<std::unique_ptr<Field>> m_fields;
};

// Creates the eight project columns on a dataset, in this order: PRIORITY, TITLE(100),
// COMPL, STRESS, NOTES(250), ID(38), PRIORITY_NAME(20, calculated), HOURS; and binds
// projectCalcFields to onCalcFields and projectNewRecord to onNewRecord.
void setupProjectTable(DataSet& table);

// PRIORITY_NAME from PRIORITY: 1 "High", 2 "Medium", 3 "Low", anything else "".
void projectCalcFields(DataSet& table);
// Defaults of an appended record: PRIORITY 1, HOURS 8 (integer write), COMPL 1,
// STRESS 1, ID a new identifier.
void projectNewRecord(DataSet& table);

// A new random GUID (version 4, with its variant bits) as braced, upper-case text
// of 38 characters.
QString newProjectId();
