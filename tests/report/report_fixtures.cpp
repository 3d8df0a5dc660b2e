/*
 * These helpers serve the report tests: they answer the modal windows a PortfolioReport opens,
 * build KReport template XML, provide an in-memory data source, rerun tests in a child process at
 * another font resolution, and read PDFs through the pdftotext, pdfinfo and pdftoppm command-line
 * tools. answerPreviews and answerDesigners connect to the report's opening signals and queue the
 * test's action on a zero-delay timer, so the action runs from the event loop that the window runs
 * in. After the action the window is closed. The template builders turn layout pixels into points
 * with kreportPixelsPerInch and nest item XML inside sections inside an A4 page body. VectorSource
 * keeps a current row index, and every move and read checks it against the row count.
 */
#include "report/report_fixtures.h"

#include "report/report.h"
#include "report/report_designer.h"
#include "report/report_preview.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace report_fixtures {

namespace {

// Runs `act` on `window` from a timer inside the window's own modal loop, then ends it.
template <class Window>
void runInsideModalLoop(Window* window, const std::function<void(Window&)>& act)
{
    // With window as the timer's context, the call is dropped if the window is destroyed before
    // the timer fires. The QPointer covers a window destroyed during act itself, so done() is not
    // called on it.
    QPointer<Window> guarded(window);
    QTimer::singleShot(0, window, [guarded, act] {
        if (act)
            act(*guarded);
        // done(), not reject(): nothing left to ask about (the designer asks about
        // unsaved changes on reject()).
        if (guarded)
            guarded->done(QDialog::Rejected);
    });
}

// The answer's own object, a child of the report: making a new one drops the old.
QObject* freshAnswer(PortfolioReport& report, const QString& name)
{
    // Qt disconnects a lambda when its context object is destroyed, so deleting the old object of
    // this name is enough to end the earlier answer. On the first call findChild returns null, and
    // deleting null does nothing.
    delete report.findChild<QObject*>(name, Qt::FindDirectChildrenOnly);
    auto* answer = new QObject(&report);
    answer->setObjectName(name);
    return answer;
}

} // namespace

void answerPreviews(PortfolioReport& report, std::function<void(ReportPreviewDialog&)> act)
{
    // The fresh answer object is the context of the connection, so the lambda lives only as long
    // as that object does.
    QObject::connect(&report, &PortfolioReport::previewOpening, freshAnswer(report, QStringLiteral("previewAnswer")),
                     [act](ReportPreviewDialog* preview) { runInsideModalLoop(preview, act); });
}

void answerDesigners(PortfolioReport& report, std::function<void(ReportDesignerWindow&)> act)
{
    QObject::connect(&report, &PortfolioReport::designerOpening, freshAnswer(report, QStringLiteral("designerAnswer")),
                     [act](ReportDesignerWindow* designer) { runInsideModalLoop(designer, act); });
}


namespace {

// Converts layout pixels to points with six decimals. For example, if kreportPixelsPerInch()
// returned 96, 400 pixels would give 400*72/96, written as 300.000000pt.
QString pt(double pixels)
{
    return QString::number(pixels * 72.0 / kreportPixelsPerInch(), 'f', 6) + QStringLiteral("pt");
}

QString rect(double x, double y, double width, double height)
{
    return QStringLiteral(" svg:x=\"%1\" svg:y=\"%2\" svg:width=\"%3\" svg:height=\"%4\"")
        .arg(pt(x), pt(y), pt(width), pt(height));
}

const char* const kTextStyle =
    "<report:text-style fo:font-family=\"DejaVu Sans\" fo:font-size=\"10\" fo:foreground-color=\"#000000\""
    " fo:background-opacity=\"0%\" fo:letter-spacing=\"0%\" fo:background-color=\"#ffffff\"/>"
    "<report:line-style report:line-weight=\"1\" report:line-style=\"nopen\" report:line-color=\"#000000\"/>";

// Unlike item geometry, heightPt is already in points and goes into the attribute as given.
QString section(const char* type, const QString& items, double heightPt)
{
    return QStringLiteral("<report:section report:section-type=\"%1\" svg:height=\"%2pt\" fo:background-color=\"#ffffff\">%3"
                          "</report:section>")
        .arg(QLatin1String(type))
        .arg(heightPt)
        .arg(items);
}

// Waits up to one minute and returns only standard output. A program that cannot start or does not
// finish in time yields whatever was read, possibly nothing.
QString run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

QByteArray makeTemplate(const QString& headerItems, const QString& detailItems, const QString& footerItems,
                        double detailHeightPt)
{
    // The header section gets a fixed height of 320pt and the footer 30pt. The detail section is
    // always written inside report:detail, even when detailItems is empty.
    QString body;
    if (!headerItems.isEmpty())
        body += section("header-page-any", headerItems, 320.0);
    if (!footerItems.isEmpty())
        body += section("footer-page-any", footerItems, 30.0);
    body += QStringLiteral("<report:detail>") + section("detail", detailItems, detailHeightPt) +
            QStringLiteral("</report:detail>");
    const QString xml =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<report:content xmlns:report=\"http://kexi-project.org/report/2.0\""
                       " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
                       " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\">"
                       "<report:title>Test</report:title>"
                       "<report:script report:script-interpreter=\"javascript\"></report:script>"
                       "<report:page-style report:page-size=\"A4\" report:print-orientation=\"portrait\""
                       " fo:margin-top=\"36pt\" fo:margin-bottom=\"36pt\" fo:margin-left=\"36pt\""
                       " fo:margin-right=\"36pt\">predefined</report:page-style>"
                       "<report:body>%1</report:body></report:content>")
            .arg(body);
    return xml.toUtf8();
}

