#include "ui/mainwindow.h"

#include "controller/portfolio_controller.h"
#include "controller/project_table_model.h"
#include "controller/record_selection_model.h"
#include "data/project_table.h"
#include "plan/project_texts.h"
#include "plate/plate.h"
#include "plate/plate_colors.h"
#include "report/report.h"
#include "ui/application.h"
#include "ui/closing_prompt.h"
#include "ui/date_edit.h"
#include "ui/modifier_key_filter.h"
#include "ui/period_edit.h"
#include "ui/plate_view.h"
#include "ui/record_mapper.h"
#include "ui/project_dialog.h"
#include "ui/project_list_window.h"
#include "ui/startup.h"
#include "ui/window_font.h"
#include "ui_mainwindow.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QWindow>

#include <utility>

namespace {

// The titles of the listed projects, read from the controller's table.
class ListedTitles final : public plate::ProjectTitles {
public:
    explicit ListedTitles(PortfolioController& portfolio) : m_portfolio(portfolio) {}
    QString titleOf(const Project& project) const override { return projectTitle(m_portfolio.table(), project); }

private:
    PortfolioController& m_portfolio;
};

// Runs a command of the window, reporting what it throws.
template <class Window>
auto reporting(Window* window, void (Window::*command)())
{
    return [window, command] {
        try {
            (window->*command)();
        } catch (...) {
            reportCurrentException();
        }
    };
}

} // namespace

MainWindow::MainWindow(PortfolioController& portfolio, QWidget* parent)
    : QMainWindow(parent),
      m_portfolio(portfolio),
      m_ui(std::make_unique<Ui::MainWindow>()),
      m_listedTitles(std::make_unique<ListedTitles>(portfolio))
{
    initLayoutResources();
    m_ui->setupUi(this);
    ModifierKeyFilter::installOnApplication(this);
    m_mapper = std::make_unique<RecordMapper>(m_portfolio.listModel());
    applyLayoutSettings();
    m_ui->projectGrid->showList(m_portfolio.listModel(), m_portfolio.listSelection());
    makeContextMenus();
    connectHeaderBoxes();
    connectCommands();
    setupReport();
    // An error while the default portfolio loads is shown and start-up goes on.
    try {
        loadDefaultPortfolio();
    } catch (...) {
        reportCurrentException();
    }
    // Made after the load, which therefore never reaches them.
    m_dialog = std::make_unique<ProjectDialog>(*m_mapper, this);
    m_listWindow = std::make_unique<ProjectListWindow>(this);
}

MainWindow::~MainWindow() = default;

// What the stored layout cannot say by itself: window frame and size, pixel font
// sizes and the list position group.
void MainWindow::applyLayoutSettings()
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);

    setFont(windowFont());
    m_ui->headerPanel->setFont(windowFont(QStringLiteral("Helvetica")));
    for (QWidget* w : {static_cast<QWidget*>(m_ui->portfolioTitleEdit), static_cast<QWidget*>(m_ui->dateEdit)})
        w->setFont(windowFont());
    for (QLabel* figure : {m_ui->workloadFigure, m_ui->capacityFigure}) {
        figure->setFont(windowFont(QStringLiteral("Arial"), true));
        QPalette palette = figure->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        figure->setPalette(palette);
    }
    // A title of this length still makes a portfolio file that the program reads.
    m_ui->portfolioTitleEdit->setMaxLength(kTitleMaxLength);

    // The priority legend's swatches show the strips' own colours.
    const std::pair<QFrame*, int> swatches[] = {{m_ui->highSwatch, 1}, {m_ui->mediumSwatch, 2}, {m_ui->lowSwatch, 3}};
    for (const auto& [swatch, priority] : swatches) {
        QPalette palette = swatch->palette();
        palette.setColor(QPalette::Window, QColor(plate::stripColor(priority)));
        swatch->setPalette(palette);
    }

    // The client area below the menu bar is 1024 by 768 and cannot be resized; the
    // menu bar lies inside the window, which grows by its height.
    centralWidget()->setFixedSize(1024, 768);
    setFixedSize(1024, 768 + menuBar()->sizeHint().height());

    // Three lines joined by CR LF, as the hint is stored.
    m_ui->periodSpin->setToolTip(QStringLiteral("Week = 40 hours\r\nMonth = 160 hours\r\nYear = 2080 hours"));
    m_ui->periodSpin->setKeyboardTracking(true);
    m_ui->pages->setCurrentIndex(1);

    // Options, "Project List Position": one radio group; setting a check from code
    // runs no command (commands follow triggered, not toggled).
    auto* positions = new QActionGroup(this);
    positions->setExclusive(true);
    for (QAction* item : {m_ui->listOnTabAction, m_ui->listInWindowAction, m_ui->listAtBottomAction})
        positions->addAction(item);
    m_ui->listOnTabAction->setChecked(true);

}

