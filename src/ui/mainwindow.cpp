#include "ui/mainwindow.h"

#include "controller/portfolio_controller.h"
#include "controller/project_table_model.h"
#include "controller/record_selection_model.h"
#include "data/project_table.h"
#include "files/regular_file.h"
#include "plate/plate_colors.h"
#include "ui/application.h"
#include "ui/closing_prompt.h"
#include "ui/record_mapper.h"
#include "ui/project_dialog.h"
#include "ui/project_list_window.h"
#include "ui/startup.h"
#include "ui_mainwindow.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFont>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QUrl>
#include <QWindow>

#include <utility>

// The header boxes as the portfolio load and save see them.
class MainWindow::HeaderValues : public PortfolioView {
public:
    explicit HeaderValues(Ui::MainWindow& ui) : m_ui(ui) {}

    QString title() const override { return m_ui.portfolioTitleEdit->text(); }
    void setTitle(const QString& title) override { m_ui.portfolioTitleEdit->setText(title); }
    int period() const override { return m_ui.periodSpin->value(); }
    void setPeriod(int hours) override
    {
        // A value set by the program raises no change event: the table's open
        // recalculates instead.
        const QSignalBlocker blocker(m_ui.periodSpin);
        m_ui.periodSpin->setValue(hours);
    }
    QDate date() const override { return m_ui.dateEdit->date(); }
    void setDate(const QDate& date) override { m_ui.dateEdit->setDate(date); }
    int checkedListPosition() const override
    {
        if (m_ui.listOnTabAction->isChecked())
            return 0;
        if (m_ui.listInWindowAction->isChecked())
            return 1;
        if (m_ui.listAtBottomAction->isChecked())
            return 2;
        return -1;
    }
    void setCaption(const QString& caption) override { m_ui.pages->window()->setWindowTitle(caption); }
    void showMessage(const QString& text) override { showProgramMessage(text); }

private:
    Ui::MainWindow& m_ui;
};

namespace {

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

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), m_ui(std::make_unique<Ui::MainWindow>())
{
    initLayoutResources();
    m_ui->setupUi(this);
    m_header = std::make_unique<HeaderValues>(*m_ui);
    m_portfolio = std::make_unique<PortfolioController>(*m_header);
    m_mapper = new RecordMapper(m_portfolio->listModel(), this);
    applyLayoutSettings();
    m_ui->projectGrid->showList(m_portfolio->listModel(), m_portfolio->listSelection());
    makeContextMenus();
    connectCommands();
    setupReport();
    // An error while the default portfolio loads is shown and start-up goes on.
    try {
        loadDefaultPortfolio();
    } catch (...) {
        reportCurrentException();
    }
    // Made after the load, which therefore never reaches them.
    m_dialog = new ProjectDialog(*m_mapper, this);
    m_listWindow = new ProjectListWindow(this);
}

MainWindow::~MainWindow()
{
    // Nothing shown may reach the controller once it is gone; the windows bound to
    // the table go before the controller that owns it.
    m_ui->plateView->setContent({});
    delete m_listWindow;
    delete m_dialog;
    delete m_mapper;
}

PortfolioView& MainWindow::headerValues()
{
    return *m_header;
}

