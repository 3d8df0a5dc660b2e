#pragma once
// The data source `DS`: links the project table to the data-aware controls (the
// grid and the details dialog's bound controls). Automatic edit: the first user
// change in a bound control puts the table from browse into edit state.
#include <QObject>

class DataSet;

class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr) : QObject(parent) {}
    void setDataSet(DataSet* dataSet) { m_dataSet = dataSet; emit dataSetChanged(); }
    DataSet* dataSet() const { return m_dataSet; }
    bool autoEdit() const { return m_autoEdit; }

signals:
    void dataSetChanged();

private:
    DataSet* m_dataSet = nullptr;
    bool m_autoEdit = true;
};
