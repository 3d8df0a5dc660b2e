#pragma once
// The modal preview of a prepared report: Qt's print preview (zoom, page navigation,
// page setup, print) fed by KReport's print renderer, with a "Save as PDF" action.
// Print and Save as PDF lead its toolbar, so no narrow screen hides them behind the
// toolbar's overflow button, and the window is sized to its toolbar and the screen's
// available area.
#include <QPrintPreviewDialog>

#include <functional>

class ORODocument;
class QAction;
class QToolBar;

class ReportPreviewDialog : public QPrintPreviewDialog {
    Q_OBJECT
public:
    // `document` must outlive the dialog; it is never changed (every paint prints a copy).
    explicit ReportPreviewDialog(const ORODocument& document, QWidget* parent = nullptr);
    ~ReportPreviewDialog() override;

    QAction* printAction() const { return m_print; }
    QAction* saveAsPdfAction() const { return m_saveAsPdf; }
    QToolBar* toolBar() const { return m_toolBar; }
    // Writes the report into a PDF file (throws on failure). A name without the
    // ".pdf" extension gets it.
    void saveAsPdf(const QString& path);
    // Asks for the PDF's file name; replaced in tests. Returns "" for Cancel.
    std::function<QString(QWidget* parent)> askPdfFileName;

private:
    void paintOn(QPrinter* printer);
    void onSaveAsPdf();

    const ORODocument& m_document;
    QToolBar* m_toolBar = nullptr;
    QAction* m_print = nullptr;
    QAction* m_saveAsPdf = nullptr;
};

// `path` with ".pdf" appended unless it already ends so (in any case).
QString withPdfExtension(const QString& path);
