// Report scripts that do not finish or eat memory are stopped with a message.
#include "report/report.h"
#include "report/report_errors.h"
#include "report/report_preview.h"
#include "report/script_watch.h"

#include "common/test_support.h"
#include "report/report_fixtures.h"

#include <KReportRenderObjects>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QRegularExpression>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace report_fixtures;

namespace {

std::unique_ptr<VectorSource> threeRows()
{
    return std::make_unique<VectorSource>(QStringList{"TITLE"},
                                          QVector<QVariantList>{{"Alpha"}, {"Bravo"}, {"Charlie"}});
}

// Answers every modal message box shown while it lives, from a timer inside the box's
// own event loop, after `delay`; records the texts it saw.
class ModalAnswerer {
public:
    explicit ModalAnswerer(std::chrono::milliseconds delay, QMessageBox::StandardButton answer = QMessageBox::Yes)
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this, delay, answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box == m_answering)
                return;
            m_answering = box;
            texts << box->text();
            titles << box->windowTitle();
            QTimer::singleShot(delay, box, [box, answer] { box->done(answer); });
        });
        m_timer.start();
    }

    QStringList texts;
    QStringList titles;

private:
    QTimer m_timer;
    QMessageBox* m_answering = nullptr;
};

class ScriptWatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        report.scriptBounds.stall = std::chrono::milliseconds(300);
        answerPreviews(report, [this](ReportPreviewDialog&) { ++previews; });
    }

    void load(const QString& header, const QString& detail)
    {
        const QString path = dir.filePath("default.lrf");
        ASSERT_TRUE(testing_support::writeFileBytes(path, makeTemplate(header, detail, {})));
        report.loadTemplate(path);
    }

    // Prepares and shows, as Print does; returns the message that ended it, if any.
    std::string print()
    {
        try {
            report.prepare(threeRows());
            report.showPreview(nullptr);
        } catch (const ReportPrintError& e) {
            return e.what();
        }
        return {};
    }

    QTemporaryDir dir;
    PortfolioReport report;
    int previews = 0;
};

const char* const kStalled = "The report's script ran for more than 0.3 seconds without finishing and was stopped.";

} // namespace

