// The topology pass on small maps: a T-junction on a line and on a curve, a
// border drawn twice with anchors that do not pair up, a shared border
// subdivided from both directions, near misses, the segment limit, and the
// check after a run naming what opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/Cubic.h"
#include "document/Fill.h"
#include "document/Topology.h"

namespace {

using document::Cubic;
using document::Vec;

PathSegment Corner(float h, float v) { return document::Corner({h, v}); }

document::Art Polygon(const std::vector<RealPoint>& points, bool closed = true) {
    document::Art art;
    art.closed = closed;
    for (const RealPoint& p : points) art.segments.push_back(Corner(p.h, p.v));
    return art;
}

RealPoint Host(Vec v) { return {static_cast<float>(v.x), static_cast<float>(v.y)}; }

// What the plug-in does, in small: every anchor moves, handles along, by an
// offset that only its position printed at one decimal decides.
void MoveByPosition(document::Document& document, float range) {
    for (document::Art& art : document.art) {
        for (PathSegment& s : art.segments) {
            const auto key = static_cast<uint32_t>(std::lround(s.p.h * 10.0f) * 7919 +
                                                   std::lround(s.p.v * 10.0f) * 104729);
            const uint32_t mixed = key * 2654435761u;
            const float dx = range * (static_cast<float>(mixed & 0xffff) / 65535.0f - 0.5f);
            const float dy = range * (static_cast<float>(mixed >> 16) / 65535.0f - 0.5f);
            for (RealPoint* p : {&s.p, &s.in, &s.out}) *p = {p->h + dx, p->v + dy};
        }
    }
}

bool SamePoint(const RealPoint& a, const RealPoint& b) { return a.h == b.h && a.v == b.v; }

bool SameDocument(const document::Document& a, const document::Document& b) {
    if (a.art.size() != b.art.size()) return false;
    for (std::size_t i = 0; i < a.art.size(); ++i) {
        const auto& x = a.art[i].segments;
        const auto& y = b.art[i].segments;
        if (x.size() != y.size()) return false;
        for (std::size_t s = 0; s < x.size(); ++s) {
            if (!SamePoint(x[s].p, y[s].p) || !SamePoint(x[s].in, y[s].in) ||
                !SamePoint(x[s].out, y[s].out) || x[s].corner != y[s].corner) {
                return false;
            }
        }
    }
    return true;
}

// How far the outline of art strays from the curve c: the largest distance
// of a point of c to art's nearest segment.
double Stray(const document::Art& art, const Cubic& c) {
    double worst = 0.0;
    for (int i = 0; i <= 64; ++i) {
        const Vec p = document::PointAt(c, i / 64.0);
        double nearest = INFINITY;
        for (std::size_t k = 0; k < document::SegmentCount(art); ++k)
            nearest =
                std::min(nearest, document::NearestOn(document::SegmentOf(art, k), p).distance);
        worst = std::max(worst, nearest);
    }
    return worst;
}

document::TopologyOptions Joining(double subdivide = 0.0) {
    document::TopologyOptions options;
    options.join = true;
    options.subdivide = subdivide;
    return options;
}

// A region whose edge runs from (20, 10) to (0, 10), drawn as edge gives it
// (a line or a curve), and a triangle below it touching that edge with one
// corner, at parameter t of it.
struct TJunction {
    const char* name;
    Cubic edge;  // from (20, 10) to (0, 10)
    double t;
};

document::Document TJunctionMap(const TJunction& c) {
    document::Art top = Polygon({{0, 0}, {20, 0}, {20, 10}, {0, 10}});
    if (!c.edge.line) {
        top.segments[2].out = Host(c.edge.c1);
        top.segments[3].in = Host(c.edge.c2);
        top.segments[2].corner = top.segments[3].corner = 0;
    }
    const RealPoint on = Host(document::PointAt(c.edge, c.t));
    document::Document document;
    document.art.push_back(top);
    document.art.push_back(Polygon({on, {on.h + 3, 20}, {on.h - 3, 20}}));
    return document;
}

const TJunction kTJunctions[] = {
    {"line", {{20, 10}, {20, 10}, {0, 10}, {0, 10}, true}, 0.4},
    {"curve", {{20, 10}, {14, 14}, {6, 6}, {0, 10}, false}, 0.3},
};

TEST(Topology, TJunctionGetsAnAnchorOnTheSegmentAndStaysJoined) {
    for (const TJunction& c : kTJunctions) {
        SCOPED_TRACE(c.name);
        document::Document document = TJunctionMap(c);
        const document::Document before = document;
        const document::Topology topology = document::PrepareTopology(document, Joining());

        ASSERT_EQ(topology.contacts.size(), 1u);
        EXPECT_TRUE(topology.contacts[0].joined);
        EXPECT_EQ(topology.inserted, 1u);
        const document::Art& top = document.art[0];
        ASSERT_EQ(top.segments.size(), 5u);
        const PathSegment& added = top.segments[3];
        EXPECT_TRUE(SamePoint(added.p, document.art[1].segments[0].p));
        // The drawing is the same before the run: the new anchor lies on the
        // edge and the two pieces draw it.
        EXPECT_LT(Stray(top, c.edge), 1e-3);
        EXPECT_LT(document::NearestOn(c.edge, document::AsVec(added.p)).distance, 1e-4);
        if (c.edge.line) {
            EXPECT_TRUE(SamePoint(added.in, added.p) && SamePoint(added.out, added.p));
        } else {
            EXPECT_FALSE(added.corner);  // smooth: its handles on one line
            const double cross = (added.in.h - added.p.h) * (added.out.v - added.p.v) -
                                 (added.in.v - added.p.v) * (added.out.h - added.p.h);
            EXPECT_NEAR(cross, 0.0, 1e-3);
        }

        MoveByPosition(document, 2.0f);
        const document::TopologyCheck check = document::CheckTopology(document, topology, 0.02);
        EXPECT_EQ(check.contactsOpened, 0u);
        EXPECT_EQ(check.jointsSplit, 0u);

        // Without joining the document stays as it was, and the run opens
        // the T-junction, which the check says.
        document::Document plain = before;
        document::TopologyOptions report;
        const document::Topology found = document::PrepareTopology(plain, report);
        EXPECT_TRUE(SameDocument(plain, before));
        ASSERT_EQ(found.contacts.size(), 1u);
        EXPECT_FALSE(found.contacts[0].joined);
        MoveByPosition(plain, 2.0f);
        const document::TopologyCheck opened = document::CheckTopology(plain, found, 0.02);
        EXPECT_EQ(opened.contactsOpened, 1u);
        ASSERT_FALSE(opened.firstOpened.empty());
        EXPECT_EQ(opened.firstOpened[0].kind, document::OpenedPlace::Kind::kContact);
    }
}

// Two squares side by side whose shared side each draws with its own anchors,
// across apart and nowhere pairing up along it.
document::Document BorderDrawnTwice(float across) {
    document::Document document;
    document.art.push_back(Polygon({{0, 0}, {10, 0}, {10, 3}, {10, 7}, {10, 10}, {0, 10}}));
    const float x = 10 + across;
    document.art.push_back(Polygon({{20, 0}, {20, 10}, {x, 10}, {x, 5}, {x, 0}}));
    return document;
}

std::vector<float> BorderHeights(const document::Art& art) {
    std::vector<float> heights;
    for (const PathSegment& s : art.segments)
        if (s.p.h > 9.5f && s.p.h < 10.5f) heights.push_back(s.p.v);
    std::sort(heights.begin(), heights.end());
    return heights;
}

TEST(Topology, BorderDrawnTwiceBecomesOneBorderAnchorForAnchor) {
    // Within the tolerance, and a copy that drifted further (rounded path
    // data does that) but within ten tolerances.
    for (const float across : {0.01f, 0.15f}) {
        SCOPED_TRACE(across);
        document::Document document = BorderDrawnTwice(across);
        const document::Topology topology = document::PrepareTopology(document, Joining());
        EXPECT_EQ(topology.inserted, 3u);  // 3 and 7 into the right square, 5 into the left
        EXPECT_EQ(topology.drawnTwice > 0, across > 0.02f);
        const std::vector<float> expected = {0, 3, 5, 7, 10};
        EXPECT_EQ(BorderHeights(document.art[0]), expected);
        EXPECT_EQ(BorderHeights(document.art[1]), expected);
        for (const PathSegment& left : document.art[0].segments) {
            if (left.p.h < 9.5f) continue;
            bool shared = false;
            for (const PathSegment& right : document.art[1].segments)
                shared = shared || SamePoint(left.p, right.p);
            EXPECT_TRUE(shared) << left.p.h << "," << left.p.v;
        }
        EXPECT_EQ(topology.shared.size(), 4u);

        MoveByPosition(document, 6.0f);
        const document::TopologyCheck check = document::CheckTopology(document, topology, 0.02);
        EXPECT_EQ(check.sharedOpened + check.contactsOpened + check.jointsSplit, 0u);

        // Moved apart, each kind is counted and named.
        document.art[1].segments[3].p.h += 1.0f;  // the right square's copy of 5
        const document::TopologyCheck opened = document::CheckTopology(document, topology, 0.02);
        EXPECT_GE(opened.sharedOpened, 2u);
        EXPECT_GE(opened.jointsSplit, 1u);
        bool named = false;
        for (const document::OpenedPlace& place : opened.firstOpened)
            named = named || place.kind == document::OpenedPlace::Kind::kSharedSegment;
        EXPECT_TRUE(named);
    }
}

// Every anchor of a on some anchor of b and back: the two draw their common
// border anchor for anchor.
bool AnchorsShared(const document::Art& a, const document::Art& b, float xFrom, float xTo) {
    const auto all = [&](const document::Art& from, const document::Art& to) {
        for (const PathSegment& s : from.segments) {
            if (s.p.h < xFrom || s.p.h > xTo || std::abs(s.p.v) > 1) continue;
            if (std::none_of(to.segments.begin(), to.segments.end(),
                             [&](const PathSegment& t) { return SamePoint(s.p, t.p); }))
                return false;
        }
        return true;
    };
    return all(a, b) && all(b, a);
}

// Two regions, one above y = 0 and one below, sharing the border from (0, 0)
// to (10, 0), drawn differently at one place.
struct Disagreement {
    const char* name;
    std::vector<RealPoint> above, below;  // each closed
    bool joined;                          // the pass makes the two draw one border
};

const Disagreement kDisagreements[] = {
    // Both pass (10, 0) and (10, 0.06), in opposite orders: a fold, with a
    // sliver between the two runs from (0, 0).
    {"fold",
     {{0, 0}, {10, 0}, {10, 0.06f}, {10, 10}, {0, 10}},
     {{0, 0}, {10, 0.06f}, {10, 0}, {10, -10}, {0, -10}},
     true},
    // The lower border bulges 0.3 into the upper region between the two
    // joints: an overlap that the run would open.
    {"overlap sliver",
     {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
     {{0, 0}, {5, 0.3f}, {10, 0}, {10, -10}, {0, -10}},
     true},
    // The same bulge away from it: a gap before the run, left as drawn.
    {"gap sliver",
     {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
     {{0, 0}, {5, -0.3f}, {10, 0}, {10, -10}, {0, -10}},
     false},
    // The upper region runs out to (6, 0.1) beside the border and back
    // along it: a spike, whose tip goes into both copies.
    {"spike", {{0, 10}, {6, 0.1f}, {10, 0}, {0, 0}}, {{0, 0}, {10, 0}, {10, -10}, {0, -10}}, true},
    // A fold over a short run: both pass (10, 0), (10.05, 0.03) and
    // (10, 0.1), in opposite orders.
    {"fold over a run",
     {{0, 0}, {10, 0}, {10.05f, 0.03f}, {10, 0.1f}, {10, 10}, {0, 10}},
     {{0, 0}, {10, 0.1f}, {10.05f, 0.03f}, {10, 0}, {10, -10}, {0, -10}},
     true},
    // The lower copy of a zigzag border shifted 0.3 up, into the upper
    // region: step for step alike, further off than borders that drifted.
    {"shifted copy",
     {{0, 0}, {2, 0.5f}, {4, -0.5f}, {6, 0.5f}, {8, -0.5f}, {10, 0}, {10, 10}, {0, 10}},
     {{0.05f, 0.3f},
      {2.05f, 0.8f},
      {4.05f, -0.2f},
      {6.05f, 0.8f},
      {8.05f, -0.2f},
      {10.05f, 0.3f},
      {10, -10},
      {0, -10}},
     true},
    // Shifted down instead: a gap, left as drawn.
    {"shifted copy, a gap",
     {{0, 0}, {2, 0.5f}, {4, -0.5f}, {6, 0.5f}, {8, -0.5f}, {10, 0}, {10, 10}, {0, 10}},
     {{0.05f, -0.3f},
      {2.05f, 0.2f},
      {4.05f, -0.8f},
      {6.05f, 0.2f},
      {8.05f, -0.8f},
      {10.05f, -0.3f},
      {10, -10},
      {0, -10}},
     false},
    // A straight border with even steps, the copies overlapping 0.01: each anchor
    // joins its own counterpart, not the one a step along that steps alike.
    {"even steps",
     {{0, 0}, {0.5f, 0}, {1, 0}, {1.5f, 0}, {2, 0}, {2.5f, 0}, {10, 0}, {10, 10}, {0, 10}},
     {{0, 0.01f},
      {0.5f, 0.01f},
      {1, 0.01f},
      {1.5f, 0.01f},
      {2, 0.01f},
      {2.5f, 0.01f},
      {10, 0.01f},
      {10, -10},
      {0, -10}},
     true},
};

// How far the anchor of before that moved most lies from its path's nearest
// anchor in after.
float LargestMove(const document::Document& before, const document::Document& after) {
    float largest = 0;
    for (std::size_t a = 0; a < before.art.size(); ++a) {
        for (const PathSegment& s : before.art[a].segments) {
            float nearest = INFINITY;
            for (const PathSegment& t : after.art[a].segments)
                nearest = std::min(nearest, std::hypot(s.p.h - t.p.h, s.p.v - t.p.v));
            largest = std::max(largest, nearest);
        }
    }
    return largest;
}

// art with anchors added along its closing segment (each region's far left
// side) where it lies more than 8.5 from the border (beyond where a run
// brings it near): the same drawing, a path long enough that the pass looks
// along it through an index.
document::Art Lengthened(const document::Art& art) {
    document::Art longer = art;
    const RealPoint from = art.segments.back().p, to = art.segments.front().p;
    for (int i = 1; i < 1000; ++i) {
        const float t = static_cast<float>(i) / 1000.0f;
        const RealPoint p{from.h + (to.h - from.h) * t, from.v + (to.v - from.v) * t};
        if (std::abs(p.v) > 8.5f) longer.segments.push_back(Corner(p.h, p.v));
    }
    return longer;
}

TEST(Topology, PathsThatDisagreeAlongABorderAreMadeOneWhereARunWouldOpenThem) {
    for (const bool lengthened : {false, true})
    for (const Disagreement& c : kDisagreements) {
        SCOPED_TRACE(std::string(c.name) + (lengthened ? ", lengthened" : ""));
        document::Document document;
        document.art.push_back(lengthened ? Lengthened(Polygon(c.above)) : Polygon(c.above));
        document.art.push_back(lengthened ? Lengthened(Polygon(c.below)) : Polygon(c.below));
        const document::Document before = document;
        const document::Topology topology = document::PrepareTopology(document, Joining());
        if (!c.joined) {
            EXPECT_TRUE(SameDocument(document, before));
            continue;
        }
        EXPECT_TRUE(AnchorsShared(document.art[0], document.art[1], -1, 11));
        EXPECT_LE(LargestMove(before, document), 0.35f);
        MoveByPosition(document, 6.0f);
        const document::TopologyCheck check = document::CheckTopology(document, topology, 0.02);
        EXPECT_EQ(check.jointsSplit + check.contactsOpened + check.sharedOpened, 0u);
        // Moved alike, the two still draw one border: each segment of the
        // lower region along it is a segment of the upper one.
        const document::Art& upper = document.art[0];
        const document::Art& lower = document.art[1];
        for (std::size_t k = 0; k < document::SegmentCount(lower); ++k) {
            const Cubic segment = document::SegmentOf(lower, k);
            if (segment.p0.y < -5 || segment.p3.y < -5) continue;  // its far side
            if (segment.p0.x == segment.p3.x && segment.p0.y == segment.p3.y) continue;
            bool drawn = false;
            for (std::size_t j = 0; j < document::SegmentCount(upper); ++j) {
                const Cubic other = document::SegmentOf(upper, j);
                const auto same = [](Vec p, Vec q) { return p.x == q.x && p.y == q.y; };
                drawn = drawn || (same(other.p0, segment.p0) && same(other.p3, segment.p3)) ||
                        (same(other.p0, segment.p3) && same(other.p3, segment.p0));
            }
            EXPECT_TRUE(drawn) << "lower segment " << k;
        }
    }
}

// The lower border between two joints crosses the upper one: it bulges 0.3
// into the upper region, then 0.45 away from it. Its widest point is a gap,
// left as drawn; where the two overlap, the anchor joins the upper border,
// or the run would open the overlap.
TEST(Topology, ASliverThatCrossesTheOtherBorderIsJoinedWhereItOverlaps) {
    document::Document document;
    document.art.push_back(Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    document.art.push_back(Polygon({{0, 0}, {3, 0.3f}, {7, -0.45f}, {10, 0}, {10, -10}, {0, -10}}));
    const document::Topology topology = document::PrepareTopology(document, Joining());
    const document::Art& upper = document.art[0];
    const document::Art& lower = document.art[1];
    ASSERT_EQ(lower.segments.size(), 6u);
    const auto onUpper = [&](const RealPoint& p) {
        return std::any_of(upper.segments.begin(), upper.segments.end(),
                           [&](const PathSegment& s) { return SamePoint(s.p, p); });
    };
    EXPECT_TRUE(onUpper(lower.segments[1].p));
    EXPECT_LE(std::abs(lower.segments[1].p.v), 0.3f);
    EXPECT_TRUE(SamePoint(lower.segments[2].p, {7, -0.45f}));
    EXPECT_FALSE(onUpper(lower.segments[2].p));
    MoveByPosition(document, 6.0f);
    const document::TopologyCheck check = document::CheckTopology(document, topology, 0.02);
    EXPECT_EQ(check.jointsSplit + check.contactsOpened + check.sharedOpened, 0u);
}

// The lower region's copy of the border overlaps the upper region, drawn
// on its own: anchors 0.1 into it alternate with anchors 0.3 into it
// (beyond ten tolerances), so no anchor near has a neighbour near, and the
// copies meet at no joint. Where both cover what lies between, they are
// one border all the same: the near anchors join the upper border, and the
// anchor between them then goes in as a sliver's. The same copy drawn as
// far below the border leaves a gap, and is left as drawn.
TEST(Topology, CopiesThatOverlapAreJoinedThoughTheNextAnchorLiesBeyondTheReach) {
    for (const float side : {1.0f, -1.0f}) {
        SCOPED_TRACE(side > 0 ? "overlap" : "gap");
        document::Document document;
        document.art.push_back(Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
        document.art.push_back(Polygon({{1, -5},
                                        {1, 0.3f * side},
                                        {3, 0.1f * side},
                                        {5, 0.3f * side},
                                        {7, 0.1f * side},
                                        {9, 0.3f * side},
                                        {9, -5}}));
        const document::Document before = document;
        // Found alone, the near anchors count as a border drawn twice where
        // joining takes them, so that the report says what --weld joins.
        document::Document found = document;
        EXPECT_EQ(document::PrepareTopology(found, document::TopologyOptions{}).drawnTwice > 0,
                  side > 0);
        const document::Topology topology = document::PrepareTopology(document, Joining());
        if (side < 0) {
            EXPECT_TRUE(SameDocument(document, before));
            continue;
        }
        const document::Art& upper = document.art[0];
        for (const PathSegment& s : document.art[1].segments) {
            if (s.p.h < 2 || s.p.h > 8) continue;
            SCOPED_TRACE(s.p.h);
            EXPECT_TRUE(std::any_of(upper.segments.begin(), upper.segments.end(),
                                    [&](const PathSegment& u) { return SamePoint(u.p, s.p); }));
        }
        MoveByPosition(document, 6.0f);
        const document::TopologyCheck check = document::CheckTopology(document, topology, 0.02);
        EXPECT_EQ(check.jointsSplit + check.contactsOpened + check.sharedOpened, 0u);
    }
}

// Two regions share a border up to J = (5, 0), then each runs on to its own
// corner on a coast, X and Y, 0.64 apart. Leaning towards each other, both
// cover the thin triangle J, X, Y, which the run would turn over into a
// gap: X and Y are welded. Leaning apart, the triangle is a gap in the
// drawing, left as drawn.
TEST(Topology, RegionsThatPartAtAJointOntoOneCoastAreWeldedWhereBothCoverTheWedge) {
    for (const float lean : {1.0f, -1.0f}) {
        SCOPED_TRACE(lean > 0 ? "overlap" : "gap");
        const RealPoint x{5 + 0.4f * lean, 3}, y{5 - 0.1f * lean, 3.4f};
        document::Document document;
        document.art.push_back(Polygon({{0, -10}, {5, -10}, {5, 0}, x, {0, 3}}));
        document.art.push_back(Polygon({{5, -10}, {10, -10}, {10, 3}, y, {5, 0}}));
        const document::Document before = document;
        const document::Topology topology = document::PrepareTopology(document, Joining());
        if (lean < 0) {
            EXPECT_TRUE(SameDocument(document, before));
            continue;
        }
        EXPECT_TRUE(SamePoint(document.art[0].segments[3].p, document.art[1].segments[3].p));
        MoveByPosition(document, 6.0f);
        const document::TopologyCheck check = document::CheckTopology(document, topology, 0.02);
        EXPECT_EQ(check.jointsSplit + check.contactsOpened + check.sharedOpened, 0u);
    }
}

// A narrow spike of the upper region into the lower one, both drawing its
// sides alike: the anchor halfway down its left side lies 0.05 from the
// right side, far from that side's ends, but so does its own path's right
// side, so nothing is joined across (that would pinch the spike).
TEST(Topology, ANarrowSpikeBothRegionsDrawIsLeftAsDrawn) {
    for (const bool lengthened : {false, true}) {
        SCOPED_TRACE(lengthened ? "lengthened" : "short");
        const document::Art upper = Polygon(
            {{0, 0}, {4.95f, 0}, {4.975f, -2.5f}, {5, -5}, {5.05f, 0}, {10, 0}, {10, 10}, {0, 10}});
        const document::Art lower = Polygon({{0, -10}, {10, -10}, {10, 0}, {5.05f, 0}, {5, -5},
                                             {4.975f, -2.5f}, {4.95f, 0}, {0, 0}});
        document::Document document;
        document.art.push_back(lengthened ? Lengthened(upper) : upper);
        document.art.push_back(lengthened ? Lengthened(lower) : lower);
        const document::Document before = document;
        document::PrepareTopology(document, Joining());
        EXPECT_TRUE(SameDocument(document, before));
    }
}

// The lower border bulges 2 into the upper region between the two joints:
// an overlap wider than fifty tolerances, left as drawn, unless the run
// moves anchors further apart than that, which could turn it into a gap.
TEST(Topology, AnOverlapIsMadeOneCourseUpToHowFarTheRunMovesAnchorsApart) {
    for (const double runMoves : {0.0, 1.5, 3.0}) {
        SCOPED_TRACE(runMoves);
        document::Document document;
        document.art.push_back(Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
        document.art.push_back(Polygon({{0, 0}, {5, 2}, {10, 0}, {10, -10}, {0, -10}}));
        const document::Document before = document;
        document::TopologyOptions options = Joining();
        options.runMoves = runMoves;
        const document::Topology topology = document::PrepareTopology(document, options);
        if (runMoves < 2.0) {
            EXPECT_TRUE(SameDocument(document, before));
            continue;
        }
        EXPECT_GT(topology.sliverAnchors, 0u);
        EXPECT_TRUE(AnchorsShared(document.art[0], document.art[1], -1, 11));
        // The bulge is gone: the two draw one course along y = 0.
        for (const document::Art& art : document.art)
            for (const PathSegment& segment : art.segments)
                EXPECT_FALSE(segment.p.v > 0.5f && segment.p.v < 3.0f) << segment.p.h;
    }
}

// Two regions that both draw the edge T-X the same way round, one from W
// (W, T, X) and the other on to W (T, X, W): both cover the triangle, which
// a run can turn over into a gap. Where it is thin, the later region in
// document order gives it up (its own edge of the triangle takes the
// opposite corner in the middle); a wide one is left as drawn.
TEST(Topology, ATriangleTwoRegionsBothCoverIsGivenUpByTheLaterWhereThin) {
    for (const float scale : {1.0f, 5.0f}) {
        for (const bool fromWFirst : {true, false}) {
            SCOPED_TRACE(std::to_string(scale) + (fromWFirst ? ", W T X first" : ", T X W first"));
            const RealPoint w{scale, 0}, t{-0.4f * scale, scale}, x{0, 0};
            const document::Art fromW =
                Polygon({w, t, x, {-3 * scale, -2 * scale}, {3 * scale, -2 * scale}});
            const document::Art toW =
                Polygon({t, x, w, {3 * scale, 3 * scale}, {-3 * scale, 3 * scale}});
            document::Document document;
            document.art = fromWFirst ? std::vector{fromW, toW} : std::vector{toW, fromW};
            const document::Document before = document;
            const Vec middle{(w.h + t.h + x.h) / 3.0, (w.v + t.v + x.v) / 3.0};
            ASSERT_TRUE(document::InsideFill(document, 0, middle));
            ASSERT_TRUE(document::InsideFill(document, 1, middle));
            document::PrepareTopology(document, Joining());
            if (scale > 1) {
                EXPECT_TRUE(SameDocument(document, before));
                continue;
            }
            EXPECT_TRUE(document::InsideFill(document, 0, middle));
            EXPECT_FALSE(document::InsideFill(document, 1, middle));
            EXPECT_EQ(document.art[0].segments.size(), before.art[0].segments.size());
            EXPECT_EQ(document.art[1].segments.size(), before.art[1].segments.size() + 1);
        }
    }
}

// Three regions at (10, 0): the middle one draws the lower one's border and,
// from its end, its border with the upper one back at an acute angle, its
// first anchor 0.1 beside the lower border, 0.2 from its end. That anchor
// goes into the lower border, and into the middle region's copy of it too.
TEST(Topology, AWedgeBesideASharedBorderIsTakenIntoBothCopiesOfIt) {
    document::Document document;
    document.art.push_back(Polygon({{10, 0}, {10, 10}, {0, 10}, {0, 2}, {5, 2}, {9.8f, 0.1f}}));
    document.art.push_back(Polygon({{0, 0}, {10, 0}, {9.8f, 0.1f}, {5, 2}, {0, 2}}));
    document.art.push_back(Polygon({{0, 0}, {10, 0}, {10, -10}, {0, -10}}));
    const document::Topology topology = document::PrepareTopology(document, Joining());
    EXPECT_TRUE(AnchorsShared(document.art[1], document.art[2], -1, 11));
    MoveByPosition(document, 6.0f);
    const document::TopologyCheck check = document::CheckTopology(document, topology, 0.02);
    EXPECT_EQ(check.jointsSplit + check.contactsOpened + check.sharedOpened, 0u);
    // Each segment of the lower region's border is one the middle region draws.
    const document::Art& middle = document.art[1];
    const document::Art& lower = document.art[2];
    const auto same = [](Vec p, Vec q) { return p.x == q.x && p.y == q.y; };
    for (std::size_t k = 0; k < document::SegmentCount(lower); ++k) {
        const Cubic segment = document::SegmentOf(lower, k);
        if (segment.p0.y < -5 || segment.p3.y < -5) continue;  // its far side
        bool drawn = false;
        for (std::size_t j = 0; j < document::SegmentCount(middle); ++j) {
            const Cubic other = document::SegmentOf(middle, j);
            drawn = drawn || (same(other.p0, segment.p0) && same(other.p3, segment.p3)) ||
                    (same(other.p0, segment.p3) && same(other.p3, segment.p0));
        }
        EXPECT_TRUE(drawn) << "lower segment " << k;
    }
}

// Three counties of a public map where two wedge anchors of one lie beside
// its border with the next (coordinates less 880, 150): both go into that
// border and into the wedge's own copy of it, though the wedge's own
// segment lies nearer the second of them than that copy.
TEST(Topology, AWedgeTwoAnchorsDeepIsTakenIntoBothCopiesOfTheBorder) {
    document::Document document;
    document.art.push_back(Polygon(
        {{7.61f, 5.37f}, {8.243f, 5.27f}, {10.461f, 5.879f}, {11.199f, 6.411f}, {11.393f, 6.956f},
         {12.864f, 8.202f}, {12.976f, 8.262f}, {13.194f, 8.242f}, {7.376f, 10.773f},
         {7.243f, 11.389f}, {6.036f, 11.551f}, {5.704f, 10.801f}, {6.086f, 9.888f},
         {5.656f, 9.593f}, {5.624f, 9.533f}, {5.681f, 9.226f}, {8.067f, 6.639f}}));
    document.art.push_back(Polygon({{13.19f, 8.24f}, {14.572f, 7.039f}, {14.862f, 7.585f},
                                    {15.335f, 7.621f}, {15.294f, 15.216f}, {7.845f, 18.302f},
                                    {7.701f, 18.362f}, {7.613f, 18.083f}, {7.628f, 15.485f},
                                    {7.742f, 13.324f}, {7.87f, 12.142f}, {7.693f, 11.001f},
                                    {7.373f, 10.776f}}));
    document.art.push_back(Polygon(
        {{4.33f, -3.73f},   {8.684f, -5.378f},  {8.892f, -5.112f},  {9.923f, -3.513f},
         {10.251f, -2.268f}, {10.415f, -2.178f}, {11.504f, -1.882f}, {12.87f, -3.2f},
         {13.852f, -4.437f}, {13.981f, -4.236f}, {15.305f, 0.072f},  {15.378f, 0.505f},
         {15.45f, 2.081f},   {15.37f, 2.892f},   {15.161f, 3.912f},  {15.337f, 7.624f},
         {14.865f, 7.588f},  {14.574f, 7.042f},  {13.193f, 8.243f},  {12.975f, 8.263f},
         {12.863f, 8.203f},  {11.392f, 6.957f},  {11.198f, 6.411f},  {10.459f, 5.88f},
         {8.242f, 5.27f},    {7.609f, 5.37f},    {7.402f, 4.767f},   {5.27f, -1.163f}}));
    document::PrepareTopology(document, Joining());
    // The border of the first two runs from (7.37, 10.78) to (13.19, 8.24).
    const document::Art& wedge = document.art[0];
    const document::Art& next = document.art[1];
    const auto same = [](Vec p, Vec q) { return p.x == q.x && p.y == q.y; };
    const auto onBorder = [](Vec p) { return p.x > 7 && p.x < 13.3 && p.y > 8 && p.y < 11; };
    std::size_t along = 0;
    for (std::size_t k = 0; k < document::SegmentCount(next); ++k) {
        const Cubic segment = document::SegmentOf(next, k);
        if (!onBorder(segment.p0) || !onBorder(segment.p3)) continue;
        ++along;
        bool drawn = false;
        for (std::size_t j = 0; j < document::SegmentCount(wedge); ++j) {
            const Cubic other = document::SegmentOf(wedge, j);
            drawn = drawn || (same(other.p0, segment.p0) && same(other.p3, segment.p3)) ||
                    (same(other.p0, segment.p3) && same(other.p3, segment.p0));
        }
        EXPECT_TRUE(drawn) << "segment " << k << " from " << segment.p0.x << "," << segment.p0.y;
    }
    EXPECT_GE(along, 1u);
}

// The positions of art's anchors from the first at from, forward to the
// first at to after it, both included; empty where either is missing.
std::vector<RealPoint> Stretch(const document::Art& art, RealPoint from, RealPoint to) {
    const std::size_t n = art.segments.size();
    for (std::size_t s = 0; s < n; ++s) {
        if (!SamePoint(art.segments[s].p, from)) continue;
        std::vector<RealPoint> stretch{from};
        for (std::size_t k = 1; k <= n; ++k) {
            stretch.push_back(art.segments[(s + k) % n].p);
            if (SamePoint(stretch.back(), to)) return stretch;
        }
    }
    return {};
}

// Three states of a public map meeting at an acute corner J (coordinates
// less 400, 185): the west one's wedge ends in anchor A of its border with
// the north one, 0.13 beside its border J-D with the south one, which the
// south one draws too; and the south one's border with the north one
// zigzags back to anchor B, 0.15 beside J-D on the other side. Whatever the
// pass takes into J-D, the west and south ones still draw that border alike.
TEST(Topology, ABorderTwoRegionsShareStaysSharedWithAnchorsBesideItOnBothSides) {
    const RealPoint j{10.686f, 7.025f}, d{9.087f, 8.491f}, a{10.478f, 7.044f},
        b{10.582f, 7.317f}, c{10.848f, 7.159f}, end{7.933f, 9.088f};
    const std::vector<RealPoint> westAndNorth = {{9.339f, 6.309f}, {9.561f, 6.359f},
                                                 {9.664f, 6.554f}, {9.798f, 6.544f},
                                                 {9.901f, 6.729f}, {10.02f, 6.734f},
                                                 {10.064f, 6.905f}, a, j};
    const std::vector<RealPoint> northAndSouth = {
        j, c, b, {10.597f, 7.469f}, {10.819f, 7.571f}, {10.848f, 7.987f}, {11.056f, 8.131f},
        {11.159f, 8.371f}};
    const std::vector<RealPoint> westAndSouth = {j, d, {8.54f, 8.672f}, {8.214f, 8.861f}, end};
    document::Document document;
    std::vector<RealPoint> west = westAndNorth;
    west.insert(west.end(), westAndSouth.begin() + 1, westAndSouth.end());
    west.insert(west.end(), {{6, 9.088f}, {6, 6.309f}});
    std::vector<RealPoint> north(northAndSouth.rbegin(), northAndSouth.rend());
    north.insert(north.end(), westAndNorth.rbegin() + 1, westAndNorth.rend());
    north.insert(north.end(), {{9.3f, 4}, {14, 4}, {14, 8.371f}});
    std::vector<RealPoint> south = northAndSouth;
    south.insert(south.end(), {{11.2f, 11}, {7.9f, 11}});
    south.insert(south.end(), westAndSouth.rbegin(), westAndSouth.rend() - 1);
    document.art = {Polygon(west), Polygon(north), Polygon(south)};
    const document::Document before = document;
    document::PrepareTopology(document, Joining());
    const std::vector<RealPoint> inWest = Stretch(document.art[0], j, end);
    std::vector<RealPoint> inSouth = Stretch(document.art[2], end, j);
    std::reverse(inSouth.begin(), inSouth.end());
    ASSERT_FALSE(inWest.empty());
    ASSERT_EQ(inWest.size(), inSouth.size());
    for (std::size_t i = 0; i < inWest.size(); ++i)
        EXPECT_TRUE(SamePoint(inWest[i], inSouth[i])) << "anchor " << i << " of the border";
    // No anchor went further than the near-miss reach (ten tolerances).
    for (std::size_t art = 0; art < 3; ++art) {
        for (const PathSegment& was : before.art[art].segments) {
            const auto& now = document.art[art].segments;
            EXPECT_TRUE(std::any_of(now.begin(), now.end(), [&](const PathSegment& s) {
                return std::hypot(s.p.h - was.p.h, s.p.v - was.p.v) <= 0.2;
            })) << "path " << art << ", anchor at " << was.p.h << "," << was.p.v;
        }
    }
}

// Two small islands of one country, 0.35 apart, in a lake of another that
// draws them as holes (coordinates of a public world map, less 571, 496):
// the islands step alike by chance, but pieces of one shape are one region,
// so neither is taken for a shifted copy of the other, and each island and
// its hole still draw one outline.
TEST(Topology, IslandsOfOneShapeAreNotShiftedCopiesOfEachOther) {
    const std::vector<RealPoint> first = {{1.117f, 0.664f}, {1.061f, 0.815f}, {0.945f, 0.813f},
                                          {0.836f, 0.679f}, {0.871f, 0.575f}, {0.976f, 0.543f},
                                          {1.068f, 0.582f}};
    const std::vector<RealPoint> second = {
        {1.335f, 0.940f}, {1.236f, 0.963f}, {1.174f, 0.912f}, {1.189f, 0.760f},
        {1.224f, 0.650f}, {1.322f, 0.633f}, {1.390f, 0.662f}, {1.437f, 0.712f},
        {1.438f, 0.793f}, {1.409f, 0.876f}};
    document::Document document;
    document.art.push_back(Polygon(first));
    document.art.push_back(Polygon(second));
    document.art[1].subpath = 1;
    document.art.push_back(Polygon({{-5, -5}, {5, -5}, {5, 5}, {-5, 5}}));
    for (const auto* island : {&second, &first}) {  // holes drawn the other way round
        document.art.push_back(Polygon({island->rbegin(), island->rend()}));
        document.art.back().subpath = static_cast<uint32_t>(document.art.size() - 3);
    }
    const document::Topology topology = document::PrepareTopology(document, Joining());
    EXPECT_EQ(topology.shifted, 0u);
    // Each island and its hole: the same anchors.
    for (const auto& [island, hole] : {std::pair(0, 4), std::pair(1, 3)}) {
        SCOPED_TRACE(island);
        EXPECT_TRUE(AnchorsShared(document.art[island], document.art[hole], -1, 3));
    }
}

// A staircase border whose lower copy is shifted 0.25 right and 0.25 up,
// step for step (one region of a public map drawn in two pieces carries
// such a copy): along the treads it overlaps the upper region, up the
// risers it leaves a gap, and a riser is the step that stands most across
// the shift. The treads are copies all the same, beyond where borders drawn
// twice are joined anchor by anchor: the lower path's anchors move onto
// the upper's, and the run keeps the border whole.
TEST(Topology, AShiftedCopyJoinsWhereItOverlapsThoughItsWidestSliverIsAGap) {
    const std::vector<RealPoint> stairs = {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {3, 2}, {4, 2}};
    std::vector<RealPoint> upper = stairs, lower;
    upper.insert(upper.end(), {{4, 10}, {0, 10}});
    for (const RealPoint& p : stairs) lower.push_back({p.h + 0.25f, p.v + 0.25f});
    lower.insert(lower.end(), {{4.25f, -10}, {0.25f, -10}});
    document::Document document;
    document.art.push_back(Polygon(upper));
    document.art.push_back(Polygon(lower));
    const document::Document before = document;
    const document::Topology topology = document::PrepareTopology(document, Joining());
    EXPECT_EQ(topology.shifted, stairs.size());
    for (std::size_t k = 0; k < stairs.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(SamePoint(document.art[1].segments[k].p, document.art[0].segments[k].p));
    }
    EXPECT_LE(LargestMove(before, document), 0.36f);
    MoveByPosition(document, 6.0f);
    const document::TopologyCheck check = document::CheckTopology(document, topology, 0.02);
    EXPECT_EQ(check.jointsSplit + check.contactsOpened + check.sharedOpened, 0u);
}

// Two regions sharing an edge drawn in opposite directions.
struct SharedEdge {
    const char* name;
    Cubic edge;  // as the first region runs it
    bool join;
    std::optional<Cubic> other = std::nullopt;  // the second's drawing of it, where it differs
};

document::Document SharedEdgeMap(const Cubic& edge, const Cubic& other) {
    document::Art first = Polygon({Host(edge.p0), Host(edge.p3), {0, -10}});
    document::Art second = Polygon({Host(other.p3), Host(other.p0), {0, 10}});
    if (!edge.line) {
        first.segments[0].out = Host(edge.c1);
        first.segments[1].in = Host(edge.c2);
    }
    if (!other.line) {
        second.segments[0].out = Host(other.c2);
        second.segments[1].in = Host(other.c1);
    }
    document::Document document;
    document.art.push_back(first);
    document.art.push_back(second);
    return document;
}

TEST(Topology, SubdivisionCutsASharedBorderAtTheSamePointsInBothDirections) {
    const Cubic line{{0, 0}, {0, 0}, {13, 1}, {13, 1}, true};
    const Cubic curve{{0, 0}, {4, 6}, {9, -5}, {13, 1}, false};
    // A line written as a curve, a handle a hair off its anchor, as some
    // map data draws every border.
    const Cubic alongLine{{0, 0}, {0.001f, 0}, {13, 1}, {13, 1}, false};
    const SharedEdge cases[] = {{"line", line, false},
                                {"line, joined", line, true},
                                {"curve", curve, false},
                                {"curve, joined", curve, true},
                                {"a line and a curve along it", line, false, alongLine},
                                {"a curve along a line and the line", alongLine, true, line}};
    constexpr double kLength = 3.0;
    for (const SharedEdge& c : cases) {
        SCOPED_TRACE(c.name);
        document::Document document = SharedEdgeMap(c.edge, c.other.value_or(c.edge));
        document::TopologyOptions options = Joining(kLength);
        options.join = c.join;
        const document::Topology topology = document::PrepareTopology(document, options);
        const document::Art& first = document.art[0];
        const document::Art& second = document.art[1];
        // No segment longer than the length, and the border's pieces equal.
        for (const document::Art* art : {&first, &second}) {
            for (std::size_t k = 0; k < document::SegmentCount(*art); ++k)
                EXPECT_LE(document::LengthOf(document::SegmentOf(*art, k)), kLength * (1 + 1e-6));
        }
        const std::size_t pieces =
            static_cast<std::size_t>(std::ceil(document::LengthOf(c.edge) / kLength));
        ASSERT_GE(pieces, 5u);
        // first: p0, the cuts, p3, ...; second: p3, the cuts backwards, p0, ...
        for (std::size_t i = 1; i < pieces; ++i) {
            EXPECT_TRUE(SamePoint(first.segments[i].p, second.segments[pieces - i].p)) << i;
        }
        // The pieces themselves, handles too, so that the run moves them alike.
        for (std::size_t i = 0; i < pieces; ++i) {
            const Cubic a = document::SegmentOf(first, i);
            const Cubic b = document::Reversed(document::SegmentOf(second, pieces - 1 - i));
            EXPECT_TRUE(a.p0.x == b.p0.x && a.p0.y == b.p0.y && a.c1.x == b.c1.x &&
                        a.c1.y == b.c1.y && a.c2.x == b.c2.x && a.c2.y == b.c2.y)
                << "piece " << i;
        }
        EXPECT_LT(Stray(first, c.edge), 1e-3);
        EXPECT_EQ(topology.shared.size(), pieces);

        MoveByPosition(document, 2.0f);
        const document::TopologyCheck check = document::CheckTopology(document, topology, 0.02);
        EXPECT_EQ(check.sharedOpened, 0u);
    }
}

TEST(Topology, TwoCurvesBetweenTheSameAnchorsBecomeOneWhereTheyNearlyAgree) {
    const Cubic curve{{0, 0}, {4, 6}, {9, -5}, {13, 1}, false};
    const Cubic line{{0, 0}, {0, 0}, {13, 1}, {13, 1}, true};
    // Along the line within 0.05, at another pace: handles a tenth of the
    // way in from each end.
    const Cubic alongLine{{0, 0}, {1.3f, 0.15f}, {11.7f, 0.85f}, {13, 1}, false};
    struct Case {
        const char* name;
        Cubic first, second;  // each region's drawing, as the first runs it
        bool one;
    };
    const Case cases[] = {
        {"handles 0.1 off", curve, {{0, 0}, {4, 6.1f}, {9, -5.1f}, {13, 1}, false}, true},
        {"handles 3 off", curve, {{0, 0}, {4, 9}, {9, -8}, {13, 1}, false}, false},
        {"a line and a curve along it", line, alongLine, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document::Document document = SharedEdgeMap(c.first, c.second);
        const document::Art& second = document.art[1];
        const document::Topology topology = document::PrepareTopology(document, Joining());
        EXPECT_EQ(topology.curvesMadeOne, c.one ? 1u : 0u);
        // Its copy runs from p3 to p0.
        const bool same = SamePoint(second.segments[0].out, Host(c.first.c2)) &&
                          SamePoint(second.segments[1].in, Host(c.first.c1));
        EXPECT_EQ(same, c.one);
        EXPECT_EQ(topology.shared.size(), c.one ? 1u : 0u);
    }
}

TEST(Topology, NearMissesAreNamedNotJoined) {
    struct Case {
        float off;  // how far the anchor lies from the other region's edge
        std::size_t nearMisses;
    };
    const Case cases[] = {{0.05f, 1}, {0.19f, 1}, {0.3f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.off);
        TJunction straight = kTJunctions[0];
        document::Document document = TJunctionMap(straight);
        document.art[1].segments[0].p.v += c.off;
        document.art[1].segments[0].in = document.art[1].segments[0].out =
            document.art[1].segments[0].p;
        const document::Document before = document;
        const document::Topology topology = document::PrepareTopology(document, Joining());
        EXPECT_TRUE(SameDocument(document, before));
        EXPECT_TRUE(topology.contacts.empty());
        ASSERT_EQ(topology.nearMisses.size(), c.nearMisses);
        if (c.nearMisses == 0) continue;
        EXPECT_NEAR(topology.nearMisses[0].distance, c.off, 1e-4);
        MoveByPosition(document, 2.0f);
        EXPECT_EQ(document::CheckTopology(document, topology, 0.02).nearMissesWidened, 1u);
    }
}

TEST(Topology, PathAtTheSegmentLimitIsLeftAsItWasWithAWarning) {
    document::Document document;
    document::Art full;
    for (int i = 0; i < document::kMaxSegments; ++i)
        full.segments.push_back(Corner(static_cast<float>(i), 0));
    full.closed = false;
    document.art.push_back(full);
    document.art.push_back(Polygon({{10.5f, 0}, {10.5f, 5}, {12, 5}}));
    const document::Document before = document;
    const document::Topology topology = document::PrepareTopology(document, Joining());
    EXPECT_EQ(document.art[0].segments.size(), static_cast<std::size_t>(document::kMaxSegments));
    EXPECT_TRUE(SameDocument(document, before));
    ASSERT_EQ(topology.warnings.size(), 1u);
    EXPECT_NE(topology.warnings[0].find("32767"), std::string::npos) << topology.warnings[0];
    ASSERT_EQ(topology.contacts.size(), 1u);
    EXPECT_FALSE(topology.contacts[0].joined);

    // Subdividing a shared border that the full path cannot take cuts
    // neither copy of it.
    document::Document shared;
    shared.art.push_back(full);
    shared.art.push_back(Polygon({{0, 0}, {1, 0}, {0, 5}}));
    const document::Topology cut = document::PrepareTopology(shared, Joining(0.4));
    EXPECT_EQ(shared.art[0].segments.size(), static_cast<std::size_t>(document::kMaxSegments));
    EXPECT_TRUE(SamePoint(shared.art[1].segments[1].p, {1, 0}));
    EXPECT_FALSE(cut.warnings.empty());
}

// Two filled squares side by side with a strip of background between
// (gap wide; negative: they overlap), the left one's edge with anchors at
// heights 3 and 7, the right one's at 5, and a third square below the right
// one sharing its corner at the gap.
document::Document GapMap(float gap) {
    const float x = 10 + gap;
    document::Document document;
    document.art.push_back(Polygon({{0, 0}, {10, 0}, {10, 3}, {10, 7}, {10, 10}, {0, 10}}));
    document.art.push_back(Polygon({{x, 0}, {20, 0}, {20, 10}, {x, 10}, {x, 5}}));
    document.art.push_back(Polygon({{x, 0}, {x, -10}, {20, -10}, {20, 0}}));
    for (document::Art& art : document.art) art.style.fillPaint = 1;
    return document;
}

TEST(Topology, RegionsAThinGapApartMoveAcrossItAsOneSoTheGapKeepsItsShape) {
    struct Case {
        float gap;
        bool oneShape;  // the two squares are pieces of one shape
        bool paired;
    };
    // Under fifty tolerances across, paired; wider, left; two pieces of one
    // region (islands), paired too.
    const Case cases[] = {
        {0.3f, false, true}, {0.9f, false, true}, {1.5f, false, false}, {0.3f, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gap << (c.oneShape ? " one shape" : ""));
        document::Document document = GapMap(c.gap);
        if (c.oneShape) {
            document.art[1].subpath = 1;
            document.art.pop_back();
        }
        const document::Document drawn = document;
        const document::Topology topology = document::PrepareTopology(document, Joining());
        EXPECT_EQ(topology.facingAnchors > 0, c.paired);
        if (!c.paired) {
            EXPECT_TRUE(topology.followers.empty());
            EXPECT_TRUE(SameDocument(document, drawn));
            continue;
        }
        // Each side has an anchor facing each of the other's, at heights
        // 0, 3, 5, 7 and 10, and nothing is drawn differently.
        const auto edge = [](const document::Art& art, float x) {
            std::vector<RealPoint> on;
            for (const PathSegment& s : art.segments)
                if (s.p.h == x) on.push_back(s.p);
            std::sort(on.begin(), on.end(),
                      [](const RealPoint& a, const RealPoint& b) { return a.v < b.v; });
            return on;
        };
        const std::vector<RealPoint> left = edge(document.art[0], 10);
        const std::vector<RealPoint> right = edge(document.art[1], 10 + c.gap);
        ASSERT_EQ(left.size(), 5u);
        ASSERT_EQ(right.size(), 5u);
        for (std::size_t i = 0; i < left.size(); ++i) EXPECT_EQ(left[i].v, right[i].v);
        EXPECT_LT(Stray(document.art[1], document::SegmentOf(drawn.art[1], 3)), 1e-5);

        const document::Document before = document;
        MoveByPosition(document, 2.0f);
        // The check tells a run that moved them apart.
        EXPECT_GT(document::CheckTopology(document, topology, 0.02).facingApart, 0u);
        document::FollowLeaders(document, topology.followers);
        // Facing anchors lie as far apart as before, handles too.
        const auto at = [&](const document::Document& d, uint32_t art, const RealPoint& p) {
            const auto& segments = before.art[art].segments;
            for (std::size_t s = 0; s < segments.size(); ++s)
                if (SamePoint(segments[s].p, p)) return d.art[art].segments[s];
            ADD_FAILURE() << "no anchor at " << p.h << "," << p.v;
            return PathSegment{};
        };
        for (std::size_t i = 0; i < left.size(); ++i) {
            const PathSegment l = at(document, 0, left[i]), r = at(document, 1, right[i]);
            EXPECT_NEAR(r.p.h - l.p.h, c.gap, 1e-4);
            EXPECT_NEAR(r.p.v - l.p.v, 0.0, 1e-4);
            EXPECT_NEAR(r.out.h - l.out.h, c.gap, 1e-4);
        }
        // The third square still shares the right one's corner and border.
        const document::TopologyCheck check = document::CheckTopology(document, topology, 0.02);
        EXPECT_EQ(check.jointsSplit, 0u);
        EXPECT_EQ(check.sharedOpened, 0u);
        EXPECT_EQ(check.facingApart, 0u);
    }
}

// The anchors of art before, each with its position after: by position
// before.
PathSegment After(const document::Document& before, const document::Document& after, uint32_t art,
                  RealPoint at) {
    const auto& segments = before.art[art].segments;
    for (std::size_t s = 0; s < segments.size(); ++s)
        if (SamePoint(segments[s].p, at)) return after.art[art].segments[s];
    ADD_FAILURE() << "no anchor at " << at.h << "," << at.v;
    return PathSegment{};
}

TEST(Topology, AnInletOfOneRegionKeepsItsWidthThroughTheRun) {
    // A square with an inlet 0.3 wide and 7 deep from its top edge; its
    // sides have anchors at different heights.
    document::Document document;
    document.art.push_back(Polygon({{0, 0},
                                    {10, 0},
                                    {10, 10},
                                    {5.15f, 10},
                                    {5.15f, 6},
                                    {5.15f, 3},
                                    {4.85f, 3},
                                    {4.85f, 4.5f},
                                    {4.85f, 10},
                                    {0, 10}}));
    document.art[0].style.fillPaint = 1;
    const document::Topology topology = document::PrepareTopology(document, Joining());
    EXPECT_GT(topology.facingAnchors, 0u);
    // Each side took an anchor facing the other's.
    std::vector<float> right, left;
    for (const PathSegment& s : document.art[0].segments) {
        if (s.p.h == 5.15f) right.push_back(s.p.v);
        if (s.p.h == 4.85f) left.push_back(s.p.v);
    }
    std::sort(right.begin(), right.end());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(right, (std::vector<float>{3, 4.5f, 6, 10}));
    EXPECT_EQ(left, right);

    const document::Document before = document;
    MoveByPosition(document, 2.0f);
    document::FollowLeaders(document, topology.followers);
    for (const float v : right) {
        SCOPED_TRACE(v);
        const RealPoint r = After(before, document, 0, {5.15f, v}).p;
        const RealPoint l = After(before, document, 0, {4.85f, v}).p;
        EXPECT_NEAR(r.h - l.h, 0.3, 1e-4);
        EXPECT_NEAR(r.v - l.v, 0.0, 1e-4);
    }
}

TEST(Topology, ASpeckMovesWholeAndAHoleIsNotLookedAcross) {
    // Two squares 0.4 apart; the west one has a hole 0.2 wide half a unit
    // in from its east edge, the hole's west side shorter than its east
    // side. Off to the east, an island 0.2 across: a speck.
    document::Document document;
    document.art.push_back(Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    document::Art hole = Polygon({{9.3f, 4.2f}, {9.3f, 5.8f}, {9.5f, 6}, {9.5f, 4}});
    hole.subpath = 1;
    document.art.push_back(hole);
    document.art.push_back(Polygon({{10.4f, 0}, {20, 0}, {20, 10}, {10.4f, 10}}));
    document.art.push_back(Polygon({{25, 5}, {25.2f, 5}, {25.2f, 5.2f}, {25, 5.2f}}));
    for (document::Art& art : document.art) art.style.fillPaint = 1;
    const document::Document drawn = document;
    const document::Topology topology = document::PrepareTopology(document, Joining());
    EXPECT_EQ(topology.speckAnchors, 4u);
    // The hole's east side faces both edges and is paired with them; its
    // west side looks across the hole and is not.
    const auto heights = [&](uint32_t art, float x) {
        std::vector<float> on;
        for (const PathSegment& s : document.art[art].segments)
            if (s.p.h == x) on.push_back(s.p.v);
        std::sort(on.begin(), on.end());
        return on;
    };
    EXPECT_EQ(heights(0, 10), (std::vector<float>{0, 4, 6, 10}));
    EXPECT_EQ(heights(2, 10.4f), (std::vector<float>{0, 4, 6, 10}));

    MoveByPosition(document, 2.0f);
    document::FollowLeaders(document, topology.followers);
    const auto& speck = document.art[3].segments;
    for (std::size_t k = 1; k < speck.size(); ++k) {
        const RealPoint q = drawn.art[3].segments[k].p, q0 = drawn.art[3].segments[0].p;
        EXPECT_NEAR(speck[k].p.h - speck[0].p.h, q.h - q0.h, 1e-4) << k;
        EXPECT_NEAR(speck[k].p.v - speck[0].p.v, q.v - q0.v, 1e-4) << k;
    }
}

}  // namespace
