#include "report/report_printing.h"

#include "report/plate_picture.h"
#include "report/report_errors.h"

#include "files/file_error.h"
#include "files/file_replacement.h"

#include <KReportRenderObjects>
#include <KReportRendererBase>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>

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
        // The printer only says that it could not start; the file says why. Opened
        // for appending, so that a file already there keeps its content until the
        // whole PDF replaces it.
        const bool existed = QFileInfo::exists(path);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            throw ReportSaveError(files::unableToCreateMessage(path) + QStringLiteral(": ") + file.errorString());
        if (!existed)
            file.remove();
    }
    // The pages are printed into a scratch file first, so that a failed print never
    // leaves an empty or partial file at `path`.
    QTemporaryFile scratch(QDir::tempPath() + QStringLiteral("/quillon-pdf-XXXXXX.pdf"));
    if (!scratch.open())
        throw ReportSaveError(files::unableToCreateMessage(scratch.fileTemplate()) + QStringLiteral(": ") + scratch.errorString());
    scratch.close();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(scratch.fileName());
    printer.setDocName(document.title());
    printPreparedDocument(document, printer);
    if (!scratch.open())
        throw ReportSaveError(files::unableToCreateMessage(path) + QStringLiteral(": ") + scratch.errorString());
    const QByteArray pdf = scratch.readAll();
    try {
        files::replaceFileContents(path, pdf);
    } catch (const files::FileError& error) {
        throw ReportSaveError(error.message());
    }
}
