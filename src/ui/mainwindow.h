#pragma once
// The main window `frmMain`: header boxes and figures, the plate, the project list,
// the About page and the menus. Its components come from layouts/mainwindow.ui and
// are members of the window through Ui::TfrmMain; the handlers are spread over one
// file per concern:
//   mainwindow.cpp           start-up, show, close, recalculation, plate, load/save
//   mainwindow_editing.cpp   project editing commands and the plate pointer
//   mainwindow_commands.cpp  File and Options commands, clipboard export
//   mainwindow_report.cpp    printing and report design
#include "ui_mainwindow.h"

#include "plan/project.h"
#include "plan/recalc.h"
#include "plate/plate_geometry.h"
#include "portfolio/portfolio_file.h"

#include <QMainWindow>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class DataSet;
class DataSource;
class frReport;
class QAction;
class QActionGroup;
class QCloseEvent;
class QFileDialog;
class QMenu;
class QPainter;
class QShowEvent;

class TfrmMain : public QMainWindow, public Ui::TfrmMain {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // --- non-visual components ------------------------------------------------
    DataSet* tblProjects = nullptr;   // the project table
    DataSource* DS = nullptr;         // binds the grid and the details dialog to it
    QMenu* PopupMenu1 = nullptr;      // context menu of the grid
    QAction* MenuItem8 = nullptr;     //   "New Project" (Insert)
    QAction* MenuItem9 = nullptr;     //   "Change Project"
    QAction* MenuItem10 = nullptr;    //   "Delete Project" (Delete)
    QMenu* PopupMenu2 = nullptr;      // context menu of the plate
    QAction* MenuItem11 = nullptr;    //   "New Project" (Insert)
    QAction* MenuItem12 = nullptr;    //   "Change Project"
    QAction* miSDrawDelete = nullptr; //   "Delete Project" (Delete)
    QActionGroup* ListPositionGroup = nullptr; // miSTab, miSWindow, miBWindow
    QFileDialog* OD = nullptr;        // open dialog, made by setupFileDialogs()
    QFileDialog* SD = nullptr;        // save dialog, made by setupFileDialogs()

    // --- own fields -------------------------------------------------------------
private:
    class PortfolioViewImpl;
    std::unique_ptr<PortfolioViewImpl> m_portfolioView;
public:
    PortfolioSession FSession;        // shared with the portfolio load and save
    QString& FFileName;               // path of the current portfolio file
    std::unique_ptr<ProjectList> FProjects; // from FormCreate until FormClose, then null
    plate::HoveredStrips hoveredStrips; // strips under the pointer at its last move; cleared by a recalculation
    int& FView;                       // list position as last read or written
    PortfolioFigures FFigures;
    double& FTotalHours;
    double& FCapacity;
    double& FFreePercent;

    // --- mainwindow.cpp ---------------------------------------------------------
    void FormCreate();
    void FormShow();
    void FormClose();                 // throws when the save fails
    void MenuItem6Click();            // File, "Exit"
    void cbPeriodChange();
    void tblProjectsAfterPost(DataSet& table); // after open, post and delete
    void tblProjectsCalcFields(DataSet& table);
    void tblProjectsNewRecord(DataSet& table);
    void RecalcPortfolio();
    // Draws the plate of the current list and figures on any painter of the given
    // pixel size; the screen leaves the background fill out (see sDrawPaint).
    void DrawPortfolio(QPainter& painter, QSize canvasSize, bool fillBackground = true);
    // The plate as laid out on the screen's image: what the pointer is tested against.
    plate::PlateGeometry screenPlate() const;
    void sDrawPaint(QPainter& painter);
    bool LoadPortfolio(const QString& path);
    void SavePortfolio();
    void ListPositionStep();          // first step of FormShow: applies FView
    PortfolioView& portfolioView();

    // --- mainwindow_editing.cpp -------------------------------------------------
    void btNewClick();
    void btEditClick();
    void btDelClick();
    void GridKeyDown(int& key, Qt::KeyboardModifiers shift);
    void sDrawMouseMove(int x, int y);
    void sDrawClick();
    void miSDrawDeleteClick();

    // --- mainwindow_commands.cpp ------------------------------------------------
    void setupFileDialogs();          // called once by the constructor
    void miNewClick();
    void miOpenClick();
    void MenuItem2Click();            // File, "Save"
    void miSaveAsCxlick();
    void miSTabClick();
    void miSWindowClick();
    void miBWindowClick();
    void miClipboardClick();
    void CopyListToClipboard();

    // --- mainwindow_report.cpp --------------------------------------------------
    void setupReport();               // called once by the constructor
    void miPrintClick();
    void miDesignerClick();
    frReport& frReportComponent();    // the report component (tests drive its windows)
    // Components of the report concern, owned by the window.
    struct ReportParts;
    struct ReportPartsDeleter { void operator()(ReportParts* parts) const; };
    std::unique_ptr<ReportParts, ReportPartsDeleter> m_reportParts;

signals:
    // After every completed recalculation (figures and list are new).
    void recalculated();
    // The main window has closed for good: the program ends.
    void mainWindowClosed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectHandlers();
    void applyLayoutSettings();
    bool m_closed = false;
};
