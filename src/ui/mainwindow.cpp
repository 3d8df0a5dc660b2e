#include "ui/mainwindow.h"

#include "plan/project_texts.h"

#include "data/dataset.h"
#include "plate/plate.h"
#include "ui/application.h"
#include "ui/datasource.h"
#include "ui/forms.h"
#include "ui/startup.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFont>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QUrl>

// The header boxes as the portfolio load and save see them.
class TfrmMain::PortfolioViewImpl : public PortfolioView {
public:
    explicit PortfolioViewImpl(TfrmMain& window) : w(window) {}

    QString title() const override { return w.edTitle->text(); }
    void setTitle(const QString& title) override { w.edTitle->setText(title); }
    int period() const override { return w.edHours->value(); }
    void setPeriod(int hours) override
    {
        // A value set by the program raises no change event: the table's open
        // recalculates instead.
        const QSignalBlocker blocker(w.edHours);
        w.edHours->setValue(hours);
    }
    QDate date() const override { return w.edDate->date(); }
    void setDate(const QDate& date) override { w.edDate->setDate(date); }
    int checkedListPosition() const override
    {
        if (w.miSTab->isChecked())
            return 0;
        if (w.miSWindow->isChecked())
            return 1;
        if (w.miBWindow->isChecked())
            return 2;
        return -1;
    }
    void setCaption(const QString& caption) override { w.setWindowTitle(caption); }
    void showMessage(const QString& text) override { showProgramMessage(text); }

private:
    TfrmMain& w;
};

TfrmMain::TfrmMain(QWidget* parent)
    : QMainWindow(parent),
      tblProjects(new DataSet(this)),
      DS(new DataSource(this)),
      m_portfolioView(std::make_unique<PortfolioViewImpl>(*this)),
      FSession(*tblProjects, *m_portfolioView),
      FFileName(FSession.fileName),
      FView(FSession.listView),
      FTotalHours(FFigures.totalHours),
      FCapacity(FFigures.capacity),
      FFreePercent(FFigures.freePercent)
{
    frmMain = this;
    initLayoutResources();
    setupUi(this);
    applyLayoutSettings();
    connectHandlers();
    setupFileDialogs();
    setupReport();
    // An error in the create handler is shown and start-up goes on.
    try {
        FormCreate();
    } catch (...) {
        reportCurrentException();
    }
}

TfrmMain::~TfrmMain()
{
    // The table's events must not reach a window that is going away.
    tblProjects->afterOpen = nullptr;
    tblProjects->afterPost = nullptr;
    tblProjects->afterDelete = nullptr;
    if (frmMain == this)
        frmMain = nullptr;
}

PortfolioView& TfrmMain::portfolioView()
{
    return *m_portfolioView;
}

// What the stored layout cannot say by itself: window frame and size, pixel font
// sizes, the non-visual components and their settings.
void TfrmMain::applyLayoutSettings()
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
    Panel1->setFont(pixelFont(QStringLiteral("Helvetica"), false));
    for (QWidget* w : {static_cast<QWidget*>(edTitle), static_cast<QWidget*>(edDate)})
        w->setFont(pixelFont(QStringLiteral("Arial"), false));
    for (QLabel* figure : {lbWorkLoad, lbCapacity}) {
        figure->setFont(pixelFont(QStringLiteral("Arial"), true));
        QPalette palette = figure->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        figure->setPalette(palette);
    }

    // The client area below the menu bar is 1024 by 768 and cannot be resized; on
    // this platform the menu bar lies inside the window, which grows by its height.
    centralWidget()->setFixedSize(1024, 768);
    setFixedSize(1024, 768 + menuBar()->sizeHint().height());

    // Three lines joined by CR LF, as the hint is stored.
    edHours->setToolTip(QStringLiteral("Week = 40 hours\r\nMonth = 160 hours\r\nYear = 2080 hours"));
    edHours->setKeyboardTracking(true);
    PageControl1->setCurrentIndex(1);

    // Options, "Project List Position": one radio group; setting a check from code
    // runs no handler (handlers are bound to triggered, not toggled).
    ListPositionGroup = new QActionGroup(this);
    ListPositionGroup->setExclusive(true);
    for (QAction* item : {miSTab, miSWindow, miBWindow})
        ListPositionGroup->addAction(item);
    miSTab->setChecked(true);

    // Context menus. Their shortcut keys count only while the control that owns the
    // menu has the keyboard focus, so the actions are added to that control with a
    // widget context; the plate never takes the focus and so never fires them.
    auto addMenuItem = [](QMenu* menu, QWidget* owner, const char* name, const char* caption,
                          Qt::Key shortcut = Qt::Key_unknown) {
        QAction* item = menu->addAction(QString::fromUtf8(caption));
        item->setObjectName(QString::fromLatin1(name));
        if (shortcut != Qt::Key_unknown)
            item->setShortcut(QKeySequence(shortcut));
        item->setShortcutContext(Qt::WidgetShortcut);
        owner->addAction(item);
        return item;
    };
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    MenuItem8 = addMenuItem(PopupMenu1, Grid, "MenuItem8", "New Project", Qt::Key_Insert);
    MenuItem9 = addMenuItem(PopupMenu1, Grid, "MenuItem9", "Change Project");
    MenuItem10 = addMenuItem(PopupMenu1, Grid, "MenuItem10", "Delete Project", Qt::Key_Delete);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    MenuItem11 = addMenuItem(PopupMenu2, sDraw, "MenuItem11", "New Project", Qt::Key_Insert);
    MenuItem12 = addMenuItem(PopupMenu2, sDraw, "MenuItem12", "Change Project");
    miSDrawDelete = addMenuItem(PopupMenu2, sDraw, "miSDrawDelete", "Delete Project", Qt::Key_Delete);

    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    sDraw->setContextMenuPolicy(Qt::CustomContextMenu);

    // The project table and its data source.
    setupProjectTable(*tblProjects);
    DS->setDataSet(tblProjects);
    Grid->setDataSource(DS);

    // The About page: no text selection, 12-point text, "Courier New" for fixed text.
    HtmlPanel->setReadOnly(true);
    HtmlPanel->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    HtmlPanel->setOpenLinks(false);
    HtmlPanel->setOpenExternalLinks(false);
    // Text that names no font gets the platform's default face, not the window's.
    QFont htmlFont = QApplication::font();
    htmlFont.setPointSize(12);
    HtmlPanel->setFont(htmlFont);
    HtmlPanel->document()->setDefaultFont(htmlFont);
    HtmlPanel->document()->setDefaultStyleSheet(
        QStringLiteral("pre, code, tt, kbd, samp { font-family: \"Courier New\"; }"));
}

