// `pelvaro run` on a small SVG map with a T-junction: two squares meet in the
// middle of the long edge of the region above them. With --weld the edge gets
// an anchor there and everything stays joined; without, the report says what
// opened. A path that gained anchors loses its editor's node list, which no
// longer matches; --subdivide leaves no segment longer than asked.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "document/Cubic.h"
#include "formats/svg/SvgDocument.h"

namespace {

const std::string kMap = std::string(PELVARO_FIXTURES) + "/svg/t-junction.svg";

struct Outcome {
    int status;
    std::string out, err;
};

Outcome RunMap(std::vector<std::string> extra) {
    std::vector<std::string> args = {kMap, "-o", "-", "--format", "svg", "--seed", "5",
                                     "--range", "4"};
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

}  // namespace
