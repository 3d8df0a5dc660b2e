// The template that ships beside the program.
#include "report/report.h"
#include "report/report_printing.h"
#include "report/report_template.h"
#include "report/report_designer.h"
#include "report/report_page_render.h"
#include "report/kreport_setup.h"

#include "common/test_support.h"
#include "report/report_fixtures.h"

#include <KReportRenderObjects>

#include <QPainter>
#include <QTemporaryDir>

#include <mutex>

#include <gtest/gtest.h>

using namespace report_fixtures;

namespace {

// Builds a source of count rows over eight fields. Row i has priority i%3+1 and the matching name:
// i=0 gives 1 and "High", i=4 gives 2 and "Medium". It also has the title "Project<i+1>",
// complexity 2, stress 3, an id with i padded to 12 digits, and hours "<i>.5".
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
    // Counts the calls to the plate drawing, which must run once even though the report spans
    // several pages.
    int plates = 0;
    PortfolioReport report([&](QPainter& painter, QSize size, bool) {
        ++plates;
        // 300 pt at 96 pixels per inch is 300 / 72 * 96 = 400 pixels.
        EXPECT_NEAR(size.width(), 400, 20); // 300 pt at the layout's resolution
        painter.fillRect(QRect(QPoint(0, 0), size), Qt::blue);
    });
    report.loadTemplate(testing_support::sourcePath("defaults/default.lrf"));
    ASSERT_TRUE(report.hasReport());
    // Sixty rows are more than one page holds, so page breaks and repeated headings get exercised.
    report.prepare(projects(60));
    ASSERT_GE(report.preparedPageCount(), 2);
    EXPECT_EQ(plates, 1);

    const QString pdf = dir.filePath("default.pdf");
    savePreparedDocumentAsPdf(*report.preparedDocument(), pdf);
    const int pages = pdfPageCount(pdf);
    EXPECT_EQ(pages, report.preparedPageCount());
    // Only the text before the first space of each entry is kept. The joined words can then be
    // searched for the first row, "High Project1 0.5 2 3 Note1", which is the projects row with
    // i=0.
    QStringList words;
    for (const QString& w : pdfWords(pdf))
        words << w.section(' ', 0, 0);
    const QString text = words.join(' ');
    for (const char* heading : {"Priority", "Title", "Hours", "Complexity", "Stress", "Notes"})
        EXPECT_TRUE(words.contains(heading)) << heading;
    EXPECT_TRUE(text.contains("High Project1 0.5 2 3 Note1")) << text.left(400).toStdString();
    EXPECT_TRUE(text.contains("Project60")) << "every project is printed";
    // "Page 1 of N" and "Page N of N" show that both the first and last footers carry the full
    // page count.
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of %1").arg(pages))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %1").arg(pages)));
    // Later pages repeat the headings above their rows.
    EXPECT_GE(words.count("Complexity"), pages);
}

namespace {

// Records the warnings logged while it lives (and passes none on).
class LoggedWarnings {
public:
    // Points the shared list at this object's lines and installs record as Qt's handler, keeping
    // the previous one for the destructor. The list is static, so two instances must not be alive
    // at once.
    LoggedWarnings() { s_lines = &lines; m_previous = qInstallMessageHandler(record); }
    ~LoggedWarnings()
    {
        // The old handler goes back first. A message that still reaches record after that finds
        // s_lines null and is dropped.
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    QStringList lines;

private:
    // Stores "<category>: <message>", with an empty category when none is set. The message type is
    // ignored, so debug and info lines are recorded as well as warnings.
    static void record(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        if (s_lines)
            s_lines->append(QStringLiteral("%1: %2").arg(QLatin1String(context.category ? context.category : ""), message));
    }
    // Static because a Qt message handler is a plain function with no object to reach.
    static inline QStringList* s_lines = nullptr;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

// Print and the designer read the shipped template without a warning.
TEST(DefaultTemplate, IsReadWithoutWarningsByPrintAndTheDesigner)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("default.lrf");
    ASSERT_TRUE(testing_support::writeFileBytes(path, testing_support::readFileBytes(
                                                          testing_support::sourcePath("defaults/default.lrf"))));
    PortfolioReport report([](QPainter&, QSize, bool) {});
    report.loadTemplate(path);
    {
        // Scoped to prepare alone, so only warnings raised while laying out the pages are checked.
        // The substrings "kproperty" and "kreport" match categories such as "org.kde.kproperty".
        LoggedWarnings logged;
        report.prepare(projects(60));
        EXPECT_TRUE(logged.lines.filter("kproperty").isEmpty()) << logged.lines.join('\n').toStdString();
        EXPECT_TRUE(logged.lines.filter("kreport").isEmpty()) << logged.lines.join('\n').toStdString();
    }
    ASSERT_GE(report.preparedPageCount(), 2);
    {
        LoggedWarnings logged;
        bool opened = false;
        // opened turns true only if openDesigner reaches the hook.
        answerDesigners(report, [&](ReportDesignerWindow&) { opened = true; });
        report.openDesigner(nullptr, nullptr);
        EXPECT_TRUE(opened);
        // These substrings appear in the KReport messages listed in the cases of the last test.
        EXPECT_TRUE(logged.lines.filter("unknown node").isEmpty()) << logged.lines.join('\n').toStdString();
        EXPECT_TRUE(logged.lines.filter("INCOMPATIBLE").isEmpty()) << logged.lines.join('\n').toStdString();
    }
}

// What the template leaves out are KReport's defaults: the pages are the same as those
// of the template with them written out (fields that neither grow nor wrap).
TEST(DefaultTemplate, PrintsAsWithTheDefaultsWrittenOut)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray shipped = testing_support::readFileBytes(testing_support::sourcePath("defaults/default.lrf"));
    QByteArray spelled = shipped;
    // Every field without the two attributes gets them with KReport's default.
    spelled.replace("report:horizontal-align=\"right\" report:vertical-align=\"top\" report:z-index",
                    "report:horizontal-align=\"right\" report:vertical-align=\"top\" report:can-grow=\"0\" "
                    "report:word-wrap=\"0\" report:z-index");
    spelled.replace("report:horizontal-align=\"center\" report:vertical-align=\"top\" report:z-index",
                    "report:horizontal-align=\"center\" report:vertical-align=\"top\" report:can-grow=\"0\" "
                    "report:word-wrap=\"0\" report:z-index");
    spelled.replace("report:item-data-source=\"PRIORITY_NAME\" report:horizontal-align=\"left\" "
                    "report:vertical-align=\"top\" report:z-index",
                    "report:item-data-source=\"PRIORITY_NAME\" report:horizontal-align=\"left\" "
                    "report:vertical-align=\"top\" report:can-grow=\"0\" report:word-wrap=\"0\" report:z-index");
    // Proves five fields gained the attributes. If the template's attribute order changes and a
    // replacement misses, the test fails here instead of comparing two identical templates.
    ASSERT_EQ(spelled.count("report:can-grow=\"0\""), 5);

