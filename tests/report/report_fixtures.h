#pragma once
// Templates, data and output readers shared by the report tests.
#include <KReportDataSource>

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class PortfolioReport;
class ReportDesignerWindow;
class ReportPreviewDialog;

namespace report_fixtures {

// Each preview (designer) that `report` opens runs modally as in the program;
// `act` runs inside its own event loop, and then the window is closed. A later call
// replaces the earlier answer.
void answerPreviews(PortfolioReport& report, std::function<void(ReportPreviewDialog&)> act);
void answerDesigners(PortfolioReport& report, std::function<void(ReportDesignerWindow&)> act);

// A KReport template: an A4 page with the given items in the page header, the detail
// section and the page footer (empty text leaves the section out).
QByteArray makeTemplate(const QString& headerItems, const QString& detailItems, const QString& footerItems,
                        double detailHeightPt = 30.0);

// Items at positions and sizes given in KReport's layout pixels.
QString imageItem(const QString& name, double x, double y, double width, double height);
QString fieldItem(const QString& name, const QString& source, double x, double y, double width);
QString labelItem(const QString& name, const QString& caption, double x, double y, double width);

// Records as lists of values under fixed column names; counts its moves.
class VectorSource : public KReportDataSource {
public:
    VectorSource(QStringList names, QVector<QVariantList> rows);
    bool open() override { return true; }
    bool close() override { return true; }
    bool moveNext() override;
    bool movePrevious() override;
    bool moveFirst() override;
    bool moveLast() override;
    qint64 at() const override { return m_at; }
    qint64 recordCount() const override { return m_rows.size(); }
    int fieldNumber(const QString& field) const override { return m_names.indexOf(field); }
    QStringList fieldNames() const override { return m_names; }
    QVariant value(int pos) const override;
    QVariant value(const QString& field) const override { return value(fieldNumber(field)); }
    QStringList dataSourceNames() const override { return {}; }

private:
    QStringList m_names;
    QVector<QVariantList> m_rows;
    int m_at = 0;
};

// Tests that need another screen resolution run in a child process of this test
// program, started with QT_FONT_DPI set (the resolution KReport lays out at is read
// once per process). The child test skips itself unless it runs as such a child.
bool isResolutionChild();
struct ChildResult {
    int exitCode = -1;
    QString output;
    bool passed() const;
};
// Runs the tests matching `filter` in a child at `dotsPerInch`.
ChildResult runAtResolution(const QString& filter, int dotsPerInch);

// Text of a PDF with one line per word and its box ("word x y"), through pdftotext.
QStringList pdfWords(const QString& pdfPath);
// Number of pages of a PDF (pdfinfo).
int pdfPageCount(const QString& pdfPath);
// First page of a PDF rendered at `dpi` (pdftoppm).
QImage pdfPageImage(const QString& pdfPath, int dpi);

} // namespace report_fixtures