QString imageItem(const QString& name, double x, double y, double width, double height)
{
    return QStringLiteral("<report:image report:name=\"%1\" report:resize-mode=\"clip\" report:z-index=\"0\"%2/>")
        .arg(name, rect(x, y, width, height));
}

QString fieldItem(const QString& name, const QString& source, double x, double y, double width)
{
    // The data source is HTML-escaped because it lands inside an attribute, so an expression
    // source or one with quotes still gives well-formed XML. The name is inserted as is. Every
    // field and label is 20 layout pixels high.
    return QStringLiteral("<report:field report:name=\"%1\" report:item-data-source=\"%2\" report:z-index=\"0\""
                          " report:horizontal-align=\"left\" report:vertical-align=\"center\"%3>%4</report:field>")
        .arg(name, source.toHtmlEscaped(), rect(x, y, width, 20), QLatin1String(kTextStyle));
}

QString labelItem(const QString& name, const QString& caption, double x, double y, double width)
{
    return QStringLiteral("<report:label report:name=\"%1\" report:caption=\"%2\" report:z-index=\"0\""
                          " report:horizontal-align=\"left\" report:vertical-align=\"center\"%3>%4</report:label>")
        .arg(name, caption.toHtmlEscaped(), rect(x, y, width, 20), QLatin1String(kTextStyle));
}

VectorSource::VectorSource(QStringList names, QVector<QVariantList> rows)
    : m_names(std::move(names)), m_rows(std::move(rows))
{
}

bool VectorSource::moveNext()
{
    // m_at starts at 0, so the first record is current without any move. On the last record
    // moveNext returns false and leaves m_at alone; with one row, 0 + 1 >= 1 gives false.
    if (m_at + 1 >= m_rows.size())
        return false;
    ++m_at;
    return true;
}

bool VectorSource::movePrevious()
{
    if (m_at <= 0)
        return false;
    --m_at;
    return true;
}

bool VectorSource::moveFirst()
{
    m_at = 0;
    // The index is reset even when there are no rows, and the call reports false in that case.
    return !m_rows.isEmpty();
}

bool VectorSource::moveLast()
{
    // With no rows m_at becomes -1, which value() treats as having no current record.
    m_at = m_rows.size() - 1;
    return !m_rows.isEmpty();
}

QVariant VectorSource::value(int pos) const
{
    // A position or record out of range gives an invalid QVariant. value(QString) with an unknown
    // name passes -1 from indexOf and gets the same result.
    if (m_at < 0 || m_at >= m_rows.size() || pos < 0 || pos >= m_rows[m_at].size())
        return QVariant();
    return m_rows[m_at][pos];
}

namespace {
const char* const kChildVariable = "QUILLON_REPORT_RESOLUTION_CHILD";
}

bool isResolutionChild()
{
    // Any non-empty value of the variable marks this process as a child. runAtResolution sets it
    // to 1.
    return !qEnvironmentVariableIsEmpty(kChildVariable);
}

bool ChildResult::passed() const
{
    // Ran (not skipped), and every test passed.
    return exitCode == 0 && output.contains(QLatin1String("[  PASSED  ]")) &&
           !output.contains(QLatin1String("[  SKIPPED ]"));
}

ChildResult runAtResolution(const QString& filter, int dotsPerInch)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child runs this same test program with only the filtered tests, the marker variable, the
    // requested font resolution and the offscreen platform, so it needs no display.
    environment.insert(QLatin1String(kChildVariable), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_FONT_DPI"), QString::number(dotsPerInch));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    // Merging the channels puts gtest's summary lines in the collected output whichever stream
    // they were written to.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    ChildResult result;
    // After two minutes the child is killed and the result keeps exitCode -1, so passed() is
    // false.
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        result.output = QStringLiteral("the child did not finish");
        return result;
    }
    // A crashed child counts as -1 rather than whatever exit code the process reported.
    result.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    result.output = QString::fromUtf8(child.readAll());
    return result;
}

QStringList pdfWords(const QString& pdfPath)
{
    // pdftotext with -bbox writes HTML with one word element per word. The final - sends it to
    // standard output.
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfPath, QStringLiteral("-")});
    QStringList words;
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // Each word becomes "text xMin yMin". For example, Alpha with xMin 36 and yMin 40.1 gives
        // "Alpha 36 40.1", and the numbers stay as pdftotext wrote them.
        words << QStringLiteral("%1 %2 %3").arg(m.captured(3), m.captured(1), m.captured(2));
    }
    return words;
}

int pdfPageCount(const QString& pdfPath)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdfPath});
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    // Returns -1 when pdfinfo printed no Pages line, as for a missing file or one that is not a
    // PDF.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QImage pdfPageImage(const QString& pdfPath, int dpi)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    // The arguments render page 1 only. With -singlefile, pdftoppm writes the file as prefix.png
    // without a page number suffix.
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                     QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                     QStringLiteral("-singlefile"), QStringLiteral("-png"), pdfPath, prefix});
    // If nothing was rendered, the image is null. The temporary directory and the PNG are removed
    // on return, after the image has been loaded into memory.
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

} // namespace report_fixtures