// What the stored layout cannot say by itself: window frame and size, pixel font
// sizes, the list position group and the About page's settings.
void MainWindow::applyLayoutSettings()
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);

    // Fonts are given as character heights in pixels.
    auto pixelFont = [](const QString& family, bool bold) {
        QFont font(family);
        font.setPixelSize(13);
        font.setBold(bold);
        return font;
    };
    setFont(pixelFont(QStringLiteral("Arial"), false));
    m_ui->headerPanel->setFont(pixelFont(QStringLiteral("Helvetica"), false));
    for (QWidget* w : {static_cast<QWidget*>(m_ui->portfolioTitleEdit), static_cast<QWidget*>(m_ui->dateEdit)})
        w->setFont(pixelFont(QStringLiteral("Arial"), false));
    for (QLabel* figure : {m_ui->workloadFigure, m_ui->capacityFigure}) {
        figure->setFont(pixelFont(QStringLiteral("Arial"), true));
        QPalette palette = figure->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        figure->setPalette(palette);
    }
    // The title has no length limit.
    m_ui->portfolioTitleEdit->setMaxLength(std::numeric_limits<int>::max());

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

    // The About page: no text selection, 12-point text, "Courier New" for fixed text.
    QTextBrowser* about = m_ui->aboutBrowser;
    about->setReadOnly(true);
    about->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    about->setOpenLinks(false);
    about->setOpenExternalLinks(false);
    // Text that names no font gets the desktop's default face, not the window's.
    QFont htmlFont = QApplication::font();
    htmlFont.setPointSize(12);
    about->setFont(htmlFont);
    about->document()->setDefaultFont(htmlFont);
    about->document()->setDefaultStyleSheet(QStringLiteral("pre, code, tt, kbd, samp { font-family: \"Courier New\"; }"));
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
    connect(&m_portfolio->listSelection(), &RecordSelectionModel::moveRefused, this, &reportError);

    // The plate.
    showPlateContent();
    connect(m_ui->plateView, &PlateView::clicked, this, reporting(this, &MainWindow::changeMarkedProject));
    connect(m_ui->plateView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_plateMenu->popup(m_ui->plateView->mapToGlobal(pos)); });

    // The period box: only changes of the value that the user makes.
    connect(m_ui->periodSpin, qOverload<int>(&QSpinBox::valueChanged), this,
            reporting(m_portfolio.get(), &PortfolioController::recalculate));

    connect(m_portfolio.get(), &PortfolioController::recalculated, this, &MainWindow::showFigures);

    // The About page follows links inside the page only.
    connect(m_ui->aboutBrowser, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (!url.fragment().isEmpty() && (url.isRelative() || url.adjusted(QUrl::RemoveFragment) == m_aboutPage))
            m_ui->aboutBrowser->scrollToAnchor(url.fragment());
    });
}

// --- start-up, show, close ---------------------------------------------------------

void MainWindow::loadDefaultPortfolio()
{
    m_ui->copyToClipboardAction->setEnabled(true);
    m_ui->printAction->setEnabled(true);
    m_ui->designReportAction->setEnabled(true);
    m_portfolio->start(programFolder() + QStringLiteral("default.prt"));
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

// The page is read only as a regular file of a sane size; what it refers to by a
// relative name is looked up beside it.
void MainWindow::showAboutPage(const QString& page)
{
    if (!QFileInfo::exists(page))
        return; // no page: the About page stays empty, and nothing is said
    const QByteArray html = files::readRegularFile(page, files::kPageMaxBytes);
    QTextBrowser* about = m_ui->aboutBrowser;
    about->setSearchPaths({QFileInfo(page).absolutePath()});
    about->setHtml(QString::fromUtf8(html));
    m_aboutPage = QUrl::fromLocalFile(page);
}

void MainWindow::applyStoredListPosition()
{
    // Checking from code runs no command; the command is then run directly.
    switch (m_portfolio->listPosition()) {
    case 0:
        m_ui->listOnTabAction->setChecked(true);
        placeListOnTab();
        break;
    case 1:
        m_ui->listInWindowAction->setChecked(true);
        placeListInWindow();
        break;
    case 2:
        m_ui->listAtBottomAction->setChecked(true);
        placeListAtBottom();
        break;
    default:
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
        m_portfolio->closePortfolio();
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
    while (m_portfolio->recordPending()) {
        try {
            m_portfolio->settleRecord(true);
        } catch (...) {
            const QString reason = exceptionMessage(std::current_exception());
            switch (askAboutUnsavedProject(this, reason)) {
            case UnsavedProjectChoice::SaveAgain:
                continue;
            case UnsavedProjectChoice::Discard:
                m_portfolio->settleRecord(false);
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
    const FigureTexts& texts = m_portfolio->figureTexts();
    m_ui->workloadFigure->setText(texts.workLoad);
    m_ui->capacityFigure->setText(texts.capacity);
    QPalette palette = m_ui->capacityFigure->palette();
    palette.setColor(QPalette::WindowText, texts.capacityNegative ? QColor(255, 0, 0) : QColor(0, 128, 0));
    m_ui->capacityFigure->setPalette(palette);
    // The list is rebuilt: no strip is under the pointer until it moves again.
    m_ui->plateView->contentChanged();
}
