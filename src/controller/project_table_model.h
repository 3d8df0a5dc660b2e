#pragma once
// The project table as an item model: one row per record in table order, the six
// list columns as display texts, and the current record's marker in the vertical
// header. Cells are read on demand from the table; nothing is cached.
#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <vector>

class DataSet;

struct ListColumn {
    QString fieldName;
    QString title;
    int width = 64;
};

// The project list's columns: field, title and width, in list order.
std::vector<ListColumn> projectListColumns();

class ProjectTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ProjectTableModel(DataSet& table, QObject* parent = nullptr);

    DataSet& table() const { return m_table; }
    const std::vector<ListColumn>& columns() const { return m_columns; }
    QStringList columnTitles() const;

    // The row whose header carries the marker of the current record.
    int markedRow() const { return m_markedRow; }

    // Reads the row count and the current record again: after the table's signals
    // were held during a walk.
    void reload();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Markers of the current record: browsing, editing, inserting.
    static QString browseMarker();
    static QString editMarker();
    static QString insertMarker();

private:
    void tableStateChanged();
    void currentRecordWritten();
    void updateMarker();

    DataSet& m_table;
    std::vector<ListColumn> m_columns;
    int m_rowCount = 0;
    int m_markedRow = -1;
};
