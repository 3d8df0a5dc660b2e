/*
 * Builds the modal preview: a page view below a toolbar whose navigation actions, page box and
 * zoom actions only call into the view, while Print and Save as PDF pass the dialog's document to
 * the printing functions. Page changes flow both ways: the actions and the page box call
 * setCurrentPage, and the view's currentPageChanged comes back through showPageNumber into the
 * box. The document is only read, never edited, so printing or saving it more than once in a
 * session reads the same pages.
 */
#include "report/report_preview.h"

#include "report/report_page_view.h"
#include "report/report_printing.h"
#include "report/window_fit.h"

#include <KReportRenderObjects>

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Adds an action with the style's standard icon and gives it an object name, so the action can be
// looked up by that name.
QAction* addToolAction(QToolBar* bar, QStyle::StandardPixmap icon, const QString& text, const char* name)
{
    QAction* action = bar->addAction(bar->style()->standardIcon(icon), text);
    action->setObjectName(QLatin1String(name));
    return action;
}

} // namespace

// For example, "report" becomes "report.pdf" and "Report.PDF" is returned unchanged. An empty path
// stays empty rather than becoming ".pdf".
QString withPdfExtension(const QString& path)
{
    if (path.isEmpty() || path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        return path;
    return path + QStringLiteral(".pdf");
}

ReportPreviewDialog::ReportPreviewDialog(const ORODocument& document, QWidget* parent, const QString& pdfFolder)
    : QDialog(parent), m_document(document), m_pdfFolder(pdfFolder)
{
    setWindowTitle(tr("Print Preview"));
    setSizeGripEnabled(true);

    m_pages = new ReportPageView(document, this);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("previewToolBar"));

    m_print = addToolAction(m_toolBar, QStyle::SP_DialogApplyButton, tr("Print"), "printAction");
    // Prefers the desktop theme's print icon and keeps the style icon set just above when the
    // theme has none.
    m_print->setIcon(QIcon::fromTheme(QStringLiteral("document-print"), m_print->icon()));
    m_saveAsPdf = addToolAction(m_toolBar, QStyle::SP_DialogSaveButton, tr("Save as PDF"), "saveAsPdfAction");
    // The two commands that end a preview read as words beside their icons.
    for (QAction* command : {m_print, m_saveAsPdf}) {
        // widgetForAction gives the widget the toolbar made for the action; the cast skips
        // anything that is not a tool button.
        if (auto* button = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(command)))
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    m_toolBar->addSeparator();

    QAction* first = addToolAction(m_toolBar, QStyle::SP_MediaSkipBackward, tr("First page"), "firstPageAction");
    QAction* previous = addToolAction(m_toolBar, QStyle::SP_MediaSeekBackward, tr("Previous page"), "previousPageAction");
    m_pageBox = new QSpinBox(m_toolBar);
    m_pageBox->setObjectName(QStringLiteral("pageNumberBox"));
    // The range is never empty: a report with no pages still gets 1..1, and one of 12 pages gets
    // 1..12.
    m_pageBox->setRange(1, std::max(1, m_pages->pageCount()));
    // Without keyboard tracking the box signals only when editing ends, so typing "12" does not
    // first jump to page 1.
    m_pageBox->setKeyboardTracking(false);
    m_toolBar->addWidget(m_pageBox);
    m_pageTotal = new QLabel(QStringLiteral(" / %1 ").arg(m_pages->pageCount()), m_toolBar);
    m_toolBar->addWidget(m_pageTotal);
    QAction* next = addToolAction(m_toolBar, QStyle::SP_MediaSeekForward, tr("Next page"), "nextPageAction");
    QAction* last = addToolAction(m_toolBar, QStyle::SP_MediaSkipForward, tr("Last page"), "lastPageAction");
    m_toolBar->addSeparator();
    QAction* fitWidth = m_toolBar->addAction(tr("Fit width"));
    fitWidth->setObjectName(QStringLiteral("fitWidthAction"));
    QAction* fitPage = m_toolBar->addAction(tr("Fit page"));
    fitPage->setObjectName(QStringLiteral("fitPageAction"));
    QAction* zoomIn = m_toolBar->addAction(QStringLiteral("+"));
    zoomIn->setObjectName(QStringLiteral("zoomInAction"));
    zoomIn->setToolTip(tr("Zoom in"));
    QAction* zoomOut = m_toolBar->addAction(QStringLiteral("\u2212"));
    zoomOut->setObjectName(QStringLiteral("zoomOutAction"));
    zoomOut->setToolTip(tr("Zoom out"));

    connect(m_print, &QAction::triggered, this, &ReportPreviewDialog::onPrint);
    connect(m_saveAsPdf, &QAction::triggered, this, &ReportPreviewDialog::onSaveAsPdf);
    connect(first, &QAction::triggered, this, [this] { m_pages->setCurrentPage(0); });
    // No bounds check here: on the first page this asks setCurrentPage for page -1, and on the
    // last page next asks for pageCount().
    connect(previous, &QAction::triggered, this, [this] { m_pages->setCurrentPage(m_pages->currentPage() - 1); });
    connect(next, &QAction::triggered, this, [this] { m_pages->setCurrentPage(m_pages->currentPage() + 1); });
    connect(last, &QAction::triggered, this, [this] { m_pages->setCurrentPage(m_pages->pageCount() - 1); });
    connect(fitWidth, &QAction::triggered, this, [this] { m_pages->setZoomMode(ReportPageView::ZoomMode::FitWidth); });
    connect(fitPage, &QAction::triggered, this, [this] { m_pages->setZoomMode(ReportPageView::ZoomMode::FitPage); });
    connect(zoomIn, &QAction::triggered, m_pages, &ReportPageView::zoomIn);
    connect(zoomOut, &QAction::triggered, m_pages, &ReportPageView::zoomOut);
    // The box counts from 1 and the view from 0: box value 3 shows page index 2.
    connect(m_pageBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            [this](int number) { m_pages->setCurrentPage(number - 1); });
    connect(m_pages, &ReportPageView::currentPageChanged, this, &ReportPreviewDialog::showPageNumber);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_pages, 1);

    // As wide as the toolbar wants and as tall as the screen allows; a page is about
    // three quarters as wide as it is tall.
    const QRect area = availableAreaFor(*this);
    const int toolbarWidth = m_toolBar->sizeHint().width() + 24;
    fitToScreen(*this, QSize(std::max(toolbarWidth, area.height() * 3 / 4), area.height()));
}

