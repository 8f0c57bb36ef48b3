// `pelvaro run` on an SVG mosaic whose shared corners differ by float noise
// across a one-decimal boundary: without --weld the run splits joints and
// says so; with it every joint holds, and the rest of the document stays.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "formats/Documents.h"
#include "document/Joints.h"
#include "formats/svg/SvgDocument.h"

namespace {

const std::string kMosaic = std::string(PELVARO_FIXTURES) + "/svg/mosaic.svg";

// Reads the whole fixture as bytes, so each test parses the file exactly as the command reads it.
std::string ReadFixture() {
    std::ifstream in(kMosaic, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Outcome {
    int status;
    std::string out, err;
};

// Runs the command on the mosaic and writes SVG to standard output ("-"), so the test parses it
// straight from out. The fixed seed makes each run repeat, and range 8 gives the 4.0 bound checked
// below. Options in extra come last.
Outcome RunMosaic(std::vector<std::string> extra) {
    std::vector<std::string> args = {kMosaic,  "-o", "-",       "--format", "svg",
                                     "--seed", "11", "--range", "8"};
#if !defined(PELVARO_IN_PROCESS)
    args.insert(args.end(), {"--plugin", PELVARO_MODULE_PATH});
#endif
    args.insert(args.end(), extra.begin(), extra.end());
    std::ostringstream out, err;
    const int status = cli::RunCommand(args, out, err);
    return {status, out.str(), err.str()};
}

TEST(SvgRun, JointsSplitWithoutWeldAndHoldWithIt) {
    const formats::SvgDocumentFile before = formats::ReadDocumentSvg(ReadFixture(), "before");
    // Joints are taken from the input with the same 0.02 tolerance the weld case passes, and each
    // output document is measured against them.
    const std::vector<document::Joint> joints = document::FindJoints(before.document, 0.02);
    ASSERT_EQ(joints.size(), 14u);  // the corners the tiles share, counted by hand

    struct Case {
        std::vector<std::string> options;
        bool kept;
    };
    const Case cases[] = {{{}, false}, {{"--weld", "0.02"}, true}};
    for (const Case& c : cases) {
        const Outcome run = RunMosaic(c.options);
        ASSERT_EQ(run.status, 0) << run.err;
        const formats::SvgDocumentFile after = formats::ReadDocumentSvg(run.out, "after");
        // Art and segments are compared index by index below, so the run must keep both their
        // order and their counts.
        ASSERT_EQ(after.document.art.size(), before.document.art.size());
        const std::size_t split = document::CountSplit(after.document, joints, 0.02);
        if (c.kept) {
            EXPECT_EQ(split, 0u);
            EXPECT_NE(run.err.find("joints: 14 between selected paths"), std::string::npos)
                << run.err;
            EXPECT_NE(run.err.find("the run kept every one"), std::string::npos) << run.err;
        } else {
            EXPECT_GT(split, 0u);
            // The report must name the same split count the test measured, so the report and the
            // geometry agree.
            EXPECT_NE(run.err.find("the run split " + std::to_string(split) +
                                   " (--weld 0.02 keeps them joined)"),
                      std::string::npos)
                << run.err;
        }
        // Every anchor moved by at most half the range (and the weld's snap).
        for (std::size_t a = 0; a < before.document.art.size(); ++a) {
            const auto& was = before.document.art[a].segments;
            const auto& is = after.document.art[a].segments;
            ASSERT_EQ(was.size(), is.size());
            for (std::size_t s = 0; s < was.size(); ++s) {
                // Half of range 8, plus up to the 0.02 weld snap, plus 1e-3 for float rounding.
                EXPECT_LE(std::hypot(is[s].p.h - was[s].p.h, is[s].p.v - was[s].p.v),
                          4.0 + 0.02 + 1e-3);
            }
        }
    }
}

TEST(SvgRun, EveryElementAndAttributeBesideTheGeometryStays) {
    const Outcome run = RunMosaic({"--weld", "0.02"});
    ASSERT_EQ(run.status, 0) << run.err;
    pugi::xml_document before, after;
    ASSERT_TRUE(before.load_string(ReadFixture().c_str(), pugi::parse_full));
    ASSERT_TRUE(after.load_string(run.out.c_str(), pugi::parse_full));
    // Geometry attributes of shapes that became paths, and the changed style.
    const std::vector<std::string> geometry = {"d", "x", "y", "width", "height", "points", "style"};
    // Every element with an id in the input must still exist, found by id anywhere in the output,
    // and each attribute outside the geometry list must be unchanged. Shapes turned into paths
    // lose x, width and the like, hence the skip.
    for (const pugi::xpath_node& found : before.select_nodes("//*[@id]")) {
        const pugi::xml_node was = found.node();
        const std::string id = was.attribute("id").value();
        const pugi::xml_node is =
            after.find_node([&](pugi::xml_node n) { return id == n.attribute("id").value(); });
        ASSERT_TRUE(is) << id;
        for (const pugi::xml_attribute attribute : was.attributes()) {
            const std::string name = attribute.name();
            if (std::find(geometry.begin(), geometry.end(), name) != geometry.end()) continue;
            EXPECT_STREQ(is.attribute(name.c_str()).value(), attribute.value())
                << id << " " << name;
        }
    }
    // Text outside the attributes, here a comment and the label's content, must come through
    // verbatim.
    EXPECT_NE(run.out.find("<!-- Tiles whose shared corners"), std::string::npos);
    EXPECT_NE(run.out.find("<text id=\"label\" x=\"5\" y=\"205\">Mosaic</text>"),
              std::string::npos);
    EXPECT_NE(run.out.find("<path id=\"template\" d=\"M 0 0 H 10 V 10 Z\"/>"), std::string::npos);
    EXPECT_NE(run.out.find("<path id=\"frame\" d=\"M 0 0 H 460 V 210 H 0 Z\" fill=\"none\"/>"),
              std::string::npos);  // in a locked layer: not selected, not moved
    // A rect that moved is a path with its other attributes.
    EXPECT_NE(run.out.find("<path id=\"a2\" d=\"M "), std::string::npos);
}

TEST(SvgRun, WeldSnapsChainsOntoTheirFirstAnchorWithTheHandles) {
    // Makes a corner anchor whose handles both sit on it.
    const auto at = [](float x, float y) {
        PathSegment s{};
        s.p = s.in = s.out = {x, y};
        return s;
    };
    struct Case {
        bool thirdSelected;  // the middle link of the chain 0 - 0.015 - 0.03
        std::size_t joints;
        float second;  // where the 2nd path's first anchor ends
    };
    // Art 0 to 3 have anchors at x 0, 0.03, 0.015 and 5. The anchors at 0 and 0.03 are 0.03 apart,
    // beyond 0.02, and are linked only through art 2 at 0.015, which lies within 0.015 of each.
    // When art 2 is selected it links the chain, and both it and art 1 snap onto art 0's x of 0.
    // When it is unselected no pair forms and art 1 keeps 0.03.
    const Case cases[] = {{true, 2, 0.0f}, {false, 0, 0.03f}};
    for (const Case& c : cases) {
        document::Document document;
        for (const float x : {0.0f, 0.03f, 0.015f, 5.0f}) {
            document::Art art;
            PathSegment s = at(x, 1.0f);
            s.out = {x + 2.0f, 1.0f};
            art.segments = {s, at(x, 9.0f)};
            document.art.push_back(art);
        }
        document.art[2].selected = c.thirdSelected;
        const std::vector<document::Joint> joints = document::FindJoints(document, 0.02);
        EXPECT_EQ(joints.size(), c.joints * 2) << c.thirdSelected;  // both ends of each pair
        document::Weld(document, joints);
        EXPECT_EQ(document.art[1].segments[0].p.h, c.second) << c.thirdSelected;
        EXPECT_EQ(document.art[2].segments[0].p.h, c.thirdSelected ? 0.0f : 0.015f);
        EXPECT_EQ(document.art[3].segments[0].p.h, 5.0f);  // too far from all
        // The out handle was placed 2 right of the anchor, and in both cases it keeps that offset
        // after the weld.
        EXPECT_EQ(document.art[2].segments[0].out.h - document.art[2].segments[0].p.h, 2.0f)
            << "the handle comes along";
    }
}

TEST(SvgRun, JointsAreFoundAcrossEveryNeighbouringCellAndOnlyWithinTheTolerance) {
    struct Case {
        float ax, ay, bx, by;
        bool joined;
    };
    // Each pair is under 0.02 apart except the 0.03 case. The pairs sit diagonally, across zero,
    // at negative coordinates, across a rounding boundary and on one point, so the search must
    // look beyond an anchor's own cell.
    const Case cases[] = {
        {0.019f, 0.021f, 0.021f, 0.019f, true},  // diagonal cells, up and right
        {0.021f, 0.021f, 0.019f, 0.019f, true},  // diagonal cells, down and left
        {0.001f, 0.5f, -0.001f, 0.5f, true},     // across zero
        {-5.0f, -5.0f, -5.0f, -5.019f, true},    // the cell above
        {10.0f, 10.0f, 10.03f, 10.0f, false},    // a neighbouring cell, too far
        {249.04f, 0.0f, 249.05f, 0.0f, true},    // float noise across a rounding boundary
        {3.0f, 3.0f, 3.0f, 3.0f, true},
    };
    for (const Case& c : cases) {
        document::Document document;
        // Each art holds one anchor, so a joined pair gives exactly one joint.
        for (const RealPoint p : {RealPoint{c.ax, c.ay}, RealPoint{c.bx, c.by}}) {
            document::Art art;
            PathSegment s{};
            s.p = s.in = s.out = p;
            art.segments = {s};
            document.art.push_back(art);
        }
        EXPECT_EQ(document::FindJoints(document, 0.02).size(), c.joined ? 1u : 0u)
            << c.ax << "," << c.ay << " " << c.bx << "," << c.by;
    }
}

TEST(SvgRun, FormatComesFromTheExtensionThenFormatThenTheContent) {
    using formats::DocumentFormat;
    struct Case {
        const char* path;
        std::optional<std::string> format;
        const char* content;
        DocumentFormat expected;
    };
    // The extension decides first and ignores case, even against --format, so map.json stays JSON.
    // --format decides when there is no path. .xml names neither format, so the content is sniffed
    // past its leading whitespace, as it is for standard input without --format.
    const Case cases[] = {
        {"map.SVG", std::nullopt, "{}", DocumentFormat::kSvg},
        {"map.json", std::string("svg"), "<svg/>", DocumentFormat::kJson},  // the name tells
        {"", std::string("svg"), "{}", DocumentFormat::kSvg},               // standard input
        {"drawing.xml", std::nullopt, "\n  <svg/>", DocumentFormat::kSvg},
        {"", std::nullopt, " {\"art\": []}", DocumentFormat::kJson},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formats::FormatOf(c.path, c.format, formats::SniffFormat(c.content)), c.expected)
            << c.path;
    }
}

}  // namespace
