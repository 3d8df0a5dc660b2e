#pragma once
// The data source: links the project table to the details dialog's bound controls.
// Automatic edit: the first user change in a bound control puts the table from
// browse into edit state.
//
// Every bound control plugs in through one FieldLink: the link shows the column of
// the current record in its control, marks the control changed on a user change,
// and writes the control's value into the column only when the table asks for the
// record's pending values (before a post, and before it leaves a record).
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class DataSet;
class Field;
class FieldLink;
class QWidget;

class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr);
    ~DataSource() override;

    void setDataSet(DataSet* dataSet);
    DataSet* dataSet() const;
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool on) { m_autoEdit = on; }

    // Makes the current record writable for a user change: a browsing table enters
    // edit state (automatic edit). False when there is nothing to edit (no open
    // table, no record, automatic edit off).
    bool edit();
    // Writes the value of every changed control into the current record, in the
    // order the controls were bound. A value the column refuses throws, and the
    // controls after it are not written.
    void updateRecord();
    // A bound control holds a change that is not in the record yet.
    bool hasPendingChanges() const;
    // Shows the current record again after the table's signals were held: every
    // control while nothing is pending, otherwise only the unchanged ones.
    void refresh();

signals:
    void dataSetChanged();

private:
    friend class FieldLink;
    void addLink(FieldLink* link);
    void removeLink(FieldLink* link);
    // The current record changed, or its stored values are back.
    void showRecord();
    void showField(const QString& fieldName); // a column of it was written

    std::vector<FieldLink*> m_links;
    QPointer<DataSet> m_dataSet;
    bool m_autoEdit = true;
    bool m_enteringEdit = false;   // our own edit() is running: its signals change nothing shown
};

// One control bound to one column of the data source's current record. The
// control supplies how it shows a column and what value it holds; the link does the
// rest, identically for every kind of control.
class FieldLink : public QObject {
    Q_OBJECT
public:
    // Shows the column in the control; null when there is no record to show.
    using ShowFn = std::function<void(const Field* field)>;
    // The control's value as the text to write into the column.
    using ValueFn = std::function<QString()>;

    FieldLink(QWidget* control, ShowFn show, ValueFn value);
    ~FieldLink() override;

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return m_source; }
    void setDataField(const QString& fieldName);
    const QString& dataField() const { return m_fieldName; }
    // The bound column, or null without a data set or column name.
    Field* field() const;

    bool isModified() const { return m_modified; }
    // The link itself is putting a value into the control; changes then are not the user's.
    bool isShowing() const { return m_showing; }

    // The control's value was changed (ignored while the link shows a value). When
    // the record cannot be edited the control shows the stored value again.
    void controlChanged();
    // Shows the column's stored value again and drops the change mark.
    void reset();
    // Writes the control's value into the column when the control was changed.
    void updateRecord();

private:
    friend class DataSource;
    void showNow();

    ShowFn m_show;
    ValueFn m_value;
    QPointer<DataSource> m_source;
    QString m_fieldName;
    bool m_modified = false;
    bool m_showing = false;
};