// The context menus of the list and of the plate. One action per command: "New
// Project" is the same action in both. Shortcut keys count only while the control
// that owns the menu has the keyboard focus, so the actions are added to that
// control with a widget context; the plate never takes the focus and so never
// fires its own.
void MainWindow::makeContextMenus()
{
    auto makeAction = [this](const char* name, const char* caption, QKeySequence shortcut = {}) {
        auto* action = new QAction(QString::fromUtf8(caption), this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WidgetShortcut);
        return action;
    };
    m_newProjectAction = makeAction("newProjectAction", "New Project", QKeySequence(Qt::Key_Insert));
    m_changeProjectAction = makeAction("changeProjectAction", "Change Project");
    m_deleteProjectAction = makeAction("deleteProjectAction", "Delete Project", QKeySequence(Qt::Key_Delete));
    m_changeMarkedAction = makeAction("changeMarkedProjectAction", "Change Project");
    m_deleteMarkedAction = makeAction("deleteMarkedProjectAction", "Delete Project", QKeySequence(Qt::Key_Delete));

    m_listMenu = new QMenu(this);
    m_listMenu->setObjectName(QStringLiteral("listContextMenu"));
    m_listMenu->addActions({m_newProjectAction, m_changeProjectAction, m_deleteProjectAction});
    m_ui->projectGrid->addActions({m_newProjectAction, m_changeProjectAction, m_deleteProjectAction});

    m_plateMenu = new QMenu(this);
    m_plateMenu->setObjectName(QStringLiteral("plateContextMenu"));
    m_plateMenu->addActions({m_newProjectAction, m_changeMarkedAction, m_deleteMarkedAction});
    m_ui->plateView->addActions({m_changeMarkedAction, m_deleteMarkedAction});

    m_ui->projectGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    m_ui->plateView->setContextMenuPolicy(Qt::CustomContextMenu);
}

// The header boxes edit the controller's settings, and show them anew whenever the
// controller sets them itself; what the controller sets is shown with the boxes'
// signals blocked, so that it does not come back as an edit. The list position
// checked in the Options menu is the one the next save writes.
void MainWindow::connectHeaderBoxes()
{
    connect(m_ui->portfolioTitleEdit, &QLineEdit::textChanged, &m_portfolio, &PortfolioController::editTitle);
    connect(m_ui->dateEdit, &DateEdit::dateChanged, &m_portfolio, &PortfolioController::editDate);
    connect(m_ui->periodSpin, qOverload<int>(&QSpinBox::valueChanged), this, [this](int hours) {
        try {
            m_portfolio.editPeriod(hours);
        } catch (...) {
            reportCurrentException();
        }
    });
    // Every change of the text shown, the box's own correction of a number outside
    // its limits included.
    connect(m_ui->periodSpin, &PeriodEdit::shownTextChanged, &m_portfolio, &PortfolioController::editPeriodText);
    connect(&m_portfolio, &PortfolioController::settingsReplaced, this, &MainWindow::showSettings);
    connect(&m_portfolio, &PortfolioController::periodTextChanged, m_ui->plateView, [this] { m_ui->plateView->update(); });
    connect(&m_portfolio, &PortfolioController::portfolioFileCompleted, this, [this](const QString& path) {
        setWindowTitle(QStringLiteral("Quillon [") + path + QStringLiteral("]"));
    });
    connect(&m_portfolio, &PortfolioController::messageRaised, this, &showProgramMessage);

    const std::pair<QAction*, ProjectListPosition> positions[] = {
        {m_ui->listOnTabAction, ProjectListPosition::Tab},
        {m_ui->listInWindowAction, ProjectListPosition::Window},
        {m_ui->listAtBottomAction, ProjectListPosition::Bottom},
    };
    for (const auto& [action, position] : positions) {
        if (action->isChecked())
            m_portfolio.showListPosition(position);
        connect(action, &QAction::toggled, this, [this, position = position](bool checked) {
            if (checked)
                m_portfolio.showListPosition(position);
        });
    }
}

