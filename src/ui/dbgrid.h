#pragma once
// The read-only project grid bound to the data source `DS`: one row per record,
// the six list columns, the current record marked in the indicator column. The
// current record follows the selected row and the selected row follows the
// table's current record (after the event loop has the control back, so that a
// walk over the whole table moves the view once, not once per record).
#include "ui/dbgridmodel.h"

#include <QPointer>
#include <QTableView>

#include <vector>

class DataSource;

// The project list's columns: field, title and width.
std::vector<GridColumn> projectListColumns();

class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget* parent = nullptr);

    void setDataSource(DataSource* source);
    DataSource* dataSource() const;
    DataSetTableModel* tableModel() const { return m_model; }

    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn>& columns() const { return m_model->columns(); }
    QStringList columnTitles() const;

    // Moves the selected cell to the table's current record now (the model also
    // does it by itself once the event loop runs).
    void syncToCurrentRecord();

signals:
    // A left double-click anywhere on the grid: a row, the empty area below the
    // rows, the title row or the indicator column.
    void gridDoubleClicked();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void viewCurrentChanged(const QModelIndex& current);
    void applyColumnLayout();

    DataSetTableModel* m_model;
    QPointer<DataSource> m_source;
    bool m_syncing = false;
};
