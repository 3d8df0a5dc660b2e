#pragma once
// The modal "Project Details" dialog `frmEdit`: edits the table's current record in
// place through controls bound to the data source; the caller posts or cancels.
// It closes with modal result 1 (OK, Return, a double-click on its background) or
// 2 (Cancel, Escape, the close box).
#include "ui_editform.h"

#include <QDialog>

class DataSource;

class TfrmEdit : public QDialog, public Ui::TfrmEdit {
    Q_OBJECT
public:
    // The modal results the callers test.
    static constexpr int mrOK = 1;
    static constexpr int mrCancel = 2;

    explicit TfrmEdit(DataSource* source, QWidget* parent = nullptr);

    // The result of the last modal show: 0 while shown, then 1 or 2.
    int ModalResult() const { return result(); }

    void FormCreate();
    void FormShow();
    void FormDblClick();

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void bindControls(DataSource* source);
    void setTabChain();
};