void MainWindow::showSettings()
{
    const PortfolioSettings& settings = m_portfolio.settings();
    const QSignalBlocker titleBlocker(m_ui->portfolioTitleEdit);
    const QSignalBlocker periodBlocker(m_ui->periodSpin);
    const QSignalBlocker dateBlocker(m_ui->dateEdit);
    // A title longer than the box takes is kept whole in the controller.
    m_ui->portfolioTitleEdit->setText(settings.title.text());
    m_ui->periodSpin->setValue(settings.period);
    m_ui->dateEdit->setDate(settings.date);
}

void MainWindow::connectCommands()
{
    auto onAction = [this](QAction* action, void (MainWindow::*command)()) {
        connect(action, &QAction::triggered, this, reporting(this, command));
    };
    onAction(m_ui->newPortfolioAction, &MainWindow::newPortfolio);
    onAction(m_ui->openAction, &MainWindow::openPortfolio);
    onAction(m_ui->saveAction, &MainWindow::savePortfolio);
    onAction(m_ui->saveAsAction, &MainWindow::savePortfolioAs);
    onAction(m_ui->copyToClipboardAction, &MainWindow::copyListToClipboard);
    onAction(m_ui->printAction, &MainWindow::printPortfolio);
    connect(m_ui->exitAction, &QAction::triggered, this, &QWidget::close);
    onAction(m_ui->listOnTabAction, &MainWindow::placeListOnTab);
    onAction(m_ui->listInWindowAction, &MainWindow::placeListInWindow);
    onAction(m_ui->listAtBottomAction, &MainWindow::placeListAtBottom);
    onAction(m_ui->designReportAction, &MainWindow::designReport);
    onAction(m_newProjectAction, &MainWindow::newProject);
    onAction(m_changeProjectAction, &MainWindow::changeProject);
    onAction(m_deleteProjectAction, &MainWindow::deleteProject);
    onAction(m_changeMarkedAction, &MainWindow::changeMarkedProject);
    onAction(m_deleteMarkedAction, &MainWindow::deleteMarkedProject);

    // The list's buttons, its double-click and its context menu.
    connect(m_ui->newProjectButton, &QPushButton::clicked, this, reporting(this, &MainWindow::newProject));
    connect(m_ui->changeProjectButton, &QPushButton::clicked, this, reporting(this, &MainWindow::changeProject));
    connect(m_ui->deleteProjectButton, &QPushButton::clicked, this, reporting(this, &MainWindow::deleteProject));
    connect(m_ui->projectGrid, &ProjectGrid::gridDoubleClicked, this, reporting(this, &MainWindow::changeProject));
    connect(m_ui->projectGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The position is given in the coordinates of the grid's viewport.
        m_listMenu->popup(m_ui->projectGrid->viewport()->mapToGlobal(pos));
    });
    // A row the table could not move to: the error is shown, the list stays on the record.
    connect(&m_portfolio.listSelection(), &RecordSelectionModel::moveRefused, this, &reportError);

    // The plate.
    showPlateContent();
    connect(m_ui->plateView, &PlateView::clicked, this, reporting(this, &MainWindow::changeMarkedProject));
    connect(m_ui->plateView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_plateMenu->popup(m_ui->plateView->mapToGlobal(pos)); });

    connect(&m_portfolio, &PortfolioController::recalculated, this, &MainWindow::showFigures);
}

