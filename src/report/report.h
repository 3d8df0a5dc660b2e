#pragma once
// The portfolio report: the report component of the main window, over KReport.
//
// One pass of a command: loadTemplate, then prepare and showPreview, or
// openDesigner. The template is checked before any KReport object sees it (see
// report_template.h); preparation makes a new pre-renderer every time (KReport's is
// single-use) and runs the picture hook on every picture object's output.
#include "report/plate_picture.h"
#include "report/script_bounds.h"

#include <QDomDocument>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class KReportDataSource;
class KReportPreRenderer;
class ORODocument;
class QPrinter;
class QWidget;
class ReportDesignerWindow;
class ReportPreviewDialog;
class ScriptWatch;

class PortfolioReport : public QObject {
    Q_OBJECT
public:
    explicit PortfolioReport(QObject* parent = nullptr);
    ~PortfolioReport() override;

    // Replaces the report held by the template at `path`; a missing file gives an empty
    // report without a message. Throws ReportTemplateError for a file that is not a
    // template (nothing changes then).
    void loadTemplate(const QString& path);
    const QString& fileName() const { return m_fileName; }
    bool hasReport() const { return !m_template.isNull(); }
    const QDomDocument& templateDocument() const { return m_template; }

    // Runs the report over `source` (taken over) and keeps the prepared pages. An empty
    // report prepares no pages. Returns KReport's result. The template's script runs
    // under `scriptBounds` (script_watch.h); a script stopped there throws
    // ReportPrintError with the reason, and no pages are kept.
    bool prepare(std::unique_ptr<KReportDataSource> source);
    int preparedPageCount() const;
    const ORODocument* preparedDocument() const { return m_prepared; }

    // The modal preview of the prepared pages; none when there are no pages. Its Save
    // as PDF starts in `pdfFolder`.
    void showPreview(QWidget* parent, const QString& pdfFolder = QString());
    // The modal designer on the report held (one blank page when there is none);
    // `fields` offers the columns for fields.
    void openDesigner(QWidget* parent, std::unique_ptr<KReportDataSource> fields);

    // Prints the prepared pages (a copy of them, so printing can repeat).
    void printPreparedReport(QPrinter& printer) const;

    // The picture hook's drawing of the plate (the main window draws its portfolio). It
    // gets the picture object's size in pixels at 96 per inch (picture_resolution.h).
    PlateDrawer plateDrawer;

    // The bounds for the template's script while a report is prepared.
    ScriptBounds scriptBounds;

    // How the modal windows run: exec() by default; tests drive them instead.
    std::function<void(ReportPreviewDialog&)> runPreview;
    std::function<void(ReportDesignerWindow&)> runDesigner;

private:
    void dropPreparation();

    QString m_fileName;
    QDomDocument m_template;
    // Watches the preparation; declared before the pre-renderer, whose data source
    // refers to it, so that it is destroyed after it.
    std::unique_ptr<ScriptWatch> m_scriptWatch;
    // The pre-renderer owns the prepared document; both live until the next preparation.
    std::unique_ptr<KReportPreRenderer> m_preRenderer;
    ORODocument* m_prepared = nullptr;
};

// Pixels per inch at which KReport lays reports out (its screen resolution).
double kreportPixelsPerInch();
