// The template that ships beside the program.
#include "report/report.h"
#include "report/report_printing.h"
#include "report/report_template.h"

#include "common/test_support.h"
#include "report/report_fixtures.h"

#include <KReportRenderObjects>

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace report_fixtures;

namespace {

std::unique_ptr<VectorSource> projects(int count)
{
    const QStringList names{"PRIORITY", "TITLE", "COMPL", "STRESS", "NOTES", "ID", "PRIORITY_NAME", "HOURS"};
    QVector<QVariantList> rows;
    const char* priorities[] = {"High", "Medium", "Low"};
    for (int i = 0; i < count; ++i) {
        rows.append({i % 3 + 1, QStringLiteral("Project%1").arg(i + 1), 2, 3, QStringLiteral("Note%1").arg(i + 1),
                     QStringLiteral("{00000000-0000-0000-0000-%1}").arg(i, 12, 10, QLatin1Char('0')),
                     QString::fromLatin1(priorities[i % 3]), QStringLiteral("%1.5").arg(i)});
    }
    return std::make_unique<VectorSource>(names, rows);
}

} // namespace

TEST(DefaultTemplate, PrintsThePlateAndEveryProjectWithHeadingsAndPageNumbers)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PortfolioReport report;
    report.loadTemplate(testing_support::sourcePath("defaults/default.lrf"));
    ASSERT_TRUE(report.hasReport());
    int plates = 0;
    report.plateDrawer = [&](QPainter& painter, QSize size, bool) {
        ++plates;
        EXPECT_NEAR(size.width(), 400, 20); // 300 pt at the layout's resolution
        painter.fillRect(QRect(QPoint(0, 0), size), Qt::blue);
    };
    report.prepare(projects(60));
    ASSERT_GE(report.preparedPageCount(), 2);
    EXPECT_EQ(plates, 1);

    const QString pdf = dir.filePath("default.pdf");
    savePreparedDocumentAsPdf(*report.preparedDocument(), pdf);
    const int pages = pdfPageCount(pdf);
    EXPECT_EQ(pages, report.preparedPageCount());
    QStringList words;
    for (const QString& w : pdfWords(pdf))
        words << w.section(' ', 0, 0);
    const QString text = words.join(' ');
    for (const char* heading : {"Priority", "Title", "Hours", "Complexity", "Stress", "Notes"})
        EXPECT_TRUE(words.contains(heading)) << heading;
    EXPECT_TRUE(text.contains("High Project1 0.5 2 3 Note1")) << text.left(400).toStdString();
    EXPECT_TRUE(text.contains("Project60")) << "every project is printed";
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of %1").arg(pages))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %1").arg(pages)));
    // Later pages repeat the headings above their rows.
    EXPECT_GE(words.count("Complexity"), pages);
}
