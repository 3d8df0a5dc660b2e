#pragma once
// The read-only project grid bound to the data source `DS`.
#include <QTableView>

class DataSource;

class DBGrid : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
    void setDataSource(DataSource* source) { m_source = source; }
    DataSource* dataSource() const { return m_source; }

private:
    DataSource* m_source = nullptr;
};
