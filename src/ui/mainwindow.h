#pragma once
// The main window: header boxes and figures, the plate, the project list, the About
// page and the menus. It shows what the portfolio controller holds and forwards the
// user's commands to it; it owns the details dialog and the separate list window.
// The commands are spread over one file per concern:
//   mainwindow.cpp           start-up, show, close, figures, header values
//   mainwindow_editing.cpp   project editing commands and the plate's pointer
//   mainwindow_commands.cpp  File and Options commands, clipboard export
//   mainwindow_report.cpp    printing and report design
#include <QMainWindow>
#include <QString>
#include <QUrl>

#include <memory>

class RecordMapper;
class PortfolioReport;
class PortfolioController;
class PortfolioView;
class ProjectDialog;
class ProjectListWindow;
class QAction;
class QCloseEvent;
class QMenu;
class QShowEvent;

namespace Ui {
class MainWindow;
}

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Loads the default portfolio of the program folder, then makes the details
    // dialog and the list window.
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    PortfolioController& portfolio() { return *m_portfolio; }
    ProjectDialog& projectDialog() { return *m_dialog; }
    ProjectListWindow& projectListWindow() { return *m_listWindow; }
    PortfolioReport& report();
    // The header values as the portfolio load and save read and write them.
    PortfolioView& headerValues();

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
    class HeaderValues;
    struct ReportParts;
    struct ReportPartsDeleter {
        void operator()(ReportParts* parts) const;
    };

    void applyLayoutSettings();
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
    QString markedProjectId() const;

    std::unique_ptr<Ui::MainWindow> m_ui;
    std::unique_ptr<HeaderValues> m_header;
    std::unique_ptr<PortfolioController> m_portfolio;
    RecordMapper* m_mapper = nullptr;
    ProjectDialog* m_dialog = nullptr;
    ProjectListWindow* m_listWindow = nullptr;
    QMenu* m_listMenu = nullptr;
    QMenu* m_plateMenu = nullptr;
    QAction* m_newProjectAction = nullptr;
    QAction* m_changeProjectAction = nullptr;
    QAction* m_deleteProjectAction = nullptr;
    QAction* m_changeMarkedAction = nullptr;
    QAction* m_deleteMarkedAction = nullptr;
    std::unique_ptr<ReportParts, ReportPartsDeleter> m_reportParts;
    QUrl m_aboutPage; // the page the About page shows, for its links to itself
    bool m_listWindowWaitsForMainWindow = false;
    bool m_closed = false;
};
