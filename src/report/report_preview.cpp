#include "report/report_preview.h"

#include "report/report_printing.h"
#include "report/window_fit.h"

#include <KReportRenderObjects>

#include <QAction>
#include <QFileDialog>
#include <QPrinter>
#include <QStyle>
#include <QToolBar>

#include <algorithm>

namespace {

QString askPdfFileNameInDialog(QWidget* owner)
{
    // A dialog of its own each time: it starts with an empty name box.
    QFileDialog dialog(owner, ReportPreviewDialog::tr("Save as PDF"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(ReportPreviewDialog::tr("PDF files (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString withPdfExtension(const QString& path)
{
    if (path.isEmpty() || path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        return path;
    return path + QStringLiteral(".pdf");
}

ReportPreviewDialog::ReportPreviewDialog(const ORODocument& document, QWidget* parent)
    : QPrintPreviewDialog(parent), m_document(document)
{
    setWindowTitle(tr("Print Preview"));
    const QPageLayout layout = document.pageLayout();
    if (layout.isValid()) {
        printer()->setPageSize(layout.pageSize());
        printer()->setPageOrientation(layout.orientation());
    }
    printer()->setFullPage(true);
    printer()->setDocName(document.title());
    connect(this, &QPrintPreviewDialog::paintRequested, this, &ReportPreviewDialog::paintOn);

    askPdfFileName = askPdfFileNameInDialog;
    m_saveAsPdf = new QAction(style()->standardIcon(QStyle::SP_DialogSaveButton), tr("Save as PDF"), this);
    m_saveAsPdf->setObjectName(QStringLiteral("saveAsPdfAction"));
    connect(m_saveAsPdf, &QAction::triggered, this, &ReportPreviewDialog::onSaveAsPdf);

    m_toolBar = findChild<QToolBar*>();
    if (m_toolBar && !m_toolBar->actions().isEmpty()) {
        // The preview's own toolbar ends with its print action.
        m_print = m_toolBar->actions().constLast();
        m_print->setObjectName(QStringLiteral("printAction"));
        QAction* first = m_toolBar->actions().constFirst();
        m_toolBar->insertAction(first, m_print);
        m_toolBar->insertAction(first, m_saveAsPdf);
        m_toolBar->insertSeparator(first);
    } else {
        addAction(m_saveAsPdf);
    }

    // As wide as the toolbar wants and as tall as the screen allows; a page is about
    // three quarters as wide as it is tall.
    const QRect area = availableAreaFor(*this);
    const int toolbarWidth = m_toolBar ? m_toolBar->sizeHint().width() + 24 : 0;
    fitToScreen(*this, QSize(std::max(toolbarWidth, area.height() * 3 / 4), area.height()));
}

ReportPreviewDialog::~ReportPreviewDialog() = default;

void ReportPreviewDialog::paintOn(QPrinter* target)
{
    printPreparedDocument(m_document, *target);
}

void ReportPreviewDialog::saveAsPdf(const QString& path)
{
    savePreparedDocumentAsPdf(m_document, withPdfExtension(path));
}

void ReportPreviewDialog::onSaveAsPdf()
{
    const QString path = askPdfFileName ? askPdfFileName(this) : QString();
    if (!path.isEmpty())
        saveAsPdf(path);
}