ReportPreviewDialog::~ReportPreviewDialog() = default;

void ReportPreviewDialog::showPageNumber(int page)
{
    // Without the blocker, setValue would emit valueChanged and send the page the view just
    // reported straight back to setCurrentPage.
    const QSignalBlocker quiet(m_pageBox);
    m_pageBox->setValue(page + 1);
}

void ReportPreviewDialog::onPrint()
{
    // Page size and orientation are set before the dialog shows, so it opens with the report's
    // paper; printPreparedDocument sets them again after the user's choice.
    QPrinter printer(QPrinter::HighResolution);
    const QPageLayout layout = m_document.pageLayout();
    if (layout.isValid()) {
        printer.setPageSize(layout.pageSize());
        printer.setPageOrientation(layout.orientation());
    }
    printer.setFullPage(true);
    printer.setDocName(m_document.title());
    QPrintDialog dialog(&printer, this);
    // Cancel returns without printing; errors thrown by printPreparedDocument are not caught here.
    if (dialog.exec() != QDialog::Accepted)
        return;
    printPreparedDocument(m_document, printer);
}

void ReportPreviewDialog::saveAsPdf(const QString& path)
{
    // The extension is added here as well as by the dialog's default suffix, so a path passed in
    // directly also ends in ".pdf".
    savePreparedDocumentAsPdf(m_document, withPdfExtension(path));
}

QString ReportPreviewDialog::askPdfFileName()
{
    // A dialog of its own each time: it starts with an empty name box.
    QFileDialog dialog(this, tr("Save as PDF"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(tr("PDF files (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    // An empty or no longer existing folder leaves the dialog in its own starting directory.
    if (!m_pdfFolder.isEmpty() && QDir(m_pdfFolder).exists())
        dialog.setDirectory(m_pdfFolder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void ReportPreviewDialog::onSaveAsPdf()
{
    const QString path = askPdfFileName();
    // An empty path is askPdfFileName's answer for Cancel, so nothing is written.
    if (!path.isEmpty())
        saveAsPdf(path);
}
