#pragma once
// The project table as an item model, and the one listener of the table: one row
// per record in table order (the new record last while one is inserted), the
// list's six columns (plan/project_list_columns.h), and the current row's marker
// in the vertical header: browsing, being changed, being inserted. Cells are read
// on demand from the table; nothing is cached.
//
// Besides the display texts, each cell has an edit text (Qt::EditRole), the text
// an editor of the record shows and takes: the priority's number for the
// Priority column, the hours with one decimal, the others as stored (notes with
// their line breaks). setData() with an edit text on the current row keeps the
// text as typed, the way a model with manual submit keeps an edit buffer: the
// current record becomes pending for a change, and the kept texts are written
// into it only when the table settles or submits it; there a text that the
// column refuses stops that operation, and the texts stay kept until the record
// is submitted or reverted.
#include "plan/project_list_columns.h"

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <optional>

class ProjectTable;

class ProjectTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ProjectTableModel(ProjectTable& table, QObject* parent = nullptr);

    ProjectTable& table() const { return m_table; }
    // The current row of the table, -1 when there is none.
    int currentRow() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Edit texts of the current row only; false when there is no record to change.
    // Errors of the table (it cannot start the change) pass to the caller.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // An edit text is kept for this column, or for any column.
    bool isEdited(int section) const;
    bool hasEdits() const;
    // Drops the edit text of one column: its cell's edit text is the record's again.
    void revertEdit(int section);

    // Markers of the current record: browsing, being changed, being inserted.
    static QString browseMarker();
    static QString editMarker();
    static QString insertMarker();

signals:
    // Another row is current (-1: none).
    void currentRowChanged(int row);

private:
    void resetRows();
    void insertRow(int row);
    void removeRow(int row);
    void rowChanged(int row);
    void pendingChanged();
    void currentChanged(int row);
    void writeEdits();
    void clearEdits();
    void markRow(int row);

    ProjectTable& m_table;
    int m_rowCount = 0;
    int m_markedRow = -1;
    std::array<std::optional<QString>, kProjectListColumnCount> m_edits;
};
