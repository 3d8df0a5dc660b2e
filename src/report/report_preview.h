#pragma once
// The modal preview of a prepared report: Qt's print preview (zoom, page navigation,
// page setup, print) fed by KReport's print renderer, with a "Save as PDF" action.
#include <QPrintPreviewDialog>

#include <functional>

class ORODocument;
class QAction;

class ReportPreviewDialog : public QPrintPreviewDialog {
    Q_OBJECT
public:
    // `document` must outlive the dialog; it is never changed (every paint prints a copy).
    explicit ReportPreviewDialog(const ORODocument& document, QWidget* parent = nullptr);
    ~ReportPreviewDialog() override;

    QAction* saveAsPdfAction() const { return m_saveAsPdf; }
    // Writes the report into a PDF file (throws on failure).
    void saveAsPdf(const QString& path);
    // Asks for the PDF's file name; replaced in tests. Returns "" for Cancel.
    std::function<QString(QWidget* parent)> askPdfFileName;

private:
    void paintOn(QPrinter* printer);
    void onSaveAsPdf();

    const ORODocument& m_document;
    QAction* m_saveAsPdf = nullptr;
};
