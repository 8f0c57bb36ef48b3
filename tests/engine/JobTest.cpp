// The run entry point as a front end other than the command line sees it:
// text in, the result and a report as data out.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "document/InputError.h"
#include "engine/Job.h"
#include "formats/DocumentJson.h"
#include "support/EnginePlugin.h"
#include "support/Files.h"

namespace {

// Two squares sharing an edge whose corners differ by float noise across a
// one-decimal boundary: 249.04 and 249.05 print apart, so they move apart.
const char* const kNoisyPair = R"({"art": [
  {"segments": [{"p": [0, 0]}, {"p": [249.04, 0]}, {"p": [249.04, 10]}, {"p": [0, 10]}]},
  {"segments": [{"p": [249.05, 0]}, {"p": [500, 0]}, {"p": [500, 10]}, {"p": [249.05, 10]}]}]})";

engine::FilterOptions Options(bool weld) {
    engine::FilterOptions options;
    options.seed = 3;
    options.weld = weld;
    return options;
}

// A job on text named name, each format from the name and the content.
engine::JobResult RunText(std::string_view text, const std::string& name,
                          const engine::FilterOptions& options,
                          const engine::JobHooks& hooks = {}) {
    return engine::RunJob(text, name, std::nullopt, std::nullopt, {},
                          testing_support::EnginePlugin(), options, hooks);
}

TEST(Job, ReportsJointsAsDataAndTheWeldKeepsThem) {
    struct Case {
        bool weld;
        std::size_t moved, split;
    };
    for (const Case c : {Case{false, 0, 2}, Case{true, 2, 0}}) {
        const engine::JobResult result = RunText(kNoisyPair, "pair.json", Options(c.weld));
        const engine::JointReport& joints = result.report.joints;
        EXPECT_EQ(joints.joints, 2u) << "weld " << c.weld;
        EXPECT_EQ(joints.moved, c.moved) << "weld " << c.weld;
        EXPECT_EQ(joints.split, c.split) << "weld " << c.weld;
        EXPECT_EQ(result.report.seed, 3u);
        EXPECT_EQ(joints.Text().find("--weld") != std::string::npos, !c.weld) << joints.Text();
    }
}

// The same squares with the right one's copy of the shared edge drawn 0.1
// off and with a middle anchor of its own: a border drawn twice that
// drifted further than the tolerance.
const char* const kDriftedPair = R"({"art": [
  {"segments": [{"p": [0, 0]}, {"p": [10, 0]}, {"p": [10, 10]}, {"p": [0, 10]}]},
  {"segments": [{"p": [10.1, 0]}, {"p": [20, 0]}, {"p": [20, 10]}, {"p": [10.1, 10]},
                {"p": [10.1, 5]}]}]})";

TEST(Job, ABorderDrawnTwiceIsANearMissThatTheWeldJoins) {
    struct Case {
        bool weld;
        const char* says;  // in the report's lines
    };
    const Case cases[] = {
        // Both corners of the left square and all three anchors of the copy;
        // 10.1 is a little over 10.1 as a float, so --weld 0.1 falls short.
        {false, "(5 on borders drawn twice, which --weld 0.02 joins; --weld 0.11 joins them all)"},
        {true, "5 anchors of borders drawn twice joined (up to 0.2 apart); the run kept every one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weld);
        const engine::JobResult result = RunText(kDriftedPair, "drifted.json", Options(c.weld));
        const std::string lines = result.report.Lines("run");
        EXPECT_NE(lines.find(c.says), std::string::npos) << lines;
        EXPECT_EQ(result.report.joints.nearMisses, c.weld ? 0u : 5u) << lines;
    }
}

// The same squares sharing a zigzag border, the right one's copy shifted
// 0.4 into the left one: side by side, step for step.
const char* const kShiftedPair = R"({"art": [
  {"segments": [{"p": [0, 0]}, {"p": [10, 0]}, {"p": [11, 3]}, {"p": [10, 6]}, {"p": [11, 9]},
                {"p": [10, 12]}, {"p": [0, 12]}]},
  {"segments": [{"p": [9.6, 0]}, {"p": [20, 0]}, {"p": [20, 12]}, {"p": [9.6, 12]},
                {"p": [10.6, 9]}, {"p": [9.6, 6]}, {"p": [10.6, 3]}]}]})";

