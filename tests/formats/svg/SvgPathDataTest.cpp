// Path data: the grammar read into nodes and written back absolute.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/svg/PathData.h"

namespace {

std::string RoundTrip(const std::string& data) {
    const formats::svg::PathGeometry geometry = formats::svg::ParsePathData(data);
    std::string out;
    for (const auto& subpath : geometry.subpaths) formats::svg::AppendPathData(subpath, out);
    return out;
}

TEST(SvgPathData, ReadsTheWholeGrammarAndWritesTheSameVerticesAbsolute) {
    struct Case {
        const char* data;
        const char* written;
    };
    const Case cases[] = {
        {"M0 0L10 0 10 10Z", "M 0 0 L 10 0 L 10 10 Z"},  // implicit repeat; Z adds no vertex
        {"m1 1 h5 v5 z", "M 1 1 L 6 1 L 6 6 Z"},
        {"M-1-2.5.5.5", "M -1 -2.5 L 0.5 0.5"},  // numbers that touch
        {"M 1e1 0 L 1e-3 2E0", "M 10 0 L 0.001 2"},
        {"M0 0 H 10 V 10 L 0 0 Z", "M 0 0 L 10 0 L 10 10 L 0 0 Z"},  // a drawn closing edge stays
        {"M0 0 C 1 2 3 4 5 6 S 9 8 10 10", "M 0 0 C 1 2 3 4 5 6 C 7 8 9 8 10 10"},
        {"M0 0 Q 3 6 6 0", "M 0 0 C 2 4 4 4 6 0"},  // a quadratic is an exact cubic
        {"M0 0 Q 3 6 6 0 T 12 0", "M 0 0 C 2 4 4 4 6 0 C 8 -4 10 -4 12 0"},
        {"M 1 1 z l 3 3", "M 1 1 Z L 4 4"},  // after Z drawing starts at the start again
        {"M 0 0 L 5 0 Z Z", "M 0 0 L 5 0 Z Z"},  // every Z is kept
        {"M0 0 A 0 5 0 0 1 10 0", "M 0 0 A 0 5 0 0 1 10 0"},        // a flat arc stays an arc
        {"M0 0 A 5 5 0 0 1 0 0", "M 0 0"},                          // an arc to its own start draws nothing
        {"M10 0a10 5 30 1 0-20 0", "M 10 0 A 10 5 30 1 0 -10 0"},   // radii, rotation and flags kept
        {"M 0 0 A 5 5 0 0 1 10 0 A 5 5 0 0 1 0 0 Z", "M 0 0 A 5 5 0 0 1 10 0 A 5 5 0 0 1 0 0 Z"},
        {"M 0 0 L 10 0 M 20 0 L 30 0", "M 0 0 L 10 0 M 20 0 L 30 0"},
        // A cubic stays a cubic, even with its handles on its anchors.
        {"M 1 1 C 1 1 2 2 2 2", "M 1 1 C 1 1 2 2 2 2"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(RoundTrip(c.data), c.written) << c.data;
}

TEST(SvgPathData, EveryCommandThatDrawsIsOneNode) {
    struct Case {
        const char* data;
        std::vector<std::size_t> nodes;  // per subpath
        std::vector<bool> closed;
    };
    const Case cases[] = {
        {"M 10 0 A 10 10 0 1 1 0 -10", {4}, {false}},  // three quarters: three cubics to the host
        {"M0 0 L 5 0 L 0 0 Z", {2}, {true}},           // the closing edge ends on the first node
        {"M0 0 L 5 0 Z Z", {2, 1}, {true, true}},      // Z after Z: a subpath of one node
        {"M0 0 L 5 0 Z L 0 5", {2, 2}, {true, false}},
    };
    for (const Case& c : cases) {
        const formats::svg::PathGeometry geometry = formats::svg::ParsePathData(c.data);
        ASSERT_EQ(geometry.subpaths.size(), c.nodes.size()) << c.data;
        for (std::size_t i = 0; i < c.nodes.size(); ++i) {
            EXPECT_EQ(geometry.subpaths[i].nodes.size(), c.nodes[i]) << c.data;
            EXPECT_EQ(geometry.subpaths[i].closed, c.closed[i]) << c.data;
        }
    }
}

TEST(SvgPathData, FaultsNameTheCharacterWhereTheGrammarBreaks) {
    struct Case {
        const char* data;
        std::size_t offset;
    };
    const Case cases[] = {
        {"M 0 0 L 1 x", 10},               // a stray character
        {"L 5 5", 0},                      // no M first
        {"M 0 0 L", 7},                    // a command short of its numbers: the end
        {"M 0 0 L 5", 9},                  // half a point
        {"M 0 0 A 5 5 0 2 1 10 0", 14},    // a flag other than 0 or 1
        {"M 0 0 L 1e999 0", 8},            // out of range
        {"M 0 0 L 1 1 Z 5 5", 14},         // a number after Z, which takes none
    };
    for (const Case& c : cases) {
        try {
            formats::svg::ParsePathData(c.data);
            ADD_FAILURE() << c.data << " was read";
        } catch (const formats::svg::PathDataError& error) {
            EXPECT_EQ(error.offset, c.offset) << c.data;
        }
    }
}

}  // namespace
