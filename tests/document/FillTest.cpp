// What a path's fill covers: the batched test against the point-by-point
// one, over a shape of several pieces (a hole, a curve, a piece left open)
// and a plain square.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "document/Fill.h"

namespace {

PathSegment Corner(float h, float v) { return document::Corner({h, v}); }

document::Art Piece(const std::vector<RealPoint>& points, uint32_t subpath, bool closed = true) {
    document::Art art;
    art.closed = closed;
    art.subpath = subpath;
    for (const RealPoint& p : points) art.segments.push_back(Corner(p.h, p.v));
    return art;
}

document::Document Shapes() {
    document::Document document;
    // A square with a square hole, and a third piece: a triangle left open,
    // whose fill closes it.
    document.art.push_back(Piece({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 0));
    document.art.push_back(Piece({{3, 3}, {7, 3}, {7, 7}, {3, 7}}, 1));
    document.art.push_back(Piece({{12, 0}, {16, 0}, {14, 5}}, 2, false));
    // A shape of its own with a curved side bulging out past x = 30.
    document::Art curved = Piece({{20, 0}, {26, 0}, {26, 10}, {20, 10}}, 0);
    curved.segments[1].out = {32, 2};
    curved.segments[2].in = {32, 8};
    curved.segments[1].corner = curved.segments[2].corner = 0;
    document.art.push_back(curved);
    return document;
}

TEST(Fill, ManyPointsAtOnceAreInsideExactlyWhereEachAloneIs) {
    const document::Document document = Shapes();
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(-2, 34), y(-2, 12);
    std::vector<document::FillQuery> queries;
    for (int i = 0; i < 2000; ++i)
        queries.push_back({static_cast<uint32_t>(i % document.art.size()), {x(random), y(random)}});
    // On edges and corners, where the two could disagree about a boundary.
    for (const document::Vec p : {document::Vec{0, 0}, {10, 5}, {3, 5}, {7, 7}, {14, 0}, {13, 2.5},
                                  {26, 10}, {29, 5}, {5, 10}})
        for (uint32_t art = 0; art < document.art.size(); ++art) queries.push_back({art, p});
    queries.push_back({0, {5, NAN}});
    queries.push_back({3, {INFINITY, 5}});
    const std::vector<bool> inside = document::InsideFills(document, queries);
    ASSERT_EQ(inside.size(), queries.size());
    std::size_t insideCount = 0;
    for (std::size_t q = 0; q < queries.size(); ++q) {
        EXPECT_EQ(inside[q], document::InsideFill(document, queries[q].art, queries[q].point))
            << "query " << q << " at " << queries[q].point.x << "," << queries[q].point.y;
        insideCount += inside[q] ? 1 : 0;
    }
    // Both sides of the rule are met: points in the hole are out, in the
    // bulge and the open triangle in.
    EXPECT_GT(insideCount, 200u);
    EXPECT_FALSE(document::InsideFill(document, 1, {5, 5}));
    EXPECT_TRUE(document::InsideFill(document, 2, {14, 2}));
    EXPECT_TRUE(document::InsideFill(document, 3, {29, 5}));
}

}  // namespace
