/*
 * Runs a template through KReport. loadTemplate keeps a checked DOM. prepare builds a fresh
 * pre-renderer over a copy whose margins are scaled to layout pixels, routes the data source
 * through a ScriptWatch, generates the document, then draws the plate into its pictures.
 * m_prepared only points into the document the pre-renderer owns, so dropPreparation clears it
 * first and destroys the pre-renderer before the watch. Preview, designer and printing read only
 * what is held.
 */
#include "report/report.h"

#include "report/dialog_captions.h"
#include "report/kreport_setup.h"
#include "report/picture_resolution.h"
#include "report/report_designer.h"
#include "report/report_errors.h"
#include "report/report_preview.h"
#include "report/report_printing.h"
#include "report/report_template.h"
#include "report/script_watch.h"

#include <KReportDataSource>
#include <KReportItemBase>
#include <KReportPreRenderer>
#include <KReportRenderObjects>

double kreportPixelsPerInch()
{
    ensureKReportLoaded();
    // 72 points make one inch, so the scene width of a 72 pt square is the layout's pixels per
    // inch, for example 100 on a 100 dpi screen.
    return KReportItemBase::sceneSize(QSizeF(72.0, 72.0)).width();
}

PortfolioReport::PortfolioReport(PlateDrawer plateDrawer, QObject* parent)
    : QObject(parent), m_plateDrawer(std::move(plateDrawer))
{
}

PortfolioReport::~PortfolioReport() = default;

void PortfolioReport::loadTemplate(const QString& path)
{
    // Both members are assigned only after the load returns, so a throw leaves the previous
    // template and file name in place.
    QDomDocument loaded = loadReportTemplate(path); // throws before anything changes
    m_template = loaded;
    m_fileName = path;
}

void PortfolioReport::dropPreparation()
{
    // Cleared before the reset because the pre-renderer owns the document this points to.
    m_prepared = nullptr;
    m_preRenderer.reset(); // before the watch its data source refers to
    m_scriptWatch.reset();
}

bool PortfolioReport::prepare(std::unique_ptr<KReportDataSource> source)
{
    // Every call starts from nothing, so any failure below leaves no pages kept.
    dropPreparation();
    if (m_template.isNull())
        return false;

    ensureKReportLoaded();
    // Work on a copy: the margins are scaled for this preparation only.
    QDomDocument design = m_template.cloneNode(true).toDocument();
    scaleMarginsToPixels(design, kreportPixelsPerInch());

    // KReport reads the template's items when the pre-renderer is made.
    const KReportFalseAlarmFilter quiet;
    m_preRenderer = std::make_unique<KReportPreRenderer>(design.documentElement());
    if (!m_preRenderer->isValid()) {
        // An invalid design returns false with no pre-renderer and no pages.
        m_preRenderer.reset();
        return false;
    }
    m_preRenderer->setName(m_fileName);
    m_scriptWatch = std::make_unique<ScriptWatch>(*m_preRenderer, scriptBounds);
    // The pre-renderer is handed the wrapped source, so reads and moves pass through the watch.
    m_preRenderer->setDataSource(m_scriptWatch->wrapSource(std::move(source)).release());
    bool finished = false;
    try {
        // KReport's questions about script errors come without a caption.
        DialogCaptions captions(tr("Report Script"));
        finished = m_preRenderer->generateDocument();
    } catch (...) {
        dropPreparation(); // stops the watch too
        throw;
    }
    // The watch's verdict is read before KReport's result counts; the message is taken before
    // dropPreparation destroys the watch.
    const ScriptWatch::Stop stop = m_scriptWatch->finish();
    if (stop != ScriptWatch::Stop::None) {
        const QString message = m_scriptWatch->stopMessage(stop);
        dropPreparation();
        throw ReportPrintError(message);
    }
    m_prepared = m_preRenderer->document();
    if (m_prepared)
        applyPictureHook(*m_prepared, drawerAtPictureResolution(m_plateDrawer, kreportPixelsPerInch()));
    // Pages are kept even when KReport reports false; only a script stop or an exception discards
    // them.
    return finished;
}

int PortfolioReport::preparedPageCount() const
{
    return m_prepared ? m_prepared->pageCount() : 0;
}

void PortfolioReport::showPreview(QWidget* parent, const QString& pdfFolder)
{
    // Covers both no preparation and a preparation with no pages.
    if (preparedPageCount() == 0)
        return;
    ReportPreviewDialog dialog(*m_prepared, parent, pdfFolder);
    emit previewOpening(&dialog);
    dialog.exec();
}

void PortfolioReport::openDesigner(QWidget* parent, std::unique_ptr<KReportDataSource> fields)
{
    // The designer works on a copy, so edits there leave m_template as it was; only Save writes
    // them, to the file.
    QDomDocument design = m_template.isNull() ? blankReportTemplate() : m_template.cloneNode(true).toDocument();
    ensureDetailSection(design);
    ReportDesignerWindow window(design, m_fileName, std::move(fields), parent);
    emit designerOpening(&window);
    window.exec();
}

void PortfolioReport::printPreparedReport(QPrinter& printer) const
{
    // Without a preparation nothing is printed.
    if (m_prepared)
        printPreparedDocument(*m_prepared, printer);
}
