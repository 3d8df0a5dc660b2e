#include "report/report_preview.h"

#include "report/report_printing.h"

#include <KReportRenderObjects>

#include <QAction>
#include <QFileDialog>
#include <QPrinter>
#include <QStyle>
#include <QToolBar>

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

    askPdfFileName = [](QWidget* owner) {
        return QFileDialog::getSaveFileName(owner, tr("Save as PDF"), QString(), tr("PDF files (*.pdf)"));
    };
    m_saveAsPdf = new QAction(style()->standardIcon(QStyle::SP_DialogSaveButton), tr("Save as PDF"), this);
    m_saveAsPdf->setObjectName(QStringLiteral("saveAsPdfAction"));
    connect(m_saveAsPdf, &QAction::triggered, this, &ReportPreviewDialog::onSaveAsPdf);
    if (auto* toolbar = findChild<QToolBar*>())
        toolbar->addAction(m_saveAsPdf);
    else
        addAction(m_saveAsPdf);
    resize(900, 1000);
}

ReportPreviewDialog::~ReportPreviewDialog() = default;

void ReportPreviewDialog::paintOn(QPrinter* target)
{
    printPreparedDocument(m_document, *target);
}

void ReportPreviewDialog::saveAsPdf(const QString& path)
{
    savePreparedDocumentAsPdf(m_document, path);
}

void ReportPreviewDialog::onSaveAsPdf()
{
    const QString path = askPdfFileName ? askPdfFileName(this) : QString();
    if (!path.isEmpty())
        saveAsPdf(path);
}
