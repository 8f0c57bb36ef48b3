#include "document/Facing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "document/CellGrid.h"
#include "document/Cubic.h"
#include "document/Fill.h"

namespace document {

namespace {

// Where the run keys an anchor's offset: each coordinate as it prints at
// one decimal, the tenths rounded half away from zero ("-0.0" apart from
// "0.0"). A float times ten is exact in a double.
struct PrintedKey {
    uint64_t x, y;

    bool operator==(const PrintedKey& other) const { return x == other.x && y == other.y; }
    bool operator<(const PrintedKey& other) const {
        return x != other.x ? x < other.x : y < other.y;
    }
};

uint64_t Tenths(float f) {
    const double tenths =
        std::copysign(std::round(std::fabs(static_cast<double>(f)) * 10.0), static_cast<double>(f));
    uint64_t bits = 0;
    std::memcpy(&bits, &tenths, sizeof bits);
    return bits;
}

PrintedKey KeyOf(const RealPoint& p) { return {Tenths(p.h), Tenths(p.v)}; }

// The box of a path's anchors and handles: left, top, right, bottom.
std::array<float, 4> BoxOf(const document::Art& art) {
    std::array<float, 4> b{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const PathSegment& segment : art.segments) {
        for (const RealPoint& p : {segment.p, segment.in, segment.out})
            b = {std::min(b[0], p.h), std::min(b[1], p.v), std::max(b[2], p.h),
                 std::max(b[3], p.v)};
    }
    return b;
}

// Groups of printed positions joined pair by pair, each no wider or taller
// than a span: the positions numbered as first met, found through a table
// of open addressing (a node of each key).
class Groups {
public:
    // The positions of the ends of pairs, as met.
    explicit Groups(const std::vector<std::pair<PrintedKey, RealPoint>>& ends) {
        std::size_t capacity = 16;
        while (capacity < 2 * ends.size()) capacity *= 2;
        slots_.assign(capacity, Slot{{0, 0}, UINT32_MAX});
        for (const auto& [key, at] : ends) {
            Slot& slot = SlotOf(key);
            if (slot.node != UINT32_MAX) continue;
            slot = {key, static_cast<uint32_t>(parent_.size())};
            parent_.push_back(slot.node);
            box_.push_back({at.h, at.v, at.h, at.v});
        }
    }

    std::size_t size() const { return parent_.size(); }

    // The node of a position, or UINT32_MAX where no pair ends there.
    uint32_t Find(const PrintedKey& key) const {
        return const_cast<Groups*>(this)->SlotOf(key).node;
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
        if (!(joined.right - joined.left <= span && joined.bottom - joined.top <= span)) return;
        parent_[v] = u;
        box_[u] = joined;
    }

private:
    struct Box {
        double left, top, right, bottom;
    };
    struct Slot {
        PrintedKey key;
        uint32_t node;  // UINT32_MAX: empty
    };

    // The key's slot, or the empty one where it would go.
    Slot& SlotOf(const PrintedKey& key) {
        const std::size_t mask = slots_.size() - 1;
        // Whole tenths leave a double's low bits zero: mixed down from the top.
        uint64_t h = key.x * 0x9E3779B97F4A7C15ull ^ key.y * 0xC2B2AE3D27D4EB4Full;
        h ^= h >> 31;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 29;
        std::size_t i = static_cast<std::size_t>(h) & mask;
        while (slots_[i].node != UINT32_MAX && !(slots_[i].key == key)) i = (i + 1) & mask;
        return slots_[i];
    }

