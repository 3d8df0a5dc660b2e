#pragma once
// The read-only project list: one row per record, the six list columns, the current
// record marked in the indicator column. It shows the controller's list model through
// the one selection model whose current row is the table's current record, so the
// highlighted row and the record the commands act on are always the same.
#include "controller/project_table_model.h"

#include <QPointer>
#include <QTableView>

class RecordSelectionModel;

class ProjectGrid : public QTableView {
    Q_OBJECT
public:
    explicit ProjectGrid(QWidget* parent = nullptr);

    void showList(ProjectTableModel& model, RecordSelectionModel& selection);
    ProjectTableModel* listModel() const { return m_model; }

signals:
    // A left double-click anywhere on the grid: a row, the empty area below the
    // rows, the title row or the indicator column.
    void gridDoubleClicked();

public slots:
    // Typing letters moves nothing: the list has no search by typing.
    void keyboardSearch(const QString& search) override;

protected:
    void changeEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyColumnWidths();
    void fitRowsToOneLine();

    QPointer<ProjectTableModel> m_model;
};
