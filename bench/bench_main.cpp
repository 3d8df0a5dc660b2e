// The benchmarks' entry: a GUI application without a display (the plate measures
// text, the print preview is a window), the usual console output, and at the end a table of the ratios that the
// goals are stated in, each taken between results of this same run (the medians
// when repetitions are asked for, otherwise the single results). Measure with a
// Release build:
//   quillon_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>
#include <map>
#include <string>

namespace {

// A console reporter that also keeps each successful run's real time in milliseconds, medians
// apart from single results, so the ratio table can be printed once every benchmark has run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so that saved output stays plain text.
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        // The normal console output comes first; recording must not change what is printed.
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Failed or skipped runs are never recorded, so ratios that need them show "(not
            // run)".
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.str();
            // Times arrive in the run's own unit, e.g. 2,500,000 ns times 1e-6 gives 2.5 ms.
            const double ms = run.GetAdjustedRealTime() * toMilliseconds(run.time_unit);
            // Of the aggregates only the median is kept; mean and standard deviation are ignored.
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median")
                    m_median[name] = ms;
            } else {
                // A later single run of the same name overwrites an earlier one, so without
                // aggregates the last repetition is used.
                m_single[name] = ms;
            }
        }
    }

    void printRatios() const
    {
        struct Ratio { const char* what; const char* numerator; const char* denominator; double divisor; const char* goal; };
        // divisor is used only when denominator is null; e.g. a 25 ms plate draw over 1000/60 ≈
        // 16.667 ms gives 1.5 frames.
        const Ratio ratios[] = {
            {"plate, 1,000 projects / 7 projects", "BM_PlateDraw/1000", "BM_PlateDraw/7", 0, "<= 2"},
            {"plate, 100,000 projects in 16.7 ms frames", "BM_PlateDraw/100000", nullptr, 1000.0 / 60.0, "<= 3"},
            {"pointer hit test, 100,000 projects, in frames", "BM_PointerMove/100000", nullptr, 1000.0 / 60.0, "-"},
            {"post + recalculation / open + walk, 100k", "BM_PostAndRecalculation/100000", "BM_OpenAndWalk/100000", 0, "<= 3"},
            {"post + recalculation, 100k, in frames", "BM_PostAndRecalculation/100000", nullptr, 1000.0 / 60.0, "<= 1 (stretch)"},
            {"load / shapelib open + walk, 100k", "BM_Load/100000", "BM_ShapelibOpenAndWalk/100000", 0, "<= 1.2"},
            {"open + walk of every column / shapelib, 100k", "BM_OpenAndWalkReadingEveryColumn/100000",
             "BM_ShapelibOpenAndWalk/100000", 0, "-"},
            {"open + walk of every column / plain read, 100k", "BM_OpenAndWalkReadingEveryColumn/100000",
             "BM_PlainRead/100000", 0, "-"},
            {"print preview / report prepare, 10k", "BM_PrintPreview/10000", "BM_ReportPrepare/10000", 0, "<= 1.3"},
            {"print preview / report prepare, 1k", "BM_PrintPreview/1000", "BM_ReportPrepare/1000", 0, "-"},
        };
        std::printf("\n%-48s %12s %12s %8s  %s\n", "ratio", "numerator ms", "baseline ms", "ratio", "goal");
        for (const Ratio& r : ratios) {
            const double top = find(r.numerator);
            const double bottom = r.denominator ? find(r.denominator) : r.divisor;
            // A missing numerator comes back as -1 and a missing denominator as -1 too, so either
            // prints "(not run)".
            if (top < 0 || bottom <= 0) {
                std::printf("%-48s %12s\n", r.what, "(not run)");
                continue;
            }
            std::printf("%-48s %12.3f %12.3f %8.3f  %s\n", r.what, top, bottom, top / bottom, r.goal);
        }
    }

private:
    static double toMilliseconds(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond: return 1e-6;
        case benchmark::kMicrosecond: return 1e-3;
        case benchmark::kMillisecond: return 1.0;
        case benchmark::kSecond: return 1e3;
        }
        // Reached only for a unit the switch does not list; the time is then taken as
        // milliseconds.
        return 1.0;
    }

    // Looks for the median under the name with "_median" appended, then under the plain name, then
    // for a single result; -1 means nothing was recorded.
    double find(const char* name) const
    {
        if (auto it = m_median.find(std::string(name) + "_median"); it != m_median.end())
            return it->second;
        if (auto it = m_median.find(name); it != m_median.end())
            return it->second;
        if (auto it = m_single.find(name); it != m_single.end())
            return it->second;
        return -1;
    }

    std::map<std::string, double> m_median;
    std::map<std::string, double> m_single;
};

} // namespace

int main(int argc, char** argv)
{
    // A platform set by the caller wins; otherwise offscreen, which has to be set before
    // QApplication is made.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // QApplication has already taken its own options out of argv, so the benchmark parser sees the
    // rest and any argument left unrecognised ends the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Printed after every benchmark has reported, since the ratios pair results of different
    // benchmarks.
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