    std::vector<Slot> slots_;
    std::vector<uint32_t> parent_;
    std::vector<Box> box_;
};

}  // namespace

namespace {

// Drops the touches whose line from the anchor to the nearest point starts
// or ends across a hole of that end's shape: a step of the tolerance (at
// most a quarter of the way) in from that end lies inside its own piece but
// outside its shape.
void DropAcrossHoles(const document::Document& document, double tolerance,
                     std::vector<Touch>& touches) {
    // Only a piece within another piece's box can be a hole: only the ends
    // on such pieces are asked about, each by two queries from where[end].
    std::unordered_map<uint32_t, bool> nested;
    std::unordered_map<uint32_t, std::array<float, 4>> boxes;
    const auto box = [&](uint32_t art) {
        const auto [place, added] = boxes.try_emplace(art);
        if (added) place->second = BoxOf(document.art[art]);
        return place->second;
    };
    const auto pieces = [&](uint32_t art) {
        const auto [place, added] = nested.try_emplace(art, false);
        if (!added) return place->second;
        const auto inner = box(art);
        for (uint32_t other = ShapeOf(document, art); other < document.art.size(); ++other) {
            if (other > ShapeOf(document, art) &&
                document.art[other].subpath != other - ShapeOf(document, art))
                break;
            if (other == art) continue;
            const auto outer = box(other);
            if (outer[0] <= inner[0] && outer[1] <= inner[1] && inner[2] <= outer[2] &&
                inner[3] <= outer[3]) {
                place->second = true;
                break;
            }
        }
        return place->second;
    };
    std::vector<FillQuery> queries;
    std::vector<std::size_t> where(2 * touches.size(), SIZE_MAX);
    for (std::size_t g = 0; g < touches.size(); ++g) {
        const Touch& touch = touches[g];
        const Vec p = AsVec(document.art[touch.anchor.art].segments[touch.anchor.segment].p);
        const Vec q = touch.nearest.point;
        const double step = std::min(0.25, tolerance / touch.nearest.distance);
        const std::pair<uint32_t, double> ends[] = {{touch.anchor.art, step},
                                                    {touch.art, 1.0 - step}};
        for (std::size_t e = 0; e < 2; ++e) {
            const auto [art, f] = ends[e];
            if (!pieces(art)) continue;
            const Vec in{p.x + (q.x - p.x) * f, p.y + (q.y - p.y) * f};
            where[2 * g + e] = queries.size();
            queries.push_back({art, in, true});
            queries.push_back({art, in});
        }
    }
    // Inside by either rule: the document does not tell which one it fills by.
    const std::vector<bool> inside = InsideFills(document, queries, FillRule::kEither);
    const auto hole = [&](std::size_t end) {
        const std::size_t w = where[end];
        return w != SIZE_MAX && inside[w] && !inside[w + 1];
    };
    std::size_t kept = 0;
    for (std::size_t g = 0; g < touches.size(); ++g)
        if (!hole(2 * g) && !hole(2 * g + 1)) touches[kept++] = touches[g];
    touches.resize(kept);
}

}  // namespace

bool IsSpeck(const document::Art& art, double width) {
    const std::array<float, 4> b = BoxOf(art);
    return b[2] - b[0] <= width && b[3] - b[1] <= width;
}

std::vector<Touch> FindFacing(const document::Document& document, double tolerance, double width,
                              const std::vector<AnchorRef>& anchors) {
    std::vector<Touch> facing;
    for (const Touch& touch : FindTouches(document, tolerance, width, &anchors).near) {
        // A path met at an anchor here and passing again is a fold of its
        // own, which the joining rounds take.
        if (touch.again || !(touch.nearest.distance > tolerance)) continue;
        if (!document.art[touch.art].style.fillPaint) continue;
        facing.push_back(touch);
    }
    DropAcrossHoles(document, tolerance, facing);
    return facing;
}

namespace {

// Which way the path runs from one point to another, as a unit.
Vec Heading(Vec from, Vec to) {
    const double length = Distance(from, to);
    return length > 0.0 ? Vec{(to.x - from.x) / length, (to.y - from.y) / length} : Vec{0.0, 0.0};
}

// One path's segments for the inlet search: in cells (at points along
// their hulls at most a step apart), which way each runs, and the box of
// its hull.
struct PathGrid {
    std::unique_ptr<CellTable> cells;
    std::vector<uint32_t> sorted;  // the segment of each entry, in the cells' order
    std::vector<Vec> heading;
    std::vector<std::array<double, 4>> box;  // left, top, right, bottom
    std::vector<uint32_t> seen;              // the anchor that last measured each, + 1
};

PathGrid GridOf(const document::Art& art, double step, double side) {
    PathGrid grid;
    std::vector<CellTable::Item> entries;
    std::vector<uint32_t> segmentOf;
    const std::size_t count = SegmentCount(art);
    for (uint32_t k = 0; k < count; ++k) {
        const Cubic c = SegmentOf(art, k);
        grid.heading.push_back(Heading(c.p0, c.p3));
        grid.box.push_back({std::min({c.p0.x, c.c1.x, c.c2.x, c.p3.x}),
                            std::min({c.p0.y, c.c1.y, c.c2.y, c.p3.y}),
                            std::max({c.p0.x, c.c1.x, c.c2.x, c.p3.x}),
                            std::max({c.p0.y, c.c1.y, c.c2.y, c.p3.y})});
        const Vec hull[] = {c.p0, c.c1, c.c2, c.p3};
        const int legs = c.line ? 1 : 3;
        for (int h = 0; h < legs; ++h) {
            const Vec from = hull[c.line ? 0 : h];
            const Vec to = hull[c.line ? 3 : h + 1];
            const double length = Distance(from, to) / step;
            // One not at a finite place, or absurdly long, is left out.
            if (!(length <= 1e6)) continue;
            const auto steps = static_cast<int>(std::ceil(length));
            for (int i = 0; i <= steps; ++i) {
                const double f = steps > 0 ? static_cast<double>(i) / steps : 0.0;
                const int64_t x = CellOf(from.x + (to.x - from.x) * f, side);
                const int64_t y = CellOf(from.y + (to.y - from.y) * f, side);
                // Points in a row mostly share a cell: one entry for them.
                if (!segmentOf.empty() && segmentOf.back() == k && entries.back().x == x &&
                    entries.back().y == y)
                    continue;
                entries.push_back({x, y, static_cast<uint32_t>(entries.size())});
                segmentOf.push_back(k);
            }
        }
    }
    std::vector<uint32_t> place;
    grid.cells = std::make_unique<CellTable>(entries, place);
    grid.sorted.resize(place.size());
    for (std::size_t e = 0; e < place.size(); ++e) grid.sorted[place[e]] = segmentOf[e];
    grid.seen.assign(count, 0);
    return grid;
}

// The nearest point to anchor s of art, further than tolerance and at most
// width away, on a segment placed in a cell next to s's that is not at s
// and runs back against the path at s.
Touch InletAt(const document::Art& art, uint32_t a, uint32_t s, PathGrid& grid, double tolerance,
              double width, double side) {
    const auto n = static_cast<uint32_t>(art.segments.size());
    const auto at = [&](uint32_t k) { return AsVec(art.segments[k].p); };
    const Vec p = at(s);
    const uint32_t before = s > 0 || art.closed ? (s + n - 1) % n : s;
    const uint32_t after = s + 1 < n || art.closed ? (s + 1) % n : s;
    const Vec runs = Heading(at(before), at(after));
    Touch best{{a, s}, a, 0, {}};
    best.nearest.distance = INFINITY;
    const int64_t cx = CellOf(p.x, side), cy = CellOf(p.y, side);
    const auto look = [&](std::pair<std::size_t, std::size_t> run) {
        for (std::size_t e = run.first; e < run.second; ++e) {
            const uint32_t k = grid.sorted[e];
            if (k == s || (k + 1) % n == s || grid.seen[k] == s + 1) continue;
            grid.seen[k] = s + 1;
            const Vec back = grid.heading[k];
            if (!(runs.x * back.x + runs.y * back.y < -0.5)) continue;
            // No nearer than its box, so measured only where that is near.
            const auto& [left, top, right, bottom] = grid.box[k];
            const double dx = std::max({left - p.x, p.x - right, 0.0});
            const double dy = std::max({top - p.y, p.y - bottom, 0.0});
            const double reach = std::min(width, best.nearest.distance);
            if (dx > reach || dy > reach) continue;
            const Nearest near = NearestOn(SegmentOf(art, k), p);
            if (near.distance > tolerance && near.distance <= width &&
                near.distance < best.nearest.distance) {
                best.segment = k;
                best.nearest = near;
            }
        }
    };
    for (int64_t x = cx - 1; x <= cx + 1; ++x) {
        look(grid.cells->OfTwo(x, cy - 1));
        look(grid.cells->Of(x, cy + 1));
    }
    return best;
}

}  // namespace

std::vector<Touch> FindInlets(const document::Document& document, double tolerance, double width,
                              const std::vector<AnchorRef>& anchors) {
    // Segments go in at points half a width apart, into cells two widths
    // wide: a segment within width of an anchor has such a point in the
    // anchor's cell or one next to it.
    const double side = 2.0 * width;
    std::vector<Touch> inlets;
    for (std::size_t begin = 0, end = 0; begin < anchors.size(); begin = end) {
        const uint32_t a = anchors[begin].art;
        while (end < anchors.size() && anchors[end].art == a) ++end;
        const document::Art& art = document.art[a];
        if (art.segments.size() < 4) continue;
        PathGrid grid = GridOf(art, 0.5 * width, side);
        for (std::size_t i = begin; i < end; ++i) {
            const RealPoint& p = art.segments[anchors[i].segment].p;
            if (!std::isfinite(p.h) || !std::isfinite(p.v)) continue;
            const Touch inlet = InletAt(art, a, anchors[i].segment, grid, tolerance, width, side);
            if (std::isfinite(inlet.nearest.distance)) inlets.push_back(inlet);
        }
    }
    DropAcrossHoles(document, tolerance, inlets);
    return inlets;
}

std::vector<Follower> GroupFollowers(const document::Document& document,
                                     const std::vector<Joint>& pairs, double span) {
    const auto at = [&](const AnchorRef& ref) {
        return document.art[ref.art].segments[ref.segment].p;
    };
    if (pairs.empty()) return {};
    std::vector<std::pair<PrintedKey, RealPoint>> ends;
    ends.reserve(2 * pairs.size());
    for (const Joint& pair : pairs)
        for (const AnchorRef& end : {pair.a, pair.b}) ends.push_back({KeyOf(at(end)), at(end)});
    Groups groups(ends);
    for (std::size_t e = 0; e < ends.size(); e += 2)
        groups.Join(groups.Find(ends[e].first), groups.Find(ends[e + 1].first), span);
    // Each group's leader, the first of its anchors met in document order.
    struct Leader {
        AnchorRef anchor;
        RealPoint before;
        PrintedKey key;
        bool set = false;
    };
    std::vector<Leader> leaders(groups.size());
    std::vector<Follower> followers;
    for (uint32_t a = 0; a < document.art.size(); ++a) {
        const document::Art& art = document.art[a];
        if (!SelectedPath(art)) continue;
        for (uint32_t s = 0; s < art.segments.size(); ++s) {
            const RealPoint& p = art.segments[s].p;
            if (!std::isfinite(p.h) || !std::isfinite(p.v)) continue;
            const PrintedKey key = KeyOf(p);
            const uint32_t node = groups.Find(key);
            if (node == UINT32_MAX) continue;
            Leader& leader = leaders[groups.Root(node)];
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
        const double dx = (static_cast<double>(lead.h) - follower.leaderBefore.h) -
                          (static_cast<double>(segment.p.h) - follower.before.h);
        const double dy = (static_cast<double>(lead.v) - follower.leaderBefore.v) -
                          (static_cast<double>(segment.p.v) - follower.before.v);
        for (RealPoint* point : {&segment.p, &segment.in, &segment.out}) {
            point->h = static_cast<float>(point->h + dx);
            point->v = static_cast<float>(point->v + dy);
        }
    }
}

}  // namespace document
