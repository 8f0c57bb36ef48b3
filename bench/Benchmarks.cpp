// Figures for the filter's hot paths, from one run, with the ratios that
// matter printed after Google Benchmark's own table: the position-text
// formatter against snprintf, "AI Go" through the headless host against the
// same work in a plain loop, and documents read and written.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "bench/GridMosaic.h"
#include "bench/GridMosaicSvg.h"
#include "bench/PlainLoop.h"
#include "formats/DocumentJson.h"
#include "engine/FilterRun.h"
#include "engine/Job.h"
#include "engine/JobOptions.h"
#if defined(PELVARO_SVG_DOCUMENTS)
#include "formats/svg/SvgDocument.h"
#endif
#include "headless/Host.h"
#include "jitter/PositionText.h"

namespace {

// Anchor counts for the sized benchmarks. PrintRatios rebuilds run names from this same array,
// such as "AiGo/host/1000", so changing a size here changes which rows it finds.
constexpr int64_t kSizes[] = {1000, 10000, 100000, 1000000};

// Positions of a mosaic's anchors, as the formatter sees them.
std::vector<RealPoint> Positions(std::size_t count) {
    // Takes only each segment's anchor point, not its handles. Positions(4096) asks GridMosaic for
    // 1024 tiles of four corners each, so it returns 4096 points.
    std::vector<RealPoint> points;
    for (const document::Art& art : bench::GridMosaic(count).art)
        for (const PathSegment& segment : art.segments) points.push_back(segment.p);
    return points;
}

template <bench::PositionFormatter Format>
void PositionText(benchmark::State& state) {
    const std::vector<RealPoint> points = Positions(4096);
    // One buffer of kPositionTextSize is shared by both formatters, so the snprintf one runs under
    // the same size limit as the own one.
    char text[kPositionTextSize];
    for (auto _ : state) {
        for (const RealPoint& point : points) {
            benchmark::DoNotOptimize(Format(point.h, point.v, text, sizeof text));
            // ClobberMemory makes the compiler treat every store into text as needed. Without it,
            // a formatter whose output is never read could be optimised down to its returned
            // length.
            benchmark::ClobberMemory();
        }
    }
    // Counts one item per formatted position, so the reported rate is positions per second and not
    // passes over the 4096 points.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
// PrintRatios looks these two names up. Renaming either one silently drops the formatter ratio.
BENCHMARK(PositionText<FormatPositionText>)->Name("PositionText/own");
BENCHMARK(PositionText<bench::SnprintfPositionText>)->Name("PositionText/snprintf");

// Anchors per second; the ratios below turn it into time per anchor.
void PerAnchor(benchmark::State& state, int64_t anchors) {
    state.SetItemsProcessed(state.iterations() * anchors);
}

// The function-local static loads the module once, on the first call, and AiGo, Job and the plain
// loops' neighbours all reuse it. Loading time therefore never falls inside a timed loop.
const engine::LoadedPlugin& Plugin() {
    // The module beside this program.
    static const engine::LoadedPlugin plugin(engine::PluginOptions{});
    return plugin;
}

// "AI Go" alone: start-up and parameters happen with the clock paused.
void AiGo(benchmark::State& state) {
    const document::Document mosaic = bench::GridMosaic(static_cast<std::size_t>(state.range(0)));
    const PluginMainProc entry = Plugin().entry();
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh copy for each iteration, because the filter moves anchors in place. Copying is
        // done with the clock paused.
        document::Document document = mosaic;
        {
            headless::Host host(document, 1);
            host.LoadPlugin(Plugin().resources());
            host.Startup(entry);
            // Passes one kDefaultJitterParams as raw bytes. PlainLoop jitters with the same
            // parameters, so the two rows do the same work.
            host.SetParameterBytes(std::as_bytes(std::span(&kDefaultJitterParams, 1)));
            state.ResumeTiming();
            // A failed run is marked as an error. RatioReporter then skips it, and any ratio that
            // needs it is not printed.
            if (host.FilterGo(entry) != kNoErr) state.SkipWithError("AI Go failed");
            state.PauseTiming();
            host.Shutdown(entry);
        }
        // Timing resumes only after the scope closes, so the host's destruction is excluded along
        // with Shutdown.
        state.ResumeTiming();
    }
    PerAnchor(state, state.range(0));
}
BENCHMARK(AiGo)
    ->Name("AiGo/host")
    ->ArgsProduct({{kSizes[0], kSizes[1], kSizes[2], kSizes[3]}})
    ->Unit(benchmark::kMillisecond);

// The whole job as a front end that holds the text calls it (the browser
// page does): JSON text in, JSON text out, through engine::RunJob.
void Job(benchmark::State& state) {
    // The JSON text is built once. Each iteration then parses it, runs the filter and writes JSON
    // back, so all three parts are timed together.
    const std::string text =
        formats::WriteDocumentJson(bench::GridMosaic(static_cast<std::size_t>(state.range(0))));
    engine::FilterOptions options;
    // A fixed seed makes every iteration draw the same offsets.
    options.seed = 1;
    for (auto _ : state) {
        const engine::JobResult result = engine::RunJob(text, "mosaic.json", std::nullopt,
                                                        std::nullopt, {}, Plugin(), options);
        benchmark::DoNotOptimize(result.output.data());
    }
    PerAnchor(state, state.range(0));
}
// Only the first three sizes are run, so no ratio or per-anchor figure exists for RunJob at 10^6.
BENCHMARK(Job)
    ->Name("RunJob/json")
    ->ArgsProduct({{kSizes[0], kSizes[1], kSizes[2]}})
    ->Unit(benchmark::kMillisecond);

template <bench::PositionFormatter Format>
void PlainLoop(benchmark::State& state) {
    const document::Document mosaic = bench::GridMosaic(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        document::Document document = mosaic;
        state.ResumeTiming();
        // Seed 1 and default parameters match AiGo/host. The host/plain ratio therefore compares
        // the same jitter with and without the plugin interface.
        bench::PlainJitter(document, kDefaultJitterParams, 1, Format);
        benchmark::DoNotOptimize(document.art.data());
    }
    PerAnchor(state, state.range(0));
}
// "AiGo/plain-own" is the denominator of the host ratios. Both plain rows also appear in the
// per-anchor table.
BENCHMARK(PlainLoop<FormatPositionText>)
    ->Name("AiGo/plain-own")
    ->ArgsProduct({{kSizes[0], kSizes[1], kSizes[2], kSizes[3]}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PlainLoop<bench::SnprintfPositionText>)
    ->Name("AiGo/plain-snprintf")
    ->ArgsProduct({{kSizes[0], kSizes[1], kSizes[2], kSizes[3]}})
    ->Unit(benchmark::kMillisecond);

// Documents in and out: each format a row of the same shape, on the same
// mosaic (the SVG one as an editor saves it).
struct Json {
    static std::string Text(const document::Document& mosaic) {
        return formats::WriteDocumentJson(mosaic);
    }
    static formats::DocumentFile Read(const std::string& text) {
        return formats::ReadDocumentJson(text, "mosaic.json");
    }
    static std::string Write(const formats::DocumentFile& file) { return formats::WriteDocumentJson(file); }
};

#if defined(PELVARO_SVG_DOCUMENTS)
struct Svg {
    static std::string Text(const document::Document& mosaic) {
        return bench::GridMosaicSvg(mosaic);
    }
    static formats::SvgDocumentFile Read(const std::string& text) {
        return formats::ReadDocumentSvg(text, "mosaic.svg");
    }
    static std::string Write(const formats::SvgDocumentFile& file) {
        return formats::WriteDocumentSvg(file);
    }
};
#endif

template <class Format>
std::string MosaicText(int64_t anchors) {
    return Format::Text(bench::GridMosaic(static_cast<std::size_t>(anchors)));
}

template <class Format>
void ReadDocument(benchmark::State& state) {
    // The input text is generated once, outside the timed loop. Only parsing is measured.
    const std::string text = MosaicText<Format>(state.range(0));
    for (auto _ : state) {
        const auto file = Format::Read(text);
        benchmark::DoNotOptimize(file.document.art.data());
    }
    // Bytes processed are the input text length per iteration. This gives a throughput in bytes
    // next to the per-anchor rate.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    PerAnchor(state, state.range(0));
}

// Every anchor moved, as after a run, so that every path gets new data.
template <class Format>
void WriteDocument(benchmark::State& state) {
    // The file is read once, untimed. The loop below then writes the same file every iteration.
    auto file = Format::Read(MosaicText<Format>(state.range(0)));
    for (document::Art& art : file.document.art) {
        for (PathSegment& segment : art.segments) {
            for (RealPoint* point : {&segment.in, &segment.p, &segment.out}) {
                // Shifting every point by +0.5, −0.25 gives each path new coordinates, so the
                // writer formats changed numbers rather than the ones it just read.
                point->h += 0.5f;
                point->v -= 0.25f;
            }
        }
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = Format::Write(file);
        // Every iteration writes the same file, so the last length stands for all iterations when
        // computing bytes processed.
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
    PerAnchor(state, state.range(0));
}

// Only 10^5 and 10^6 anchors are run. PrintRatios asks for SVG/JSON at just these two sizes.
BENCHMARK(ReadDocument<Json>)
    ->Name("Document/read-json")
    ->Arg(kSizes[2])
    ->Arg(kSizes[3])
    ->Unit(benchmark::kMillisecond);
BENCHMARK(WriteDocument<Json>)
    ->Name("Document/write-json")
    ->Arg(kSizes[2])
    ->Arg(kSizes[3])
    ->Unit(benchmark::kMillisecond);
#if defined(PELVARO_SVG_DOCUMENTS)
BENCHMARK(ReadDocument<Svg>)
    ->Name("Document/read-svg")
    ->Arg(kSizes[2])
    ->Arg(kSizes[3])
    ->Unit(benchmark::kMillisecond);
BENCHMARK(WriteDocument<Svg>)
    ->Name("Document/write-svg")
    ->Arg(kSizes[2])
    ->Arg(kSizes[3])
    ->Unit(benchmark::kMillisecond);
#endif

// Keeps each run's CPU time by name, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Coloured output only when stdout is a terminal, so piped or redirected output stays plain.
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions the median stands for the benchmark; without, its one run.
        for (const Run& run : runs) {
            // Errored or empty runs are never stored, so a ratio that depends on them is left out
            // rather than shown as zero or infinite.
            if (run.error_occurred || run.iterations <= 0) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median) continue;
            // For the median aggregate, run_name.str() gives the plain name without the aggregate
            // suffix, so the key matches what PrintRatios builds. A later run under the same key
            // overwrites an earlier one. GetAdjustedCPUTime is per iteration in the run's time
            // unit; for example, 2.5 in kMillisecond becomes 0.0025 s.
            cpu_[median ? run.run_name.str() : run.benchmark_name()] =
                run.GetAdjustedCPUTime() * Seconds(run.time_unit);
        }
        // The console table is still printed unchanged. This reporter only records values on the
        // way through.
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const {
        std::printf("\nratios (CPU time)\n");
        Ratio("position text: snprintf / own formatter", "PositionText/snprintf",
              "PositionText/own");
        // One host/plain-own ratio per size. Both rows run at all four sizes.
        for (const int64_t n : kSizes) {
            const std::string size = "/" + std::to_string(n);
            Ratio(("AI Go through the host / plain loop, own formatter, " + std::to_string(n) +
                   " anchors")
                      .c_str(),
                  "AiGo/host" + size, "AiGo/plain-own" + size);
        }
        for (const int64_t n : {kSizes[2], kSizes[3]}) {
            const std::string size = "/" + std::to_string(n);
            Ratio(("reading SVG / JSON, " + std::to_string(n) + " anchors").c_str(),
                  "Document/read-svg" + size, "Document/read-json" + size);
            Ratio(("writing SVG / JSON, " + std::to_string(n) + " anchors").c_str(),
                  "Document/write-svg" + size, "Document/write-json" + size);
        }
        // Turns seconds per iteration into nanoseconds per anchor, and returns 0 for a missing
        // run. For example, "AiGo/host/1000000" at 0.8 s gives 0.8 / 10^6 × 1e9 = 800 ns/anchor.
        const auto perAnchor = [this](const std::string& name, int64_t n) {
            const auto it = cpu_.find(name + "/" + std::to_string(n));
            return it == cpu_.end() ? 0.0 : it->second / static_cast<double>(n) * 1e9;
        };
        for (const char* name : {"AiGo/host", "AiGo/plain-own", "AiGo/plain-snprintf"}) {
            if (perAnchor(name, kSizes[0]) <= 0) continue;  // not run (--benchmark_filter)
            std::printf("  %-22s ns/anchor at 10^3..10^6:", name);
            for (const int64_t n : kSizes) std::printf(" %7.1f", perAnchor(name, n));
            // A value near 1 means time per anchor holds steady from 10^4 to 10^6 anchors. Above 1
            // means larger documents cost more per anchor.
            if (perAnchor(name, kSizes[1]) > 0) {
                std::printf("   10^6 / 10^4: %.2f",
                            perAnchor(name, kSizes[3]) / perAnchor(name, kSizes[1]));
            }
            std::printf("\n");
        }
    }

private:
    static double Seconds(benchmark::TimeUnit unit) {
        switch (unit) {
            case benchmark::kNanosecond:
                return 1e-9;
            case benchmark::kMicrosecond:
                return 1e-6;
            case benchmark::kMillisecond:
                return 1e-3;
            case benchmark::kSecond:
                return 1.0;
        }
        // Reached only for a unit outside the four cases; it treats the time as seconds.
        return 1.0;
    }

    void Ratio(const char* label, const std::string& over, const std::string& under) const {
        const auto a = cpu_.find(over);
        const auto b = cpu_.find(under);
        // Prints nothing when either run is missing or the denominator is not positive, so
        // division by zero never happens.
        if (a == cpu_.end() || b == cpu_.end() || b->second <= 0) return;
        std::printf("  %-72s %6.2f\n", label, a->second / b->second);
    }

    // CPU seconds per iteration, keyed by full run name with size, such as "AiGo/host/1000".
    std::map<std::string, double> cpu_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    // The reporter object must outlive the runs: PrintRatios reads what ReportRuns stored during
    // them.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
