// `pelvaro run` on a small SVG map with a T-junction: two squares meet in the
// middle of the long edge of the region above them. With --weld the edge gets
// an anchor there and everything stays joined; without, the report says what
// opened. Two regions half a unit apart keep the gap between them. A path that gained anchors loses
// its editor's node list, which no longer matches; --subdivide leaves no segment longer than asked.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "document/Cubic.h"
#include "formats/svg/SvgDocument.h"

namespace {

const std::string kMap = std::string(PELVARO_FIXTURES) + "/svg/t-junction.svg";
const std::string kGapMap = std::string(PELVARO_FIXTURES) + "/svg/thin-gap.svg";

struct Outcome {
    int status;
    std::string out, err;
};

Outcome RunMap(std::vector<std::string> extra, const std::string& map = kMap) {
    std::vector<std::string> args = {map,      "-o", "-",       "--format", "svg",
                                     "--seed", "5",  "--range", "4"};
#if !defined(PELVARO_IN_PROCESS)
    args.insert(args.end(), {"--plugin", PELVARO_MODULE_PATH});
#endif
    args.insert(args.end(), extra.begin(), extra.end());
    std::ostringstream out, err;
    const int status = cli::RunCommand(args, out, err);
    return {status, out.str(), err.str()};
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(SvgTopology, TJunctionJoinedWithWeldAndReportedWithout) {
    const Outcome welded = RunMap({"--weld", "0.02"});
    ASSERT_EQ(welded.status, 0) << welded.err;
    EXPECT_TRUE(Has(welded.err, "2 T-junctions, 3 shared border segments; ")) << welded.err;
    EXPECT_TRUE(Has(welded.err, "2 T-junctions joined; the run kept every one")) << welded.err;
    const formats::SvgDocumentFile after = formats::ReadDocumentSvg(welded.out, "after");
    ASSERT_EQ(after.document.art.size(), 3u);
    EXPECT_EQ(after.document.art[0].segments.size(), 5u);
    // The inserted anchor is where both squares' corners went.
    const RealPoint added = after.document.art[0].segments[3].p;
    for (const std::size_t a : {1u, 2u}) {
        bool there = false;
        for (const PathSegment& s : after.document.art[a].segments)
            there = there || (s.p.h == added.h && s.p.v == added.v);
        EXPECT_TRUE(there) << a;
    }
    // The node list goes where the nodes changed, and only there.
    const std::size_t top = welded.out.find("id=\"top\"");
    const std::size_t left = welded.out.find("id=\"left\"");
    ASSERT_NE(top, std::string::npos);
    EXPECT_FALSE(Has(welded.out.substr(top, left - top), "nodetypes")) << welded.out;
    EXPECT_TRUE(Has(welded.out.substr(left), "sodipodi:nodetypes=\"cccc\"")) << welded.out;

    const Outcome plain = RunMap({});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_TRUE(Has(plain.err, "opened 2 T-junctions")) << plain.err;
    EXPECT_TRUE(Has(plain.err, "opened at")) << plain.err;
    EXPECT_TRUE(Has(plain.err, "T-junction ")) << plain.err;
    const formats::SvgDocumentFile unjoined = formats::ReadDocumentSvg(plain.out, "after");
    EXPECT_EQ(unjoined.document.art[0].segments.size(), 4u);
}

TEST(SvgTopology, SubdivideLeavesNoSegmentLongerThanAsked) {
    const Outcome cut = RunMap({"--weld", "0.02", "--subdivide", "3", "--range", "0"});
    ASSERT_EQ(cut.status, 0) << cut.err;
    EXPECT_TRUE(Has(cut.err, "the run kept every one")) << cut.err;
    const formats::SvgDocumentFile after = formats::ReadDocumentSvg(cut.out, "after");
    std::size_t anchors = 0;
    for (const document::Art& art : after.document.art) {
        anchors += art.segments.size();
        for (std::size_t k = 0; k < document::SegmentCount(art); ++k)
            EXPECT_LE(document::LengthOf(document::SegmentOf(art, k)), 3.0 + 1e-5);
    }
    // A side of 20 in 7 pieces, of 10 in 4: the top region 7 + 4 + 4 * 3 (its
    // lower side is two of 10 now), each square 4 * 4.
    EXPECT_EQ(anchors, std::size_t{23 + 16 + 16});
}

TEST(SvgTopology, RegionsHalfAUnitApartKeepTheGapBetweenThem) {
    const auto edges = [](const Outcome& run) {
        const formats::SvgDocumentFile after = formats::ReadDocumentSvg(run.out, "after");
        return std::pair(after.document.art.at(0).segments, after.document.art.at(1).segments);
    };
    const Outcome welded = RunMap({"--weld", "0.02"}, kGapMap);
    ASSERT_EQ(welded.status, 0) << welded.err;
    EXPECT_TRUE(Has(welded.err, "10 anchors paired with the side they face under 1 away, to move as one")) << welded.err;
    // Each edge took an anchor facing each of the other's: the west edge's
    // anchors 1 to 5 face the east edge's 0, then 6 down to 3 (it runs the
    // other way round).
    const auto [west, east] = edges(welded);
    ASSERT_EQ(west.size(), 7u);
    ASSERT_EQ(east.size(), 7u);
    const std::size_t facing[][2] = {{1, 0}, {2, 6}, {3, 5}, {4, 4}, {5, 3}};
    for (const auto& [w, e] : facing) {
        SCOPED_TRACE(w);
        EXPECT_NEAR(east[e].p.h - west[w].p.h, 0.5, 1e-4);
        EXPECT_NEAR(east[e].p.v - west[w].p.v, 0.0, 1e-4);
    }
    // Without the weld nothing is paired, and the run moves the sides apart.
    const Outcome plain = RunMap({}, kGapMap);
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_FALSE(Has(plain.err, "paired with the side")) << plain.err;
    const auto [w0, e0] = edges(plain);
    EXPECT_GT(std::abs((e0[0].p.h - w0[1].p.h) - 0.5f) + std::abs(e0[0].p.v - w0[1].p.v), 0.01);
}

}  // namespace