void TfrmMain::connectHandlers()
{
    auto onAction = [this](QAction* action, void (TfrmMain::*handler)()) {
        connect(action, &QAction::triggered, this, guarded([this, handler](bool) { (this->*handler)(); }));
    };
    // Main menu.
    onAction(miNew, &TfrmMain::miNewClick);
    onAction(miOpen, &TfrmMain::miOpenClick);
    onAction(MenuItem2, &TfrmMain::MenuItem2Click);
    onAction(miSaveAs, &TfrmMain::miSaveAsCxlick);
    onAction(miClipboard, &TfrmMain::miClipboardClick);
    onAction(miPrint, &TfrmMain::miPrintClick);
    onAction(MenuItem6, &TfrmMain::MenuItem6Click);
    onAction(miSTab, &TfrmMain::miSTabClick);
    onAction(miSWindow, &TfrmMain::miSWindowClick);
    onAction(miBWindow, &TfrmMain::miBWindowClick);
    onAction(miDesigner, &TfrmMain::miDesignerClick);
    // Context menus.
    onAction(MenuItem8, &TfrmMain::btNewClick);
    onAction(MenuItem9, &TfrmMain::btEditClick);
    onAction(MenuItem10, &TfrmMain::btDelClick);
    onAction(MenuItem11, &TfrmMain::btNewClick);
    onAction(MenuItem12, &TfrmMain::sDrawClick);
    onAction(miSDrawDelete, &TfrmMain::miSDrawDeleteClick);

    // Buttons of the list.
    connect(btNew, &QPushButton::clicked, this, guarded([this](bool) { btNewClick(); }));
    connect(btEdit, &QPushButton::clicked, this, guarded([this](bool) { btEditClick(); }));
    connect(btDel, &QPushButton::clicked, this, guarded([this](bool) { btDelClick(); }));

    // The grid: double-click edits, key-down handler, context menu.
    connect(Grid, &DBGrid::gridDoubleClicked, this, guarded([this] { btEditClick(); }));
    Grid->installEventFilter(this);
    connect(Grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The position is given in the coordinates of the grid's viewport.
        PopupMenu1->popup(Grid->viewport()->mapToGlobal(pos));
    });

    // The plate image.
    connect(sDraw, &PlateImage::paintPlate, this, [this](QPainter& painter) {
        try {
            sDrawPaint(painter);
        } catch (...) {
            reportCurrentException();
        }
    });
    connect(sDraw, &PlateImage::mouseMoved, this, guarded([this](int x, int y) { sDrawMouseMove(x, y); }));
    connect(sDraw, &PlateImage::clicked, this, guarded([this] { sDrawClick(); }));
    connect(sDraw, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu2->popup(sDraw->mapToGlobal(pos)); });

    // The period box: only changes of the value that the user makes.
    connect(edHours, qOverload<int>(&QSpinBox::valueChanged), this, guarded([this](int) { cbPeriodChange(); }));

    // The About page follows links inside the page only.
    connect(HtmlPanel, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (!url.fragment().isEmpty() && (url.isRelative() || url.adjusted(QUrl::RemoveFragment) == HtmlPanel->source()))
            HtmlPanel->scrollToAnchor(url.fragment());
    });

    // The table's events run inside the table operation that raised them; their
    // errors pass to the caller of that operation.
    tblProjects->afterOpen = [this](DataSet& table) { tblProjectsAfterPost(table); };
    tblProjects->afterPost = [this](DataSet& table) { tblProjectsAfterPost(table); };
    tblProjects->afterDelete = [this](DataSet& table) { tblProjectsAfterPost(table); };
    tblProjects->onCalcFields = [this](DataSet& table) { tblProjectsCalcFields(table); };
    tblProjects->onNewRecord = [this](DataSet& table) { tblProjectsNewRecord(table); };
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Grid && event->type() == QEvent::KeyPress) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        int key = keyEvent->key();
        try {
            GridKeyDown(key, keyEvent->modifiers());
        } catch (...) {
            reportCurrentException();
        }
        // A handler that clears the key keeps it from the grid.
        if (key == 0)
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- create, show, close -------------------------------------------------------

