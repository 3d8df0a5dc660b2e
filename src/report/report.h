#pragma once
// The portfolio's report over KReport: the template file, its preparation over the
// project table with the plate in every picture object, the preview and the designer.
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
    // `plateDrawer` draws the plate into every picture object's output; it gets the
    // picture's size in pixels at 96 per inch (picture_resolution.h). Without one the
    // pictures stay empty.
    explicit PortfolioReport(PlateDrawer plateDrawer = PlateDrawer(), QObject* parent = nullptr);
    ~PortfolioReport() override;

    // Replaces the report held by the template at `path`; a missing file gives an empty
    // report without a message. Throws ReportTemplateError for a file that is not a
    // template (nothing changes then).
    void loadTemplate(const QString& path);
    const QString& fileName() const { return m_fileName; }
    bool hasReport() const { return !m_template.isNull(); }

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

    // The bounds for the template's script while a report is prepared.
    ScriptBounds scriptBounds;

signals:
    // The preview or the designer is made and about to run modally.
    void previewOpening(ReportPreviewDialog* preview);
    void designerOpening(ReportDesignerWindow* designer);

private:
    void dropPreparation();

    PlateDrawer m_plateDrawer;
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
