/*
 * Finds where filled, selected paths come near each other without touching, and makes anchors
 * gathered across such gaps move together. FindGaps keeps near touches between different filled
 * shapes whose midpoint lies inside neither fill. GapFollowers merges joint pairs into groups
 * keyed by one-decimal printed position, each group kept within span wide and tall. It makes the
 * first anchor of each group in document order its leader and records every later anchor and
 * leader position. FollowLeaders, run on the edited document, then gives each follower its
 * leader's displacement.
 */
#include "document/Gaps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "document/Cubic.h"
#include "document/Fill.h"

namespace document {

namespace {

bool Selected(const document::Art& art) { return art.type == kPathArt && art.selected; }

// Where the run keys an anchor's offset: each coordinate as it prints at
// one decimal, the tenths rounded half away from zero ("-0.0" apart from
// "0.0"). A float times ten is exact in a double.
struct PrintedKey {
    // Raw bits of the doubles Tenths returns, so equality is bitwise and -0.0 stays apart from
    // 0.0.
    uint64_t x, y;

    bool operator==(const PrintedKey& other) const { return x == other.x && y == other.y; }
};

uint64_t Tenths(float f) {
    // Example: 1.25f gives 12.5, rounded to 13; -0.04f gives -0.4, rounded to 0 with its sign
    // kept, so -0.0.
    const double tenths =
        std::copysign(std::round(std::fabs(static_cast<double>(f)) * 10.0), static_cast<double>(f));
    uint64_t bits = 0;
    // Copied as bits because == on doubles would make -0.0 and 0.0 equal.
    std::memcpy(&bits, &tenths, sizeof bits);
    return bits;
}

PrintedKey KeyOf(const RealPoint& p) { return {Tenths(p.h), Tenths(p.v)}; }

struct KeyHash {
    std::size_t operator()(const PrintedKey& key) const {
        return std::hash<uint64_t>()(key.x * 0x9E3779B97F4A7C15ull ^ key.y);
    }
};

// Groups of printed positions joined pair by pair, each no wider or taller
// than a span.
class Groups {
public:
    // A new key gets the next index, is its own parent, and gets a box of just that point; a
    // repeated key returns its index and leaves the box as first set.
    uint32_t Node(const PrintedKey& key, const RealPoint& at) {
        const auto [place, added] = index_.try_emplace(key, static_cast<uint32_t>(parent_.size()));
        if (added) {
            parent_.push_back(place->second);
            box_.push_back({at.h, at.v, at.h, at.v});
        }
        return place->second;
    }

    // Null for a key never passed to Node.
    const uint32_t* Find(const PrintedKey& key) const {
        const auto place = index_.find(key);
        return place == index_.end() ? nullptr : &place->second;
    }

    uint32_t Root(uint32_t n) {
        while (parent_[n] != n) n = parent_[n] = parent_[parent_[n]];
        return n;
    }