// --- start-up, show, close ---------------------------------------------------------

void MainWindow::loadDefaultPortfolio()
{
    m_ui->copyToClipboardAction->setEnabled(true);
    m_ui->printAction->setEnabled(true);
    m_ui->designReportAction->setEnabled(true);
    m_portfolio.start(programFolder() + QStringLiteral("default.prt"));
    // Anything at that name is read: a picture that is not a regular file is refused
    // with a message rather than skipped.
    const QString picture = programFolder() + QStringLiteral("default.jpg");
    if (QFileInfo::exists(picture))
        m_ui->plateView->loadPicture(picture);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return;
    try {
        applyStoredListPosition();
        showAboutPage(programFolder() + QStringLiteral("index.html"));
    } catch (...) {
        reportCurrentException();
    }
}

void MainWindow::showAboutPage(const QString& page)
{
    if (!QFileInfo::exists(page))
        return; // no page: the About page stays empty, and nothing is said
    m_ui->aboutBrowser->showFile(page);
}

void MainWindow::applyStoredListPosition()
{
    // Checking from code runs no command; the command is then run directly.
    switch (m_portfolio.settings().listPosition) {
    case ProjectListPosition::Tab:
        m_ui->listOnTabAction->setChecked(true);
        placeListOnTab();
        break;
    case ProjectListPosition::Window:
        m_ui->listInWindowAction->setChecked(true);
        placeListInWindow();
        break;
    case ProjectListPosition::Bottom:
        m_ui->listAtBottomAction->setChecked(true);
        placeListAtBottom();
        break;
    case ProjectListPosition::None:
        break; // no place: the layout's arrangement stays
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_closed) {
        // Already closed for good (the list is gone): nothing to save twice.
        event->accept();
        return;
    }
    try {
        if (!settlePendingRecordBeforeClose()) {
            event->ignore();
            return;
        }
        m_portfolio.closePortfolio();
    } catch (...) {
        // The close does not complete; a later close saves again.
        event->ignore();
        reportCurrentException();
        return;
    }
    m_closed = true;
    event->accept();
    emit closedForGood();
}

// A project that could not be saved is saved now; when that fails again the user
// chooses: save again, discard it, or keep the window open (false).
bool MainWindow::settlePendingRecordBeforeClose()
{
    while (m_portfolio.recordPending()) {
        try {
            m_portfolio.settleRecord(true);
        } catch (...) {
            const QString reason = exceptionMessage(std::current_exception());
            switch (askAboutUnsavedProject(this, reason)) {
            case UnsavedProjectChoice::SaveAgain:
                continue;
            case UnsavedProjectChoice::Discard:
                m_portfolio.settleRecord(false);
                return true;
            case UnsavedProjectChoice::KeepOpen:
                return false;
            }
        }
    }
    return true;
}

// --- the figures -------------------------------------------------------------------

void MainWindow::showFigures()
{
    const FigureTexts& texts = m_portfolio.figureTexts();
    m_ui->workloadFigure->setText(texts.workLoad);
    m_ui->capacityFigure->setText(texts.capacity);
    QPalette palette = m_ui->capacityFigure->palette();
    palette.setColor(QPalette::WindowText, texts.capacityNegative ? QColor(255, 0, 0) : QColor(0, 128, 0));
    m_ui->capacityFigure->setPalette(palette);
    // The list is rebuilt: no strip is under the pointer until it moves again.
    m_ui->plateView->contentChanged();
}
