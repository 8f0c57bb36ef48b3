// The public maps (US states, French departments) run as users run them,
// rendered filled black before and after by scripts/crack_meter.py: a plain
// run cracks and says so; with --weld 0.02 no crack opens, with or without
// --subdivide. --subdivide leaves no segment longer than asked, and the run
// moves every anchor it added.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "document/Cubic.h"
#include "document/Topology.h"
#include "formats/Documents.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

const std::string kMaps = PELVARO_MAPS_DIR;
const char* const kMapNames[] = {"usa.svg", "france.departments.svg"};

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Why the maps cannot be measured here, or empty when they can.
std::string MissingForMaps() {
    for (const char* name : kMapNames) {
        if (!fs::exists(kMaps + "/" + name))
            return kMaps + "/" + name + " is missing (the maps sit in shared/maps beside the clone)";
    }
    if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0)
        return "rsvg-convert is missing: scripts/bootstrap.sh native installs it";
    if (std::system("/usr/bin/python3 -c 'import numpy, PIL' >/dev/null 2>&1") != 0)
        return "python3-numpy or python3-pil is missing: scripts/bootstrap.sh native installs them";
    return {};
}

struct Outcome {
    int status;
    std::string err;
};

Outcome RunPelvaro(const std::string& in, const std::string& out, std::vector<std::string> options) {
    std::vector<std::string> args = {in, "-o", out, "--seed", "1"};
#if !defined(PELVARO_IN_PROCESS)
    args.insert(args.end(), {"--plugin", PELVARO_MODULE_PATH});
#endif
    args.insert(args.end(), options.begin(), options.end());
    std::ostringstream ignored, err;
    const int status = cli::RunCommand(args, ignored, err);
    return {status, err.str()};
}

// The crack places the meter counts between before and after.
int CrackPlaces(const std::string& before, const std::string& after, const std::string& range) {
    const std::string command = "/usr/bin/python3 '" + std::string(PELVARO_CRACK_METER) + "' '" +
                                before + "' '" + after + "' --range " + range;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    char line[512] = {0};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    const int status = pclose(pipe);
    int places = -1;
    if (!read || status != 0 || std::sscanf(line, "crack places: %d", &places) != 1) return -1;
    return places;
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(MapCracks, WithAWeldNoCrackOpensAndThePlainRunSaysItCracked) {
    const std::string missing = MissingForMaps();
    if (!missing.empty()) GTEST_SKIP() << missing;
    testing_support::TempDir folder;
    struct Case {
        const char* map;
        std::vector<std::string> options;
        const char* range;
        bool cracks;  // a plain run cracks (else the meter is blind) and says so
    };
    // The copies of a border on these maps drift up to 0.17 apart, with
    // folds, slivers and spikes where they disagree: a weld of 0.02 joins
    // them all, whatever the range, and subdivision cuts what it joined alike.
    const Case cases[] = {
        {"usa.svg", {}, "2", true},
        {"france.departments.svg", {}, "6", true},
        {"usa.svg", {"--weld", "0.02"}, "2", false},
        {"usa.svg", {"--weld", "0.02"}, "6", false},
        {"usa.svg", {"--weld", "0.02", "--subdivide", "2"}, "2", false},
        {"usa.svg", {"--weld", "0.02", "--subdivide", "2"}, "6", false},
        {"france.departments.svg", {"--weld", "0.02"}, "2", false},
        {"france.departments.svg", {"--weld", "0.02"}, "6", false},
        {"france.departments.svg", {"--weld", "0.02", "--subdivide", "2"}, "2", false},
        {"france.departments.svg", {"--weld", "0.02", "--subdivide", "2"}, "6", false},
        // Larger tolerances reach further: narrow spikes both regions draw
        // stay as they are.
        {"france.departments.svg", {"--weld", "0.05"}, "2", false},
        {"france.departments.svg", {"--weld", "0.2", "--subdivide", "2"}, "2", false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> options = c.options;
        options.insert(options.end(), {"--range", c.range});
        std::string label = c.map;
        for (const std::string& option : options) label += " " + option;
        SCOPED_TRACE(label);
        const std::string map = kMaps + "/" + c.map;
        const std::string out = folder / "out.svg";
        const Outcome run = RunPelvaro(map, out, options);
        ASSERT_EQ(run.status, 0) << run.err;
        const int places = CrackPlaces(map, out, c.range);
        ASSERT_GE(places, 0) << "the crack meter failed";
        if (c.cracks) {
            EXPECT_GT(places, 0) << "the meter finds the cracks of a plain run";
            EXPECT_TRUE(Has(run.err, "opened at")) << run.err;
        } else {
            EXPECT_EQ(places, 0) << run.err;
            EXPECT_TRUE(Has(run.err, "the run kept every one")) << run.err;
        }
    }
}

TEST(MapCracks, SubdivideCutsEverySegmentAndTheRunMovesEveryNewAnchor) {
    const std::string missing = MissingForMaps();
    if (!missing.empty()) GTEST_SKIP() << missing;
    testing_support::TempDir folder;
    for (const char* name : kMapNames) {
        SCOPED_TRACE(name);
        const std::string map = kMaps + "/" + name;
        // With range 0 the output is the document as the pass left it.
        const std::string still = folder / "still.json", moved = folder / "moved.json";
        ASSERT_EQ(RunPelvaro(map, still, {"--weld", "0.02", "--subdivide", "2", "--range", "0"})
                      .status,
                  0);
        ASSERT_EQ(RunPelvaro(map, moved, {"--weld", "0.02", "--subdivide", "2", "--range", "2"})
                      .status,
                  0);
        const auto read = [](const std::string& path) {
            return formats::LoadedDocument::Read(ReadText(path), path,
                                                 formats::DocumentFormat::kJson, {});
        };
        formats::LoadedDocument prepared = read(still), after = read(moved);
        formats::LoadedDocument original =
            formats::LoadedDocument::Read(ReadText(map), map, formats::DocumentFormat::kSvg, {});
        std::size_t originalAnchors = 0, anchors = 0, unmoved = 0;
        for (const document::Art& art : original.document().art)
            originalAnchors += art.segments.size();
        ASSERT_EQ(prepared.document().art.size(), after.document().art.size());
        for (std::size_t a = 0; a < prepared.document().art.size(); ++a) {
            const document::Art& art = prepared.document().art[a];
            const document::Art& is = after.document().art[a];
            ASSERT_EQ(art.segments.size(), is.segments.size());
            for (std::size_t k = 0; k < document::SegmentCount(art); ++k) {
                EXPECT_LE(document::LengthOf(document::SegmentOf(art, k)), 2.0 + 1e-4)
                    << "path " << a << ", segment " << k;
            }
            for (std::size_t s = 0; s < art.segments.size(); ++s) {
                ++anchors;
                if (art.segments[s].p.h == is.segments[s].p.h &&
                    art.segments[s].p.v == is.segments[s].p.v) {
                    ++unmoved;
                }
            }
        }
        EXPECT_GT(anchors, originalAnchors * 3 / 2);
        EXPECT_EQ(unmoved, 0u);
    }
}

}  // namespace
