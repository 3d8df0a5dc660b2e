#include "report/report_printing.h"

#include "report/plate_picture.h"
#include "report/report_errors.h"

#include "files/file_error.h"

#include <KReportRenderObjects>
#include <KReportRendererBase>

#include <QFile>
#include <QPainter>
#include <QPrinter>

#include <memory>

void printPreparedDocument(const ORODocument& document, QPrinter& printer)
{
    std::unique_ptr<ORODocument> copy = copyPreparedDocument(document);
    const QPageLayout layout = document.pageLayout();
    // The primitives already hold the page margins; the printer adds none of its own.
    printer.setFullPage(true);
    if (layout.isValid()) {
        printer.setPageSize(layout.pageSize());
        printer.setPageOrientation(layout.orientation());
    }
    KReportRendererFactory factory;
    std::unique_ptr<KReportRendererBase> renderer(factory.createInstance(QStringLiteral("print")));
    if (!renderer)
        throw ReportPrintError(QStringLiteral("The report's print renderer is not available"));
    KReportRendererContext context;
    QPainter painter;
    context.setPrinter(&printer);
    context.setPainter(&painter);
    const bool ok = renderer->render(context, copy.get());
    if (painter.isActive())
        painter.end();
    if (!ok)
        throw ReportPrintError(QStringLiteral("The report could not be printed"));
}

void savePreparedDocumentAsPdf(const ORODocument& document, const QString& path)
{
    {
        // The printer only says that it could not start; the file says why.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw ReportSaveError(files::unableToCreateMessage(path) + QStringLiteral(": ") + file.errorString());
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setDocName(document.title());
    printPreparedDocument(document, printer);
}
