#pragma once
// The modal "Project Details" dialog `frmEdit`: edits the table's current record in
// place through controls bound to the data source; the caller posts or cancels.
#include <QDialog>

class DataSource;

class TfrmEdit : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEdit(DataSource* source, QWidget* parent = nullptr);
};
