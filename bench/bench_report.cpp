// Print of the portfolio with the shipped template, offscreen: the report prepared
// from a project table of 1,000 and 10,000 projects (BM_ReportPrepare), and the same
// preparation followed by the preview opened with its first page drawn
// (BM_PrintPreview). Their ratio is what opening the preview costs on top of the
// preparation, whatever the report's length.
#include "bench_tables.h"

#include "data/project_table.h"
#include "report/report.h"
#include "report/report_data_source.h"
#include "report/report_page_view.h"
#include "report/report_preview.h"

#include <QApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QString shippedTemplate()
{
    return QStringLiteral(QUILLON_SOURCE_DIR "/defaults/default.lrf");
}

// The report as Print makes it: the shipped template over the open table. The plate
// picture gets a plain fill (its drawing is measured in bench_plate.cpp).
struct PreparedPrint {
    explicit PreparedPrint(int count)
        : table(benchProjectTable(benchTable(count))), report([](QPainter& painter, QSize size, bool) {
              painter.fillRect(QRect(QPoint(0, 0), size), Qt::lightGray);
          })
    {
        table->open(table->path());
        report.loadTemplate(shippedTemplate());
    }

    void prepare() { report.prepare(std::make_unique<ProjectTableReportSource>(table.get())); }

    std::unique_ptr<ProjectTable> table;
    PortfolioReport report;
};

void BM_ReportPrepare(benchmark::State& state)
{
    PreparedPrint print(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        print.prepare();
        benchmark::DoNotOptimize(print.report.preparedPageCount());
    }
    state.counters["pages"] = print.report.preparedPageCount();
}
BENCHMARK(BM_ReportPrepare)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PrintPreview(benchmark::State& state)
{
    PreparedPrint print(static_cast<int>(state.range(0)));
    int drawn = 0;
    for (auto _ : state) {
        print.prepare();
        // What the preview does before the user sees it: made, shown, first page drawn.
        ReportPreviewDialog preview(*print.report.preparedDocument());
        preview.show();
        QCoreApplication::processEvents();
        // The view's own paint, into a picture of the window as the screen gets it.
        benchmark::DoNotOptimize(preview.pageView()->viewport()->grab());
        drawn = preview.pageView()->drawnPages();
        preview.close();
    }
    state.counters["pages"] = print.report.preparedPageCount();
    state.counters["drawn"] = drawn;
}
BENCHMARK(BM_PrintPreview)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