TEST(Job, ABorderDrawnTwiceSideBySideIsNamedAndTheWeldMovesItOntoTheOtherCopy) {
    struct Case {
        bool weld;
        const char* says;
    };
    const Case cases[] = {
        {false,
         "5 anchors of borders drawn twice side by side (up to 0.4 apart; --weld 0.02 joins them)"},
        {true,
         "5 anchors of borders drawn twice side by side moved onto the other copy (up to 0.4 "
         "apart); the run kept every one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weld);
        const engine::JobResult result = RunText(kShiftedPair, "shifted.json", Options(c.weld));
        const std::string lines = result.report.Lines("run");
        EXPECT_NE(lines.find(c.says), std::string::npos) << lines;
    }
}

// Two squares sharing a border that the lower one bulges 2 into the upper
// one: an overlap, which the weld makes one course only where the run's
// range could turn it into a gap.
const char* const kBulgingPair = R"({"art": [
  {"segments": [{"p": [0, 0]}, {"p": [10, 0]}, {"p": [10, 10]}, {"p": [0, 10]}]},
  {"segments": [{"p": [0, 0]}, {"p": [5, 2]}, {"p": [10, 0]}, {"p": [10, -10]},
                {"p": [0, -10]}]}]})";

TEST(Job, TheWeldJoinsOverlapsAsWideAsTheRunsRange) {
    for (const float range : {1.0f, 6.0f}) {
        SCOPED_TRACE(range);
        engine::FilterOptions options = Options(true);
        options.params.moveRange = range;
        const engine::JobResult result = RunText(kBulgingPair, "bulge.json", options);
        EXPECT_EQ(result.report.joints.slivers > 0, range > 2.0f) << result.report.Lines("run");
    }
}

TEST(Job, FormatsComeFromTheNameThenTheContentAndTheOutputMayDiffer) {
    const std::string json =
        testing_support::ReadFile(std::string(PELVARO_FIXTURES) + "/small-mosaic.json");
    struct Case {
        const char* name;
        std::optional<formats::DocumentFormat> out;
        formats::DocumentFormat expected;
        char first;
    };
    const Case cases[] = {
        {"mosaic.json", std::nullopt, formats::DocumentFormat::kJson, '{'},
        {"<stdin>", std::nullopt, formats::DocumentFormat::kJson, '{'},
        {"mosaic.json", formats::DocumentFormat::kSvg, formats::DocumentFormat::kSvg, '<'},
    };
    for (const Case& c : cases) {
        const engine::JobResult result = engine::RunJob(
            json, c.name, std::nullopt, c.out, {}, testing_support::EnginePlugin(), Options(false));
        EXPECT_EQ(result.outFormat, c.expected) << c.name;
        ASSERT_FALSE(result.output.empty()) << c.name;
        EXPECT_EQ(result.output.front(), c.first) << c.name;
    }
}

TEST(Job, TheSameSeedGivesTheSameBytesAndAnotherSeedOthers) {
    const auto run = [](uint32_t seed) {
        engine::FilterOptions options = Options(false);
        options.seed = seed;
        return RunText(kNoisyPair, "pair.json", options).output;
    };
    EXPECT_EQ(run(5), run(5));
    EXPECT_NE(run(5), run(6));
}

TEST(Job, ProgressNamesEachPhaseInOrderAndCountsTheArtFiltered) {
    std::vector<std::string> phases;
    std::size_t lastTotal = 0;
    engine::JobHooks hooks;
    hooks.progress = [&](std::string_view phase, std::size_t, std::size_t total) {
        if (phases.empty() || phases.back() != phase) phases.emplace_back(phase);
        if (total != 0) lastTotal = total;
    };
    RunText(kNoisyPair, "pair.json", Options(false), hooks);
    EXPECT_EQ(phases, (std::vector<std::string>{"reading", "joints", "filtering", "writing"}));
    EXPECT_EQ(lastTotal, 2u);
}

TEST(Job, BadInputIsAnInputErrorNamingTheFile) {
    try {
        RunText("{\"art\": [", "broken.json", Options(false));
        FAIL() << "no error";
    } catch (const document::InputError& error) {
        EXPECT_NE(std::string(error.what()).find("broken.json"), std::string::npos) << error.what();
    }
}

}  // namespace
