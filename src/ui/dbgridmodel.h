#pragma once
// The table model behind the project grid: the rows of the data set as the grid
// shows them (display texts of its columns), the current record's indicator in
// the vertical header. Cells are read on demand; nothing is cached, so a row count
// change or a rewritten table costs one model reset and no reread.
#include <QAbstractTableModel>
#include <QPointer>
#include <QString>

#include <vector>

class DataSet;

struct GridColumn {
    QString fieldName;
    QString title;
    int width = 64;
};

class DataSetTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetTableModel(QObject* parent = nullptr);

    void setDataSet(DataSet* dataSet);
    DataSet* dataSet() const;
    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn>& columns() const { return m_columns; }

    // The row whose header carries the indicator, as last synchronised.
    int indicatorRow() const { return m_indicatorRow; }
    // Moves the indicator to the data set's current record.
    void updateIndicator();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Indicator texts: browse, edit, insert.
    static QString browseMarker();
    static QString editMarker();
    static QString insertMarker();

signals:
    // The data set's current record moved; emitted once per burst of moves (a table
    // walk moves it once per record), after control is back in the event loop.
    void currentRecordMoved();

private:
    void rowsRewritten();
    void stateChanged();
    void fieldWritten();
    void scheduleCurrentMoved();

    QPointer<DataSet> m_dataSet;
    std::vector<GridColumn> m_columns;
    int m_rowCount = 0;
    int m_indicatorRow = -1;
    bool m_moveQueued = false;
};
