#include "ui/project_list_window.h"

#include "ui/window_placement.h"
#include "ui_projectlistwindow.h"

#include <QShowEvent>

ProjectListWindow::ProjectListWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), m_ui(std::make_unique<Ui::ProjectListWindow>())
{
    m_ui->setupUi(this);
    // Closing this window hides it; only the main window ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
}

ProjectListWindow::~ProjectListWindow() = default;

void ProjectListWindow::showAbove()
{
    show();
    raise();
}

void ProjectListWindow::showEvent(QShowEvent* event)
{
    // Centred on the screen when it is first shown; later shows keep where the
    // user put it.
    if (!event->spontaneous() && !m_shownBefore) {
        m_shownBefore = true;
        centreOnPrimaryScreen(*this);
    }
    QWidget::showEvent(event);
}
