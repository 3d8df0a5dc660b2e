#pragma once
// The modal "Project Details" dialog: edits the list model's current row through
// controls mapped by a RecordMapper; the caller submits or reverts the record. It
// closes accepted (OK, Return, a double-click on its background) or rejected
// (Cancel, Escape, the close box).
#include <QDialog>

#include <memory>

class RecordMapper;

namespace Ui {
class ProjectDialog;
}

class ProjectDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProjectDialog(RecordMapper& mapper, QWidget* parent = nullptr);
    ~ProjectDialog() override;

protected:
    void showEvent(QShowEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void mapControls(RecordMapper& mapper);
    void setTabChain();
    void centreOnScreen();

    std::unique_ptr<Ui::ProjectDialog> m_ui;
};
