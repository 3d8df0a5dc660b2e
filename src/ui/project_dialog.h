#pragma once
// The modal "Project Details" dialog: edits the table's current record in place
// through controls bound to the data source; the caller posts or cancels the record.
// It closes with result 1 (OK, Return, a double-click on its background) or 2
// (Cancel, Escape, the close box).
#include <QDialog>

#include <memory>

class DataSource;

namespace Ui {
class ProjectDialog;
}

class ProjectDialog : public QDialog {
    Q_OBJECT
public:
    // The results the callers test.
    static constexpr int Accepted = 1;
    static constexpr int Cancelled = 2;

    explicit ProjectDialog(DataSource& binding, QWidget* parent = nullptr);
    ~ProjectDialog() override;

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void bindControls(DataSource& binding);
    void setTabChain();
    void centreOnScreen();

    std::unique_ptr<Ui::ProjectDialog> m_ui;
};
