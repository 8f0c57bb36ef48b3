// The topology pass against the rest of the run, on a map of bricks whose
// borders meet in T-junctions and are drawn twice (bench/BrickMap.h): CPU
// time of reading the JSON document, the pass with --weld (finding where
// paths meet, inserting and welding), the filter through the headless host,
// the check after the run and writing, each the median of --repeat runs.
// The figure that matters is the pass and the check against the rest.
//
//   pelvaro_topology_bench [--anchors N] [--repeat N] [--subdivide LEN]
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BrickMap.h"
#include "document/Topology.h"
#include "engine/FilterRun.h"
#include "engine/JobOptions.h"
#include "formats/DocumentJson.h"
#include "formats/Documents.h"

namespace {

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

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
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--anchors") == 0) {
            anchors = std::strtoull(argv[i + 1], nullptr, 10);
        } else if (std::strcmp(argv[i], "--repeat") == 0) {
            repeat = std::max(1, std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--subdivide") == 0) {
            subdivide = std::strtod(argv[i + 1], nullptr);
        } else {
            std::fprintf(stderr,
                         "usage: pelvaro_topology_bench [--anchors N] [--repeat N] "
                         "[--subdivide LEN]\n");
            return 2;
        }
    }
    const std::string text = formats::WriteDocumentJson(bench::BrickMap(anchors));
    const engine::LoadedPlugin plugin(engine::PluginOptions{});
    document::TopologyOptions options;
    options.join = true;
    options.subdivide = subdivide;

    enum { kRead, kPass, kFilter, kCheck, kWrite, kStages };
    const char* const names[kStages] = {"read", "pass", "filter", "check", "write"};
    std::vector<double> seconds[kStages];
    document::Topology last;
    for (int round = 0; round < repeat; ++round) {
        double t = CpuSeconds();
        const auto lap = [&](int stage) {
            const double now = CpuSeconds();
            seconds[stage].push_back(now - t);
            t = now;
        };
        formats::LoadedDocument loaded = formats::LoadedDocument::Read(
            text, "bricks.json", formats::DocumentFormat::kJson, {});
        lap(kRead);
        document::Topology topology = document::PrepareTopology(loaded.document(), options);
        lap(kPass);
        engine::RunFilter(loaded.document(), plugin.entry(), kDefaultJitterParams, 1, {},
                          plugin.resources());
        lap(kFilter);
        const document::TopologyCheck check =
            document::CheckTopology(loaded.document(), topology, options.tolerance);
        lap(kCheck);
        const std::string out = loaded.Write(formats::DocumentFormat::kJson);
        lap(kWrite);
        if (check.jointsSplit + check.contactsOpened + check.sharedOpened != 0 || out.empty()) {
            std::fprintf(stderr, "the run opened what the pass joined\n");
            return 1;
        }
        last = std::move(topology);
    }
    std::size_t joined = 0;
    for (const document::SegmentContact& contact : last.contacts) joined += contact.joined ? 1 : 0;
    std::printf("topology pass on a brick map of %zu anchors (--weld 0.02%s), CPU, median of %d\n",
                anchors, subdivide > 0 ? (" --subdivide " + std::to_string(subdivide)).c_str() : "",
                repeat);
    std::printf("  found: %zu joints, %zu T-junctions (%zu anchors inserted), %zu shared border "
                "segments, %zu anchors added by subdivision\n",
                last.joints.size(), joined, last.inserted, last.shared.size(), last.subdivided);
    double median[kStages];
    for (int s = 0; s < kStages; ++s) {
        median[s] = Median(seconds[s]);
        std::printf("  %-7s %8.1f ms\n", names[s], median[s] * 1e3);
    }
    const double pass = median[kPass] + median[kCheck];
    const double rest = median[kRead] + median[kFilter] + median[kWrite];
    std::printf("  pass and check: %.1f ms, %.0f%% of the rest of the run (%.1f ms)\n", pass * 1e3,
                100.0 * pass / rest, rest * 1e3);
    return 0;
}
