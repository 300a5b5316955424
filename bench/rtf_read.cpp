// Reading time of the rich-text reader against the size of its input.
//
// The same 50,000 font switches (each followed by one letter) are read with 250, 1,000
// and 4,000 fonts in the font table; then twice as many switches with 250 fonts. The
// reader should cost the same per switch whatever the number of fonts, and twice as
// much for twice the switches, so the ratios printed at the end should be near 1 and 2.
//
// Run: build/bench/bench_rtf_read [--benchmark_repetitions=5]

#include "platform/richtext/RtfReader.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

namespace {

QByteArray fontSwitches(int fonts, int switches) {
    QByteArray out = "{\\rtf1\\ansi\\deff0{\\fonttbl";
    for (int font = 0; font < fonts; ++font)
        out += "{\\f" + QByteArray::number(font) + "\\fnil Face " + QByteArray::number(font) + ";}";
    out += "}\\pard\\plain ";
    for (int i = 0; i < switches; ++i)
        out += "\\f" + QByteArray::number(i % fonts) + " x";
    return out + "}";
}

void readFontSwitches(benchmark::State& state) {
    const QByteArray document =
        fontSwitches(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        QTextDocument doc;
        rtf::read(document, doc);
        benchmark::DoNotOptimize(doc.characterCount());
    }
    state.SetBytesProcessed(state.iterations() * document.size());
}
BENCHMARK(readFontSwitches)
    ->ArgNames({"fonts", "switches"})
    ->Args({250, 50'000})
    ->Args({1'000, 50'000})
    ->Args({4'000, 50'000})
    ->Args({250, 100'000})
    ->Unit(benchmark::kMillisecond);

// The console report, keeping the least processor time of each benchmark for the
// ratios: on a shared machine wall time counts the others' work too, and the quickest
// run is the one least disturbed by them.
class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            const std::string name = run.benchmark_name();
            const double time = run.GetAdjustedCPUTime();
            const auto it = quickest.find(name);
            quickest[name] = it == quickest.end() ? time : std::min(it->second, time);
        }
    }
    std::map<std::string, double> quickest;
};

void printRatio(const Reporter& reporter, const char* what, const std::string& over,
                const std::string& under) {
    const auto top = reporter.quickest.find("readFontSwitches/" + over);
    const auto bottom = reporter.quickest.find("readFontSwitches/" + under);
    if (top == reporter.quickest.end() || bottom == reporter.quickest.end() || bottom->second <= 0)
        return;
    std::printf("%-48s %6.2f\n", what, top->second / bottom->second);
}

} // namespace

int main(int argc, char* argv[]) {
    // Text documents want a GUI application; no screen is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nRatios of the least processor times (same switches: near 1; twice the switches: "
                "near 2)\n");
    printRatio(reporter, "4,000 fonts / 250 fonts, 50,000 switches", "fonts:4000/switches:50000",
               "fonts:250/switches:50000");
    printRatio(reporter, "1,000 fonts / 250 fonts, 50,000 switches", "fonts:1000/switches:50000",
               "fonts:250/switches:50000");
    printRatio(reporter, "100,000 switches / 50,000 switches, 250 fonts",
               "fonts:250/switches:100000", "fonts:250/switches:50000");
    return 0;
}
