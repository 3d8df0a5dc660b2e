#pragma once
// The one owner of the project list's current row: its current index is the
// table's current record. A view that asks for another row moves the table first;
// when the table refuses the move (a pending record that cannot be written), the
// current index and the selection stay on the record and moveRefused() carries the
// table's message. Only the current record's row can be selected.
#include <QItemSelectionModel>

class ProjectTable;
class ProjectTableModel;

class RecordSelectionModel : public QItemSelectionModel {
    Q_OBJECT
public:
    explicit RecordSelectionModel(ProjectTableModel& model, QObject* parent = nullptr);

    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;
    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override;
    using QItemSelectionModel::select;
    // A reset of the model or of a view puts the current index back on the record;
    // it tells the views only when that is another place than the one they showed.
    void reset() override;

    // Puts the current index and the selection on the model's current row.
    void followTable();

signals:
    // The table kept its record: `message` tells why.
    void moveRefused(const QString& message);

private:
    int recordRow() const;
    void rememberShownPlace();

    ProjectTableModel& m_model;
    ProjectTable& m_table;
    bool m_following = false;
    int m_shownRow = -1;
    int m_shownColumn = 0;
};
