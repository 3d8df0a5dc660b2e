#pragma once
// Printing a prepared report through KReport's print renderer.
#include <QPageLayout>

class ORODocument;
class QPrinter;

// Prints `document` on `printer`, page size and orientation from the report.
// KReport's print renderer rescales the document it prints in place, so this always
// prints a fresh copy and leaves `document` as it was: printing it again, or showing
// it, keeps working. Throws ReportPrintError when the renderer fails.
void printPreparedDocument(const ORODocument& document, QPrinter& printer);

// Prints `document` into a PDF file at `path` (the preview's save as PDF). A file that
// cannot be written throws ReportSaveError with the file-creation message and the reason.
void savePreparedDocumentAsPdf(const ORODocument& document, const QString& path);