TEST_F(ScriptWatchTest, EndlessLoopsAreStoppedWithAMessageAndNoPreview)
{
    struct Case {
        const char* name;
        QString header;
        QString detail;
    };
    const Case cases[] = {
        {"in the detail", {}, fieldItem("f", "TITLE", 0, 0, 100) + fieldItem("loop", "=while (true) {}", 120, 0, 100)},
        {"in the page header", fieldItem("loop", "=for (;;) {}", 0, 0, 100), fieldItem("f", "TITLE", 0, 0, 100)},
        {"in a function", {}, fieldItem("loop", "=(function f() { while (1) { Math.sqrt(2); } })()", 0, 0, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.header, c.detail);
        // KReport's own question about the failed evaluation is answered by the watch;
        // this one only keeps a fault from hanging the test.
        ModalAnswerer fallback(std::chrono::milliseconds(2000));
        EXPECT_EQ(print(), kStalled);
        EXPECT_EQ(previews, 0);
        EXPECT_EQ(report.preparedPageCount(), 0);
        EXPECT_TRUE(fallback.texts.isEmpty()) << fallback.texts.join('\n').toStdString();
    }
}

TEST_F(ScriptWatchTest, ReportWithoutDataSourceIsWatchedToo)
{
    load(fieldItem("loop", "=while (true) {}", 0, 0, 100), labelItem("l", "once", 0, 0, 100));
    ModalAnswerer fallback(std::chrono::milliseconds(2000));
    std::string message;
    try {
        report.prepare(nullptr);
    } catch (const ReportPrintError& e) {
        message = e.what();
    }
    EXPECT_EQ(message, kStalled);

    // Without a script, the detail is output once, as for one record.
    load({}, labelItem("l", "once", 0, 0, 100));
    report.prepare(nullptr);
    ASSERT_EQ(report.preparedPageCount(), 1);
    int texts = 0;
    const OROPage* page = report.preparedDocument()->page(0);
    for (int i = 0; i < page->primitiveCount(); ++i)
        texts += dynamic_cast<const OROTextBox*>(page->primitive(i)) ? 1 : 0;
    EXPECT_EQ(texts, 1);
}

TEST_F(ScriptWatchTest, AllocationLoopIsStoppedBeforeItEndsTheProgram)
{
    report.scriptBounds.stall = std::chrono::milliseconds(60000);
    report.scriptBounds.memoryBytes = std::int64_t(200) * 1024 * 1024;
    load({}, fieldItem("grow", "=(function () { var a = []; while (true) { a.push(new Array(100000).fill(1)); } })()",
                       0, 0, 100));
    ModalAnswerer fallback(std::chrono::milliseconds(2000));
    EXPECT_EQ(print(), "The report's script used more than 200 MiB of memory and was stopped.");
    EXPECT_EQ(previews, 0);
    EXPECT_TRUE(fallback.texts.isEmpty());
}

TEST_F(ScriptWatchTest, NextPreparationRunsScriptsAgain)
{
    load({}, fieldItem("loop", "=while (true) {}", 0, 0, 100));
    ModalAnswerer fallback(std::chrono::milliseconds(2000));
    EXPECT_EQ(print(), kStalled);

    load(fieldItem("page", "='Page ' + constants.PageNumber()", 0, 0, 100), fieldItem("f", "TITLE", 0, 0, 100));
    EXPECT_EQ(print(), "");
    EXPECT_EQ(previews, 1);
    QStringList texts;
    const OROPage* page = report.preparedDocument()->page(0);
    for (int i = 0; i < page->primitiveCount(); ++i) {
        if (auto* text = dynamic_cast<const OROTextBox*>(page->primitive(i)))
            texts << text->text();
    }
    EXPECT_EQ(texts, (QStringList{"Page 1", "Alpha", "Bravo", "Charlie"}));
}

TEST_F(ScriptWatchTest, OrdinaryScriptErrorsKeepTheirQuestionAndTheUserMayTakeTime)
{
    // A script error is KReport's to report; while its question waits for the user
    // (longer than the stall bound here), the script is not counted as stalled.
    load({}, fieldItem("f", "TITLE", 0, 0, 100) + fieldItem("bad", "=noSuchFunction()", 120, 0, 100));
    ModalAnswerer user(std::chrono::milliseconds(700));
    EXPECT_EQ(print(), "");
    ASSERT_EQ(user.texts.size(), 1);
    EXPECT_TRUE(user.texts[0].startsWith("Cannot evaluate script")) << user.texts[0].toStdString();
    EXPECT_EQ(user.titles[0].toStdString(), "Report Script"); // not the program's name
    EXPECT_EQ(previews, 1);
}

TEST(ScriptJudgement, StallsGrowthOfTheScriptAndGrowthOfTheReport)
{
    using std::chrono::milliseconds;
    ScriptBounds bounds;
    bounds.stall = milliseconds(5000);
    bounds.memoryBytes = 1000;
    bounds.reportMemoryBytes = 100000;
    struct Case {
        int silentMs;
        std::int64_t grownSilently;
        std::int64_t grown;
        ScriptWatch::Stop stop;
    };
    const Case cases[] = {
        {0, 0, 0, ScriptWatch::Stop::None},
        {5000, 0, 0, ScriptWatch::Stop::None},               // at the bound
        {5001, 0, 0, ScriptWatch::Stop::Stalled},            // past it
        {5001, 5000, 5000, ScriptWatch::Stop::Stalled},      // a stall is named first
        {99, 5000, 5000, ScriptWatch::Stop::None},           // growing while asking for records
        {100, 5000, 5000, ScriptWatch::Stop::TooMuchMemory},
        {100, 1000, 1000, ScriptWatch::Stop::None},          // at the memory bound
        {3000, -200, -200, ScriptWatch::Stop::None},         // shrinking
        // Pages grown while the records were walked, then a quiet moment: not the script's.
        {3000, 0, 90000, ScriptWatch::Stop::None},
        {0, 0, 100000, ScriptWatch::Stop::None},             // at the report's bound
        {0, 0, 100001, ScriptWatch::Stop::ReportTooLarge},
        {100, 5000, 200000, ScriptWatch::Stop::TooMuchMemory}, // the script's growth is named first
    };
    for (const Case& c : cases) {
        EXPECT_EQ(judgeScript(milliseconds(c.silentMs), c.grownSilently, c.grown, bounds), c.stop)
            << c.silentMs << " ms silent, " << c.grownSilently << " bytes grown silently, " << c.grown
            << " bytes in all";
    }
    EXPECT_EQ(ScriptBounds().stall, milliseconds(5000));
    EXPECT_GE(ScriptBounds().reportMemoryBytes, std::int64_t(1024) * 1024 * 1024);
}

// A script that calls its message box over and over is stopped within the stall
// bound, whether the user answers every box at once or leaves one open; the boxes
// it left are closed.
TEST_F(ScriptWatchTest, ScriptThatOpensBoxesWithoutEndIsStopped)
{
    load({}, fieldItem("boxes", "=(function () { while (true) { debug.message('Quillon', 'again'); } })()", 0, 0, 100));
    for (const int answerAfterMs : {30, -1}) {
        SCOPED_TRACE(answerAfterMs);
        int boxes = 0;
        QTimer user;
        user.setInterval(10);
        QPointer<QWidget> answered;
        QObject::connect(&user, &QTimer::timeout, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || box == answered || qobject_cast<QMessageBox*>(box))
                return;
            answered = box;
            ++boxes;
            if (answerAfterMs >= 0)
                QTimer::singleShot(answerAfterMs, box, [box] { QMetaObject::invokeMethod(box, "accept"); });
        });
        user.start();
        ModalAnswerer fallback(std::chrono::milliseconds(5000));
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(print(), kStalled);
        EXPECT_LT(clock.elapsed(), 3000);
        EXPECT_GE(boxes, 1);
        EXPECT_EQ(previews, 0);
        EXPECT_TRUE(fallback.texts.isEmpty()) << fallback.texts.join('\n').toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// A report that grows with its records is the report's size, not the script's: a
// quiet script after a large walk is no reason to stop it, and a report past its own
// bound is refused as too large, with how far it came.
TEST_F(ScriptWatchTest, GrowthOfTheReportIsNotBlamedOnTheScript)
{
    QVector<QVariantList> rows;
    for (int i = 0; i < 40000; ++i)
        rows.append({QStringLiteral("Project %1 with a title long enough to take some room").arg(i)});
    const auto manyRows = [&] { return std::make_unique<VectorSource>(QStringList{"TITLE"}, rows); };
    // The report footer's script works for a while without asking for anything.
    const QString quietFooter = fieldItem(
        "quiet", "=(function () { var t = Date.now(); while (Date.now() - t < 400) {} return 'end'; })()", 0, 0, 100);
    const QString path = dir.filePath("default.lrf");
    QByteArray bytes = makeTemplate({}, fieldItem("f", "TITLE", 0, 0, 300), {}, 16.0);
    bytes.replace("<report:detail>", "<report:section report:section-type=\"footer-report\" svg:height=\"30pt\">" +
                                         quietFooter.toUtf8() + "</report:section><report:detail>");
    ASSERT_TRUE(testing_support::writeFileBytes(path, bytes));
    report.loadTemplate(path);
    report.scriptBounds.stall = std::chrono::milliseconds(5000);
    report.scriptBounds.memoryBytes = std::int64_t(2) * 1024 * 1024;
    report.scriptBounds.reportMemoryBytes = ScriptBounds::defaultReportMemoryBytes();
    const std::int64_t before = residentMemoryBytes();
    ModalAnswerer fallback(std::chrono::milliseconds(2000));
    report.prepare(manyRows());
    EXPECT_GT(report.preparedPageCount(), 100);
    // The walk grew the process past the script's bound before the quiet footer.
    EXPECT_GT(residentMemoryBytes() - before, report.scriptBounds.memoryBytes);
    EXPECT_TRUE(fallback.texts.isEmpty()) << fallback.texts.join('\n').toStdString();

    // A walk well past what the first one left for reuse.
    while (rows.size() < 80000)
        rows.append({QStringLiteral("Project %1 with a title long enough to take some room").arg(rows.size())});
    report.scriptBounds.reportMemoryBytes = std::int64_t(8) * 1024 * 1024;
    std::string message;
    try {
        report.prepare(manyRows());
    } catch (const ReportPrintError& e) {
        message = e.what();
    }
    const QRegularExpression expected(
        "^The report is too large: preparing it took more than 8 MiB of memory at record (\\d+) of 80000, and it "
        "was stopped\\.$");
    const QRegularExpressionMatch match = expected.match(QString::fromStdString(message));
    ASSERT_TRUE(match.hasMatch()) << message;
    EXPECT_GT(match.captured(1).toInt(), 0);
    EXPECT_LT(match.captured(1).toInt(), 80000);
    EXPECT_EQ(report.preparedPageCount(), 0);
}

TEST(ResidentMemory, IsReadAndGrowsWithAllocations)
{
    const std::int64_t before = residentMemoryBytes();
    ASSERT_GT(before, 0);
    std::vector<char> block(64 * 1024 * 1024, 1);
    EXPECT_GE(residentMemoryBytes() - before, std::int64_t(32) * 1024 * 1024);
    EXPECT_EQ(block[12345], 1);
}

