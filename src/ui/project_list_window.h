#pragma once
// The separate "List of Projects" window: an empty, sizeable, not modal window that
// receives the list's button panel and grid when the list is placed in a window of
// its own. It starts hidden; its close box only hides it.
#include <QWidget>

#include <memory>

namespace Ui {
class ProjectListWindow;
}

class ProjectListWindow : public QWidget {
    Q_OBJECT
public:
    explicit ProjectListWindow(QWidget* parent = nullptr);
    ~ProjectListWindow() override;

    // Shows the window above the others; the first show centres it on the screen.
    void showAbove();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::ProjectListWindow> m_ui;
    bool m_shownBefore = false;
};
