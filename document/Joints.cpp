#include "document/Joints.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <tuple>
#include <utility>

#include "document/CellGrid.h"

namespace document {

namespace {

struct Entry {
    int64_t x, y;  // the cell, counted from the smallest (so never negative)
    RealPoint p;   // the anchor, at hand when pairs are measured
    AnchorRef ref;
};

}  // namespace

// Whether a and b lie at most tolerance apart, as hypot tells: most pairs are
// plainly inside or outside, told by the squares; only those near the limit
// pay for hypot.
bool Within(const RealPoint& a, const RealPoint& b, double tolerance) {
    const double dx = static_cast<double>(a.h) - b.h;
    const double dy = static_cast<double>(a.v) - b.v;
    if (dx == 0.0 && dy == 0.0) return 0.0 <= tolerance;
    const double squared = dx * dx + dy * dy;
    const double limit = tolerance * tolerance;
    if (squared < limit * (1.0 - 1e-9)) return true;
    if (squared > limit * (1.0 + 1e-9)) return false;
    return std::hypot(dx, dy) <= tolerance;
}

std::vector<Joint> FindJoints(const document::Document& document, double tolerance) {
    // With no tolerance, anchors join only at one position: any cell width
    // keeps them in one cell.
    const double width = tolerance > 0.0 ? tolerance : 1.0;
    std::size_t count = 0;
    for (const document::Art& art : document.art)
        if (art.type == kPathArt && art.selected) count += art.segments.size();
    std::vector<Entry> entries;
    entries.reserve(count);
    for (uint32_t a = 0; a < document.art.size(); ++a) {
        const Art& art = document.art[a];
        if (art.type != kPathArt || !art.selected) continue;
        for (uint32_t s = 0; s < art.segments.size(); ++s) {
            const RealPoint& p = art.segments[s].p;
            if (!std::isfinite(p.h) || !std::isfinite(p.v)) continue;
            entries.push_back(Entry{CellOf(p.h, width), CellOf(p.v, width), p, {a, s}});
        }
    }
    // Sorted by cell, the cells form runs; each pair of neighbouring cells
    // is looked at once, from the smaller: the same cell, the one below, and
    // the three of the next column, which a pointer finds moving forward only.
    std::pair<int64_t, int64_t> origin;
    const std::vector<CellRun> runs = GroupByCell(entries, origin);
    std::vector<Joint> joints;
    const auto pair = [&](const Entry& e, const Entry& f) {
        if (e.ref.art == f.ref.art) return;
        if (!Within(e.p, f.p, tolerance)) return;
        const bool eFirst = std::tie(e.ref.art, e.ref.segment) < std::tie(f.ref.art, f.ref.segment);
        joints.push_back(eFirst ? Joint{e.ref, f.ref} : Joint{f.ref, e.ref});
    };
    const auto across = [&](const CellRun& r, const CellRun& q) {
        for (std::size_t i = r.begin; i < r.end; ++i) {
            for (std::size_t j = q.begin; j < q.end; ++j) pair(entries[i], entries[j]);
        }
    };
    std::size_t next = 0;  // the first run at or after (x + 1, y - 1)
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const CellRun& r = runs[k];
        for (std::size_t i = r.begin; i < r.end; ++i) {
            for (std::size_t j = i + 1; j < r.end; ++j) pair(entries[i], entries[j]);
        }
        if (k + 1 < runs.size() && runs[k + 1].x == r.x && runs[k + 1].y == r.y + 1) {
            across(r, runs[k + 1]);
        }
        while (next < runs.size() && CellBefore(runs[next], r.x + 1, r.y - 1)) ++next;
        for (std::size_t q = next; q < runs.size() && runs[q].x == r.x + 1 && runs[q].y <= r.y + 1;
             ++q) {
            across(r, runs[q]);
        }
    }
    return joints;
}

std::size_t Weld(document::Document& document, const std::vector<Joint>& joints,
                 std::vector<AnchorRef>* moved) {
    // Anchors numbered in document order; each group's root is its first.
    std::vector<std::size_t> first(document.art.size() + 1, 0);
    for (std::size_t a = 0; a < document.art.size(); ++a) {
        first[a + 1] = first[a] + document.art[a].segments.size();
    }
    const auto number = [&](const AnchorRef& ref) { return first[ref.art] + ref.segment; };
    std::vector<std::size_t> parent(first.back());
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    const auto root = [&](std::size_t n) {
        while (parent[n] != n) n = parent[n] = parent[parent[n]];
        return n;
    };
    for (const Joint& joint : joints) {
        const std::size_t ra = root(number(joint.a)), rb = root(number(joint.b));
        if (ra != rb) parent[std::max(ra, rb)] = std::min(ra, rb);
    }
    std::vector<RealPoint> position(parent.size());
    std::size_t n = 0;
    for (const document::Art& art : document.art) {
        for (const PathSegment& segment : art.segments) position[n++] = segment.p;
    }
    std::size_t count = 0;
    n = 0;
    for (uint32_t a = 0; a < document.art.size(); ++a) {
        std::vector<PathSegment>& segments = document.art[a].segments;
        for (uint32_t s = 0; s < segments.size(); ++s) {
            PathSegment& segment = segments[s];
            const RealPoint target = position[root(n++)];
            if (target.h == segment.p.h && target.v == segment.p.v) continue;
            const float dx = target.h - segment.p.h, dy = target.v - segment.p.v;
            segment.p = target;
            segment.in = {segment.in.h + dx, segment.in.v + dy};
            segment.out = {segment.out.h + dx, segment.out.v + dy};
            ++count;
            if (moved != nullptr) moved->push_back({a, s});
        }
    }
    return count;
}

std::size_t CountSplit(const document::Document& after, const std::vector<Joint>& joints,
                       double tolerance) {
    // The anchors in one flat list, read in document order, so that each
    // joint's two lookups land in one array rather than in each path's own.
    std::vector<std::size_t> first(after.art.size() + 1, 0);
    for (std::size_t a = 0; a < after.art.size(); ++a)
        first[a + 1] = first[a] + after.art[a].segments.size();
    std::vector<RealPoint> anchors;
    anchors.reserve(first.back());
    for (const document::Art& art : after.art)
        for (const PathSegment& segment : art.segments) anchors.push_back(segment.p);
    const auto at = [&](const AnchorRef& ref) -> const RealPoint& {
        return anchors[first[ref.art] + ref.segment];
    };
    return static_cast<std::size_t>(
        std::count_if(joints.begin(), joints.end(),
                      [&](const Joint& j) { return !Within(at(j.a), at(j.b), tolerance); }));
}

}  // namespace document
