// Joints found through the grid against every pair measured one by one, on
// documents whose cells spread far apart, and at the tolerance's very edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "document/Joints.h"

namespace {

using Pair = std::tuple<uint32_t, uint32_t, uint32_t, uint32_t>;

Pair AsPair(const document::Joint& joint) {
    return {joint.a.art, joint.a.segment, joint.b.art, joint.b.segment};
}

// Every pair of anchors of two different selected paths, measured directly.
std::vector<Pair> EveryJoint(const document::Document& document, double tolerance) {
    std::vector<Pair> pairs;
    for (uint32_t a = 0; a < document.art.size(); ++a) {
        for (uint32_t b = a + 1; b < document.art.size(); ++b) {
            if (!document.art[a].selected || !document.art[b].selected) continue;
            const auto& first = document.art[a].segments;
            const auto& second = document.art[b].segments;
            for (uint32_t s = 0; s < first.size(); ++s) {
                for (uint32_t t = 0; t < second.size(); ++t) {
                    const double dx = static_cast<double>(first[s].p.h) - second[t].p.h;
                    const double dy = static_cast<double>(first[s].p.v) - second[t].p.v;
                    if (std::hypot(dx, dy) <= tolerance) pairs.emplace_back(a, s, b, t);
                }
            }
        }
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

std::vector<Pair> Found(const document::Document& document, double tolerance) {
    std::vector<Pair> pairs;
    for (const document::Joint& joint : document::FindJoints(document, tolerance))
        pairs.push_back(AsPair(joint));
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

document::Art PathThrough(const std::vector<RealPoint>& points) {
    document::Art art;
    for (const RealPoint& p : points) {
        PathSegment segment{};
        segment.p = segment.in = segment.out = p;
        art.segments.push_back(segment);
    }
    return art;
}

// Clusters of anchors near a few centres millions of cells apart (and on
// both sides of zero), some exactly on one another, some a hair apart;
// spread as far as the float range, more cells apart than 32 bits count.
document::Document ScatteredClusters(std::mt19937& random, float spread) {
    std::uniform_real_distribution<float> centre(-spread, spread);
    std::uniform_real_distribution<float> near(-0.05f, 0.05f);
    std::vector<RealPoint> centres;
    for (int i = 0; i < 40; ++i) centres.push_back({centre(random), centre(random)});
    document::Document document;
    for (int a = 0; a < 300; ++a) {
        std::vector<RealPoint> points;
        for (int s = 0; s < 4; ++s) {
            const RealPoint& c = centres[random() % centres.size()];
            if (random() % 3 == 0) {
                points.push_back(c);  // exactly on the centre
            } else {
                points.push_back({c.h + near(random), c.v + near(random)});
            }
        }
        document.art.push_back(PathThrough(points));
        document.art.back().selected = random() % 10 != 0;
    }
    return document;
}

TEST(Joints, TheGridFindsExactlyThePairsMeasuredOneByOne) {
    std::mt19937 random(3);
    for (int round = 0; round < 6; ++round) {
        const document::Document document = ScatteredClusters(random, round < 4 ? 2.0e5f : 1.0e30f);
        for (const double tolerance : {0.0, 0.02, 0.07}) {
            const std::vector<Pair> expected = EveryJoint(document, tolerance);
            EXPECT_FALSE(expected.empty());
            EXPECT_EQ(Found(document, tolerance), expected)
                << "round " << round << ", tolerance " << tolerance;
        }
    }
}

// Joints kept up to date where anchors moved, by looking around those alone
// (a few moved) or finding all anew (many): the joints found anew, in
// document order.
TEST(Joints, JointsKeptUpToDateWhereAnchorsMovedAreTheJointsFoundAnew) {
    std::mt19937 random(7);
    for (const float spread : {2.0e5f, 1.0e30f}) {
        for (const std::size_t moves : {std::size_t{1}, std::size_t{12}, std::size_t{400}}) {
            document::Document document = ScatteredClusters(random, spread);
            std::vector<document::Joint> joints = document::FindJoints(document, 0.02);
            // Each moved anchor onto another one or a hair beside it, on
            // selected paths and not; one anchor moved twice counts once.
            std::vector<document::AnchorRef> moved;
            std::uniform_real_distribution<float> hair(-0.03f, 0.03f);
            for (std::size_t m = 0; m < moves; ++m) {
                const document::AnchorRef ref{static_cast<uint32_t>(random() % 300),
                                              static_cast<uint32_t>(random() % 4)};
                const RealPoint to = document.art[random() % 300].segments[random() % 4].p;
                document.art[ref.art].segments[ref.segment].p =
                    random() % 2 == 0 ? to : RealPoint{to.h + hair(random), to.v + hair(random)};
                if (std::none_of(moved.begin(), moved.end(), [&](const document::AnchorRef& r) {
                        return r.art == ref.art && r.segment == ref.segment;
                    }))
                    moved.push_back(ref);
            }
            document::UpdateJoints(document, 0.02, moved, joints);
            document::InDocumentOrder(document, joints);
            std::vector<Pair> kept;
            for (const document::Joint& joint : joints) kept.push_back(AsPair(joint));
            EXPECT_EQ(kept, Found(document, 0.02)) << "spread " << spread << ", moves " << moves;
        }
    }
}

// Pairs apart: those within the width that the tolerance leaves out, in
// the order FindJoints gives them, at the edges of both distances too.
TEST(Joints, PairsApartAreTheJointsWithinTheWidthBeyondTheTolerance) {
    std::mt19937 random(5);
    for (int round = 0; round < 3; ++round) {
        const document::Document document = ScatteredClusters(random, round < 2 ? 2.0e5f : 1.0e30f);
        for (const auto& [tolerance, width] : {std::pair(0.0, 0.02), std::pair(0.02, 0.07)}) {
            std::vector<Pair> expected;
            for (const document::Joint& joint : document::FindJoints(document, width)) {
                const RealPoint a = document.art[joint.a.art].segments[joint.a.segment].p;
                const RealPoint b = document.art[joint.b.art].segments[joint.b.segment].p;
                if (!document::Within(a, b, tolerance)) expected.push_back(AsPair(joint));
            }
            // Far out, a hair apart is the same float: every pair at one position.
            EXPECT_TRUE(round == 2 || !expected.empty()) << "round " << round;
            std::vector<Pair> found;
            std::vector<document::Joint> joints;
            for (const document::Joint& joint :
                 document::FindPairsApart(document, tolerance, width, &joints))
                found.push_back(AsPair(joint));
            EXPECT_EQ(found, expected) << "round " << round << ", tolerance " << tolerance;
            // The rest, from the same search: the joints within the tolerance.
            std::vector<Pair> nearer, within;
            for (const document::Joint& joint : joints) nearer.push_back(AsPair(joint));
            for (const document::Joint& joint : document::FindJoints(document, tolerance))
                within.push_back(AsPair(joint));
            std::sort(nearer.begin(), nearer.end());
            std::sort(within.begin(), within.end());
            EXPECT_FALSE(within.empty()) << "round " << round << ", tolerance " << tolerance;
            EXPECT_EQ(nearer, within) << "round " << round << ", tolerance " << tolerance;
        }
    }
    struct Case {
        RealPoint b;  // from 0,0
        bool apart;
    };
    const Case cases[] = {
        {{0.0f, 0.0f}, false}, {{3.0f, 4.0f}, false},  // at one position, at the tolerance
        {{3.0f, 4.5f}, true},  {{6.0f, 8.0f}, true},   // beyond it, at the width
        {{6.0f, 8.5f}, false},
    };
    for (const Case& c : cases) {
        document::Document document;
        document.art = {PathThrough({{0.0f, 0.0f}}), PathThrough({c.b})};
        EXPECT_EQ(document::FindPairsApart(document, 5.0, 10.0).size(), c.apart ? 1u : 0u)
            << c.b.h << "," << c.b.v;
    }
}

TEST(Joints, AnchorsExactlyTheToleranceApartAreJoinedAndNoFurther) {
    struct Case {
        RealPoint a, b;
        double tolerance;
        bool joined;
    };
    const double justUnder = std::nextafter(5.0, 0.0);
    const Case cases[] = {
        {{0.0f, 0.0f}, {3.0f, 4.0f}, 5.0, true},
        {{0.0f, 0.0f}, {3.0f, 4.0f}, justUnder, false},
        {{-1.5f, 2.0f}, {-1.5f, 2.0f}, 0.0, true},  // the same position, no tolerance
        {{0.0f, 0.0f}, {0.0f, std::nextafter(0.0f, 1.0f)}, 0.0, false},
        {{1e6f, -1e6f}, {1e6f + 0.0625f, -1e6f}, 0.0625, true},
        {{1e6f, -1e6f}, {1e6f + 0.125f, -1e6f}, 0.0625, false},
    };
    for (const Case& c : cases) {
        document::Document document;
        document.art = {PathThrough({c.a}), PathThrough({c.b})};
        const std::vector<document::Joint> joints = document::FindJoints(document, c.tolerance);
        EXPECT_EQ(joints.size(), c.joined ? 1u : 0u)
            << c.b.h << "," << c.b.v << " within " << c.tolerance;
        // Counted after a move: still joined where it stayed within the tolerance.
        if (!c.joined) continue;
        document::Document after = document;
        EXPECT_EQ(document::CountSplit(after, joints, c.tolerance), 0u);
        after.art[1].segments[0].p.h += 1.0f;
        EXPECT_EQ(document::CountSplit(after, joints, c.tolerance), 1u);
    }
}

}  // namespace
