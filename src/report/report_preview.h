#pragma once
// The modal preview of a prepared report: its pages, drawn as they come into sight,
// with page navigation, zoom, Print and "Save as PDF". Print and Save as PDF lead its
// toolbar, so no narrow screen hides them behind the toolbar's overflow button, and
// the window is sized to its toolbar and the screen's available area.
#include <QDialog>

class ORODocument;
class QAction;
class QLabel;
class QSpinBox;
class QToolBar;
class ReportPageView;

class ReportPreviewDialog : public QDialog {
    Q_OBJECT
public:
    // `document` must outlive the dialog; it is never changed. Save as PDF starts in
    // `pdfFolder` (the portfolio's folder).
    explicit ReportPreviewDialog(const ORODocument& document, QWidget* parent = nullptr,
                                 const QString& pdfFolder = QString());
    ~ReportPreviewDialog() override;

    QAction* printAction() const { return m_print; }
    QAction* saveAsPdfAction() const { return m_saveAsPdf; }
    QToolBar* toolBar() const { return m_toolBar; }
    ReportPageView* pageView() const { return m_pages; }
    const QString& pdfFolder() const { return m_pdfFolder; }
    // Writes the report into a PDF file (throws on failure). A name without the
    // ".pdf" extension gets it.
    void saveAsPdf(const QString& path);

private:
    void onPrint();
    void onSaveAsPdf();
    // The PDF's file name from a file dialog that starts in the PDF folder; "" for Cancel.
    QString askPdfFileName();
    void showPageNumber(int page);

    const ORODocument& m_document;
    QString m_pdfFolder;
    ReportPageView* m_pages = nullptr;
    QToolBar* m_toolBar = nullptr;
    QAction* m_print = nullptr;
    QAction* m_saveAsPdf = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pageTotal = nullptr;
};

// `path` with ".pdf" appended unless it already ends so (in any case).
QString withPdfExtension(const QString& path);