void TfrmMain::FormCreate()
{
    miClipboard->setEnabled(true);
    miPrint->setEnabled(true);
    miDesigner->setEnabled(true);
    FFileName = programFolder() + QStringLiteral("default.prt");
    FProjects = std::make_unique<ProjectList>();
    LoadPortfolio(FFileName);
    const QString picture = programFolder() + QStringLiteral("default.jpg");
    if (QFileInfo(picture).isFile())
        sDraw->loadPicture(picture);
}

void TfrmMain::FormShow()
{
    ListPositionStep();
    const QString page = programFolder() + QStringLiteral("index.html");
    if (QFileInfo(page).isFile())
        HtmlPanel->setSource(QUrl::fromLocalFile(page));
}

void TfrmMain::ListPositionStep()
{
    // Checking from code runs no handler; the handler is then called directly.
    if (FView == 0) {
        miSTab->setChecked(true);
        miSTabClick();
    } else if (FView == 1) {
        miSWindow->setChecked(true);
        miSWindowClick();
    } else if (FView == 2) {
        miBWindow->setChecked(true);
        miBWindowClick();
    }
}

void TfrmMain::FormClose()
{
    SavePortfolio();
    FProjects.reset();
}

void TfrmMain::MenuItem6Click()
{
    close();
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return;
    try {
        FormShow();
    } catch (...) {
        reportCurrentException();
    }
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    if (m_closed) {
        // Already closed for good (the list is freed): nothing to save twice.
        event->accept();
        return;
    }
    try {
        FormClose();
    } catch (...) {
        // The close does not complete; a later close saves again.
        event->ignore();
        reportCurrentException();
        return;
    }
    m_closed = true;
    event->accept();
    emit mainWindowClosed();
}

// --- table events and the recalculation ----------------------------------------

void TfrmMain::tblProjectsAfterPost(DataSet&)
{
    RecalcPortfolio();
}

void TfrmMain::tblProjectsCalcFields(DataSet& table)
{
    projectCalcFields(table);
}

void TfrmMain::tblProjectsNewRecord(DataSet& table)
{
    projectNewRecord(table);
}

void TfrmMain::cbPeriodChange()
{
    RecalcPortfolio();
}

void TfrmMain::RecalcPortfolio()
{
    // After FormClose nothing may reach the freed list.
    if (!FProjects)
        return;
    // The list is rebuilt: no strip is under the pointer until it moves again.
    hoveredStrips.clear();
    const FigureTexts texts = recalculatePortfolio(*tblProjects, edHours->value(), *FProjects, FFigures);
    lbWorkLoad->setText(texts.workLoad);
    lbCapacity->setText(texts.capacity);
    QPalette palette = lbCapacity->palette();
    palette.setColor(QPalette::WindowText, texts.capacityNegative ? QColor(255, 0, 0) : QColor(0, 128, 0));
    lbCapacity->setPalette(palette);
    sDraw->update();
    emit recalculated();
}

// --- the plate -------------------------------------------------------------------

void TfrmMain::DrawPortfolio(QPainter& painter, QSize canvasSize, bool fillBackground)
{
    plate::PlateInput input;
    input.projects = FProjects.get();
    input.hovered = &hoveredStrips;
    input.title = [this](const Project& project) { return projectTitle(*tblProjects, project); };
    input.figures = FFigures;
    input.periodText = edHours->text();
    plate::drawPlate(painter, canvasSize, input, fillBackground);
}

plate::PlateGeometry TfrmMain::screenPlate() const
{
    return plate::computePlate(sDraw->size(), FProjects.get(), FFigures);
}

void TfrmMain::sDrawPaint(QPainter& painter)
{
    // On the screen the picture of the image control is always seen around the
    // strips: no background fill over it. A freed list draws no strips.
    DrawPortfolio(painter, sDraw->size(), false);
}

// --- portfolio load and save ------------------------------------------------------

bool TfrmMain::LoadPortfolio(const QString& path)
{
    return ::LoadPortfolio(FSession, path);
}

void TfrmMain::SavePortfolio()
{
    ::SavePortfolio(FSession);
}