    // Long titles and notes, which wrap, and rows over several pages.
    const QStringList names{"PRIORITY", "TITLE", "COMPL", "STRESS", "NOTES", "ID", "PRIORITY_NAME", "HOURS"};
    QVector<QVariantList> rows;
    // Eighty rows with titles and notes longer than their columns. Any difference in growing or
    // wrapping would then change line heights and page breaks.
    for (int i = 0; i < 80; ++i) {
        rows.append({1, QStringLiteral("A project title much longer than its column, number %1").arg(i), 2, 3,
                     QStringLiteral("Notes that go on well past the width of the notes column, row %1").arg(i),
                     QStringLiteral("{%1}").arg(i), QStringLiteral("High"), QStringLiteral("%1.5").arg(i)});
    }
    // Index 0 holds the shipped template's pages, index 1 those of the spelled-out copy.
    std::vector<QImage> pages[2];
    const QByteArray templates[2] = {shipped, spelled};
    for (int t = 0; t < 2; ++t) {
        const QString path = dir.filePath(QStringLiteral("t%1.lrf").arg(t));
        ASSERT_TRUE(testing_support::writeFileBytes(path, templates[t]));
        PortfolioReport report([](QPainter& painter, QSize size, bool) {
            painter.fillRect(QRect(QPoint(0, 0), size), Qt::blue);
        });
        report.loadTemplate(path);
        report.prepare(std::make_unique<VectorSource>(names, rows));
        // Each prepared page is rendered to an image at scale 1.0, so the comparison is pixel by
        // pixel.
        for (int p = 0; p < report.preparedPageCount(); ++p)
            pages[t].push_back(renderReportPage(*report.preparedDocument(), p, 1.0));
    }
    // At least three pages, so page breaks are part of what must match.
    ASSERT_GE(pages[0].size(), 3u);
    ASSERT_EQ(pages[0].size(), pages[1].size());
    for (std::size_t p = 0; p < pages[0].size(); ++p)
        EXPECT_TRUE(pages[0][p] == pages[1][p]) << "page " << p + 1;
}

// The filter keeps KReport's false alarms out of the log and nothing else.
TEST(KReportFalseAlarms, OnlyTheKnownFalseAlarmsAreDropped)
{
    struct Case {
        const char* category;
        const char* message;
        bool dropped;
    };
    // Only kproperty's INCOMPATIBLE warnings are dropped, and only when the old value is a bool
    // and the property is can-grow or word-wrap. An int old value or another property is kept.
    // Only kreport.core's unknown "label" and "check" nodes are dropped, not "web". The same text
    // under the category "default" is kept.
    const Case cases[] = {
        {"org.kde.kproperty",
         "INCOMPATIBLE TYPES! old= QVariant(bool, false) new= QVariant(QString, \"1\") in property \"can-grow\"", true},
        {"org.kde.kproperty",
         "INCOMPATIBLE TYPES! old= QVariant(bool, false) new= QVariant(QString, \"0\") in property \"word-wrap\"", true},
        {"org.kde.kproperty",
         "INCOMPATIBLE TYPES! old= QVariant(int, 0) new= QVariant(QString, \"1\") in property \"can-grow\"", false},
        {"org.kde.kproperty",
         "INCOMPATIBLE TYPES! old= QVariant(bool, false) new= QVariant(QString, \"1\") in property \"visible\"", false},
        {"org.kde.kreport.core", "Encountered unknown node while parsing section:  \"report:label\"", true},
        {"org.kde.kreport.core", "Encountered unknown node while parsing section:  \"report:check\"", true},
        {"org.kde.kreport.core", "Encountered unknown node while parsing section:  \"report:web\"", false},
        {"org.kde.kreport.core", "Something else", false},
        {"default", "Encountered unknown node while parsing section:  \"report:label\"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KReportFalseAlarmFilter::isFalseAlarm(c.category, QString::fromUtf8(c.message)), c.dropped)
            << c.category << ": " << c.message;

    // Installed before the filter, so whatever the filter lets through lands in this list.
    LoggedWarnings logged;
    {
        const KReportFalseAlarmFilter quiet;
        qWarning("passes through");
    }
    // A plain qWarning has the category "default" and must reach the earlier handler exactly once
    // and unchanged.
    EXPECT_EQ(logged.lines, QStringList{"default: passes through"});
}
