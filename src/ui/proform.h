#pragma once
// The separate project-list window `frmProjects`: an empty, sizeable, not modal
// window that receives the button panel and the grid when the list is placed in a
// window of its own. It starts hidden; its close box only hides it.
#include "ui_proform.h"

#include <QWidget>

class TfrmProjects : public QWidget, public Ui::TfrmProjects {
    Q_OBJECT
public:
    explicit TfrmProjects(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_shownBefore = false;
};