    void Join(uint32_t u, uint32_t v, double span) {
        u = Root(u);
        v = Root(v);
        if (u == v) return;
        const Box joined{std::min(box_[u].left, box_[v].left), std::min(box_[u].top, box_[v].top),
                         std::max(box_[u].right, box_[v].right),
                         std::max(box_[u].bottom, box_[v].bottom)};
        // The merge is refused when the joined box exceeds span either way, so which pairs end up
        // merged depends on the order of Join calls; a NaN span refuses every merge.
        if (!(joined.right - joined.left <= span && joined.bottom - joined.top <= span)) return;
        parent_[v] = u;
        box_[u] = joined;
    }

private:
    struct Box {
        double left, top, right, bottom;
    };
    std::unordered_map<PrintedKey, uint32_t, KeyHash> index_;
    std::vector<uint32_t> parent_;
    std::vector<Box> box_;
};

}  // namespace

std::vector<Touch> FindGaps(const document::Document& document, double tolerance, double width,
                            const std::vector<AnchorRef>& anchors) {
    std::vector<Touch> gaps;
    for (const Touch& touch : FindTouches(document, tolerance, width, &anchors).near) {
        // A path met at an anchor here and passing again is a fold of its
        // own, not a gap.
        if (touch.again || !(touch.nearest.distance > tolerance)) continue;
        if (!document.art[touch.art].style.fillPaint) continue;
        // Pieces of one shape are one region: a stray piece beside its own
        // outline is no gap between two.
        if (ShapeOf(document, touch.art) == ShapeOf(document, touch.anchor.art)) continue;
        gaps.push_back(touch);
    }
    // Halfway across inside neither fill: background between them.
    std::vector<FillQuery> queries;
    // Two queries a gap: the anchor's art at 2g, the touching art at 2g + 1.
    queries.reserve(2 * gaps.size());
    for (const Touch& touch : gaps) {
        const Vec p = AsVec(document.art[touch.anchor.art].segments[touch.anchor.segment].p);
        const Vec q = touch.nearest.point;
        const Vec middle{(p.x + q.x) / 2, (p.y + q.y) / 2};
        queries.push_back({touch.anchor.art, middle});
        queries.push_back({touch.art, middle});
    }
    const std::vector<bool> inside = InsideFills(document, queries);
    std::size_t kept = 0;
    for (std::size_t g = 0; g < gaps.size(); ++g)
        if (!inside[2 * g] && !inside[2 * g + 1]) gaps[kept++] = gaps[g];
    gaps.resize(kept);
    return gaps;
}

std::vector<Follower> GapFollowers(const document::Document& document,
                                   const std::vector<Joint>& pairs, double span) {
    const auto at = [&](const AnchorRef& ref) {
        return document.art[ref.art].segments[ref.segment].p;
    };
    if (pairs.empty()) return {};
    Groups groups;
    for (const Joint& pair : pairs) {
        const uint32_t a = groups.Node(KeyOf(at(pair.a)), at(pair.a));
        const uint32_t b = groups.Node(KeyOf(at(pair.b)), at(pair.b));
        groups.Join(a, b, span);
    }
    // Each group's leader, the first of its anchors met in document order.
    struct Leader {
        AnchorRef anchor;
        RealPoint before;
        PrintedKey key;
        bool set = false;
    };
    std::unordered_map<uint32_t, Leader> leaders;
    std::vector<Follower> followers;
    for (uint32_t a = 0; a < document.art.size(); ++a) {
        const document::Art& art = document.art[a];
        if (!Selected(art)) continue;
        for (uint32_t s = 0; s < art.segments.size(); ++s) {
            const RealPoint& p = art.segments[s].p;
            if (!std::isfinite(p.h) || !std::isfinite(p.v)) continue;
            const PrintedKey key = KeyOf(p);
            const uint32_t* node = groups.Find(key);
            if (node == nullptr) continue;
            // A root met first gets a default Leader with set false.
            Leader& leader = leaders[groups.Root(*node)];
            if (!leader.set) {
                leader = {{a, s}, p, key, true};
            } else if (!(leader.key == key)) {
                followers.push_back({{a, s}, p, leader.anchor, leader.before});
            }
        }
    }
    return followers;
}

void FollowLeaders(document::Document& after, const std::vector<Follower>& followers) {
    for (const Follower& follower : followers) {
        const RealPoint lead = after.art[follower.leader.art].segments[follower.leader.segment].p;
        PathSegment& segment = after.art[follower.anchor.art].segments[follower.anchor.segment];
        // Leader's move minus the follower's own move. Example: leader 10 to 12, follower 11 to
        // 11.5, dx = 2 - 0.5 = 1.5, putting the follower at 13, two past where it began.
        const double dx = (static_cast<double>(lead.h) - follower.leaderBefore.h) -
                          (static_cast<double>(segment.p.h) - follower.before.h);
        const double dy = (static_cast<double>(lead.v) - follower.leaderBefore.v) -
                          (static_cast<double>(segment.p.v) - follower.before.v);
        // Handles shift with the anchor, so the curve's shape is kept; sums are in double and
        // stored back as float.
        for (RealPoint* point : {&segment.p, &segment.in, &segment.out}) {
            point->h = static_cast<float>(point->h + dx);
            point->v = static_cast<float>(point->v + dy);
        }
    }
}

}  // namespace document
