// The topology pass against the rest of the run, on a map of bricks whose
// borders meet in T-junctions and are drawn twice (bench/BrickMap.h), read
// from JSON and from SVG (the same anchors, written as an editor saves a
// map): CPU time of reading the document, the pass with --weld (finding
// where paths meet, inserting and welding), the filter through the headless
// host, the check after the run and writing the document back in its
// format, each the median of --repeat runs. The figure that matters is the
// pass and the check against the rest.
//
// With --map, a map from a file (SVG or JSON) takes the bricks' place, in
// its own format alone.
//
//   pelvaro_topology_bench [--anchors N] [--repeat N] [--subdivide LEN] [--map FILE]
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BrickMap.h"
#include "bench/GridMosaicSvg.h"
#include "document/Topology.h"
#include "engine/FilterRun.h"
#include "engine/JobOptions.h"
#include "formats/DocumentJson.h"
#include "formats/Documents.h"

namespace {

// CPU time of the whole process in seconds, so time spent in any thread counts and waiting does
// not.
double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Takes a copy and sorts it. For example, {3,1,2} gives 2, and {4,1,3,2} gives (2+3)/2 = 2.5.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t anchors = 100000;
    int repeat = 5;
    double subdivide = 0.0;
    const char* mapFile = nullptr;
    // Flags come in pairs. A trailing flag without a value is ignored, and an unknown flag prints
    // usage and exits with 2.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--anchors") == 0) {
            anchors = std::strtoull(argv[i + 1], nullptr, 10);
        } else if (std::strcmp(argv[i], "--repeat") == 0) {
            // At least one round, so every stage has a median.
            repeat = std::max(1, std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--subdivide") == 0) {
            subdivide = std::strtod(argv[i + 1], nullptr);
        } else if (std::strcmp(argv[i], "--map") == 0) {
            mapFile = argv[i + 1];
        } else {
            std::fprintf(stderr,
                         "usage: pelvaro_topology_bench [--anchors N] [--repeat N] "
                         "[--subdivide LEN] [--map FILE]\n");
            return 2;
        }
    }
    std::string mapText;
    formats::DocumentFormat mapFormat = formats::DocumentFormat::kJson;
    if (mapFile != nullptr) {
        std::ifstream in(mapFile, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        // An unopenable file leaves the stream failed, so this catches a missing or unreadable
        // map.
        if (!in) {
            std::fprintf(stderr, "pelvaro_topology_bench: cannot read %s\n", mapFile);
            return 2;
        }
        mapText = content.str();
        // The file name decides the format, and the content's sniffed format is the fallback.
        mapFormat = formats::FormatOf(mapFile, std::nullopt, formats::SniffFormat(mapText));
    }
    const document::Document map =
        mapFile == nullptr
            ? bench::BrickMap(anchors)
            : formats::LoadedDocument::Read(mapText, mapFile, mapFormat, {}).document();
    if (mapFile != nullptr) {
        // With a file, anchors is recounted from its segments, so the header reports the map's
        // real size.
        anchors = 0;
        for (const document::Art& art : map.art) anchors += art.segments.size();
    }
    const engine::LoadedPlugin plugin(engine::PluginOptions{});
    document::TopologyOptions options;
    // Joining is on for the timed rows. The printed header calls this --weld, at the default
    // tolerance.
    options.join = true;
    options.subdivide = subdivide;

    // Stage indices. kStages is the count, 5, and sizes the per-stage arrays.
    enum { kRead, kPass, kFilter, kCheck, kWrite, kStages };
    struct Row {
        const char* name;
        formats::DocumentFormat format;
        std::string text;
        double median[kStages];
        document::Topology last;
    };
    std::vector<Row> rows;
    if (mapFile != nullptr) {
        rows.push_back({mapFormat == formats::DocumentFormat::kSvg ? "SVG" : "JSON", mapFormat,
                        mapText, {}, {}});
    } else {
        // The same bricks as JSON and as SVG, so the two rows differ only in format.
        rows.push_back({"JSON", formats::DocumentFormat::kJson, formats::WriteDocumentJson(map), {}, {}});
        rows.push_back({"SVG", formats::DocumentFormat::kSvg, bench::GridMosaicSvg(map), {}, {}});
    }
    for (Row& row : rows) {
        std::vector<double> seconds[kStages];
        for (int round = 0; round < repeat; ++round) {
            double t = CpuSeconds();
            // Each lap records the time since the previous one, so the five stages are consecutive
            // slices of one round.
            const auto lap = [&](int stage) {
                const double now = CpuSeconds();
                seconds[stage].push_back(now - t);
                t = now;
            };
            formats::LoadedDocument loaded =
                formats::LoadedDocument::Read(row.text, mapFile ? mapFile : "bricks", row.format, {});
            lap(kRead);
            document::Topology topology = document::PrepareTopology(loaded.document(), options);
            lap(kPass);
            engine::RunFilter(loaded.document(), plugin.entry(), kDefaultJitterParams, 1, {},
                              plugin.resources());
            // FollowLeaders is applied to the filtered document inside the filter slice, before
            // the check reads it.
            document::FollowLeaders(loaded.document(), topology.followers);
            lap(kFilter);
            const document::TopologyCheck check =
                document::CheckTopology(loaded.document(), topology, options.tolerance);
            lap(kCheck);
            const std::string out = loaded.Write(row.format);
            lap(kWrite);
            // Any joint split, contact opened or shared border opened, or an empty output, aborts
            // with 1. The test comes after the write lap, so it is not timed.
            if (check.jointsSplit + check.contactsOpened + check.sharedOpened != 0 || out.empty()) {
                std::fprintf(stderr, "%s: the run opened what the pass joined\n", row.name);
                return 1;
            }
            // Only the last round's topology is kept, and it supplies the counts printed below.
            row.last = std::move(topology);
        }
        for (int s = 0; s < kStages; ++s) row.median[s] = Median(seconds[s]);
    }
    // What joining adds: the pass on the map in memory, with and without it.
    document::TopologyOptions findOnly = options;
    findOnly.join = false;
    std::vector<double> finding, joining;
    for (int round = 0; round < repeat; ++round) {
        // Each round times find-only, then join, on a fresh copy. Copying happens before the clock
        // starts.
        for (const auto& [seconds, pass] :
             {std::pair(&finding, &findOnly), std::pair(&joining, &options)}) {
            document::Document copy = map;
            const double t = CpuSeconds();
            document::PrepareTopology(copy, *pass);
            seconds->push_back(CpuSeconds() - t);
        }
    }
    std::printf("topology pass on %s of %zu anchors (--weld 0.02%s), CPU, median of %d\n",
                mapFile != nullptr ? mapFile : "a brick map", anchors, subdivide > 0 ? (" --subdivide " + std::to_string(subdivide)).c_str() : "",
                repeat);
    for (const Row& row : rows) {
        const document::Topology& last = row.last;
        std::size_t joined = 0;
        // A contact counts as a T-junction only when the pass joined it.
        for (const document::SegmentContact& contact : last.contacts)
            joined += contact.joined ? 1 : 0;
        std::printf(
            "  found%s: %zu joints, %zu T-junctions (%zu anchors inserted), %zu shared "
            "border segments, %zu anchors added by subdivision\n",
            row.format == formats::DocumentFormat::kJson ? "" : " (SVG)", last.joints.size(),
            joined, last.inserted, last.shared.size(), last.subdivided);
    }
    std::printf("  %-5s %8s %8s %8s %8s %8s   %s\n", "", "read", "pass", "filter", "check", "write",
                "pass and check against the rest");
    for (const Row& row : rows) {
        const double* m = row.median;
        // Pass plus check against read, filter and write. For example, pass 12 ms, check 3 ms and
        // rest 60 ms print "15.0 ms, 25% of 60.0 ms".
        const double pass = m[kPass] + m[kCheck];
        const double rest = m[kRead] + m[kFilter] + m[kWrite];
        std::printf(
            "  %-5s %5.1f ms %5.1f ms %5.1f ms %5.1f ms %5.1f ms   %.1f ms, %.0f%% of %.1f ms\n",
            row.name, m[kRead] * 1e3, m[kPass] * 1e3, m[kFilter] * 1e3, m[kCheck] * 1e3,
            m[kWrite] * 1e3, pass * 1e3, 100.0 * pass / rest, rest * 1e3);
    }
    // The difference of the two medians is what joining costs over finding alone, on the map in
    // memory with no read or write.
    std::printf(
        "  the pass on the map in memory: %.1f ms; without joining (finding alone) %.1f ms: "
        "the joining rounds add %.1f ms\n",
        Median(joining) * 1e3, Median(finding) * 1e3, (Median(joining) - Median(finding)) * 1e3);
    return 0;
}
