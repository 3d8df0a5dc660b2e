#pragma once
// The main window: header boxes and figures, the plate, the project list, the About
// page and the menus. It shows what the portfolio controller holds, puts the user's
// edits of the header boxes into it and forwards the user's commands to it; it owns
// the details dialog and the separate list window. The controller is made first and
// outlives the window.
// The commands are spread over one file per concern:
//   mainwindow.cpp           start-up, show, close, figures, header values
//   mainwindow_editing.cpp   project editing commands and the plate's pointer
//   mainwindow_commands.cpp  File and Options commands, clipboard export
//   mainwindow_report.cpp    printing and report design
#include <QMainWindow>
#include <QString>

#include <memory>

class RecordMapper;
class PortfolioReport;
class PortfolioController;
class ProjectDialog;
class ProjectListWindow;
class QAction;
class QCloseEvent;
class QMenu;
class QShowEvent;

namespace Ui {
class MainWindow;
}
namespace plate {
class ProjectTitles;
struct PlateInput;
}

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Shows `portfolio`, which must outlive the window; loads the default portfolio
    // of the program folder, then makes the details dialog and the list window.
    explicit MainWindow(PortfolioController& portfolio, QWidget* parent = nullptr);
    ~MainWindow() override;

    PortfolioController& portfolio() { return m_portfolio; }
    ProjectDialog& projectDialog() { return *m_dialog; }
    ProjectListWindow& projectListWindow() { return *m_listWindow; }
    PortfolioReport& report();

    // The commands. Each throws what fails; the menus, buttons and keys run them
    // through the program's error message.
    void newProject();
    void changeProject();
    void deleteProject();
    void changeMarkedProject();   // the project under the pointer on the plate
    void deleteMarkedProject();
    void newPortfolio();
    void openPortfolio();
    void savePortfolio();
    void savePortfolioAs();
    void copyListToClipboard();
    void printPortfolio();
    void designReport();
    void placeListOnTab();
    void placeListInWindow();
    void placeListAtBottom();

signals:
    // The main window has closed for good: the program ends.
    void closedForGood();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyLayoutSettings();
    void connectHeaderBoxes();
    void showSettings();
    void makeContextMenus();
    void connectCommands();
    void setupReport();
    void loadDefaultPortfolio();
    void applyStoredListPosition();
    void showAboutPage(const QString& page);
    void showFigures();
    void editCurrentRecord();
    bool settlePendingRecordBeforeClose();
    void showPlateContent();
    // What the plate shows: the controller's list, figures and period text.
    plate::PlateInput plateContent() const;
    QString markedProjectId() const;

    PortfolioController& m_portfolio;
    std::unique_ptr<Ui::MainWindow> m_ui;
    // Declared in the order they are made: the windows bound to the mapper go
    // before it.
    std::unique_ptr<RecordMapper> m_mapper;
    std::unique_ptr<ProjectDialog> m_dialog;
    std::unique_ptr<ProjectListWindow> m_listWindow;
    QMenu* m_listMenu = nullptr;
    QMenu* m_plateMenu = nullptr;
    QAction* m_newProjectAction = nullptr;
    QAction* m_changeProjectAction = nullptr;
    QAction* m_deleteProjectAction = nullptr;
    QAction* m_changeMarkedAction = nullptr;
    QAction* m_deleteMarkedAction = nullptr;
    std::unique_ptr<PortfolioReport> m_report;
    std::unique_ptr<plate::ProjectTitles> m_listedTitles; // the plate's labels
    bool m_listWindowWaitsForMainWindow = false;
    bool m_closed = false;
};
