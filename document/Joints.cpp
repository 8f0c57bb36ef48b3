#include "document/Joints.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <optional>
#include <tuple>
#include <utility>

#include "document/CellGrid.h"

namespace document {

namespace {

// Calls visit(art, segment, p) for each anchor p of the selected paths at a
// finite place, in document order: the anchors joints are found among.
template <class Visit>
void ForEachAnchor(const document::Document& document, Visit visit) {
    for (uint32_t a = 0; a < document.art.size(); ++a) {
        const Art& art = document.art[a];
        if (!SelectedPath(art)) continue;
        for (uint32_t s = 0; s < art.segments.size(); ++s) {
            const RealPoint& p = art.segments[s].p;
            if (std::isfinite(p.h) && std::isfinite(p.v)) visit(a, s, p);
        }
    }
}

// An anchor in its cell, counted from the least cell (so never negative).
template <class Count>
struct Entry {
    Count x, y;
    RealPoint p;  // the anchor, at hand when pairs are measured
    AnchorRef ref;
};

// The joints among anchors in cells width wide, the cells counted from
// (minX, minY) and spanning at most spanX and spanY cells: the anchors
// sorted by cell (each cell's in document order) form runs, and each pair
// of neighbouring cells is looked at once, from the smaller: the same cell,
// the one below, and the three of the next column, which a pointer finds
// moving forward only. With beyond (>= 0), only pairs further apart than
// that; those nearer go to nearer when given.
template <class Count>
std::vector<Joint> JointsInCells(const document::Document& document, double tolerance,
                                 double beyond, double width, int64_t minX, int64_t minY,
                                 uint64_t spanX, uint64_t spanY, std::size_t count,
                                 std::vector<Joint>* nearer) {
    std::vector<Entry<Count>> entries;
    entries.reserve(count);
    ForEachAnchor(document, [&](uint32_t a, uint32_t s, const RealPoint& p) {
        entries.push_back({static_cast<Count>(CellOf(p.h, width) - minX),
                           static_cast<Count>(CellOf(p.v, width) - minY),
                           p,
                           {a, s}});
    });
    SortByCell(entries, spanX, spanY);
    // Room for a joint an anchor, which a map of shared corners comes near;
    // pages never written cost nothing. Pairs apart are few.
    std::vector<Joint> joints;
    if (beyond < 0.0) joints.reserve(count);
    if (nearer != nullptr) nearer->reserve(count);
    const auto pair = [&](const Entry<Count>& e, const Entry<Count>& f) {
        if (e.ref.art == f.ref.art) return;
        const bool eFirst = std::tie(e.ref.art, e.ref.segment) < std::tie(f.ref.art, f.ref.segment);
        const Joint joint = eFirst ? Joint{e.ref, f.ref} : Joint{f.ref, e.ref};
        if (beyond >= 0.0 && Within(e.p, f.p, beyond)) {
            if (nearer != nullptr) nearer->push_back(joint);
            return;
        }
        if (Within(e.p, f.p, tolerance)) joints.push_back(joint);
    };
    const std::size_t n = entries.size();
    // The end of the run that begins at i.
    const auto runEnd = [&](std::size_t i) {
        std::size_t end = i + 1;
        while (end < n && entries[end].x == entries[i].x && entries[end].y == entries[i].y) ++end;
        return end;
    };
    // Within a cell a path's anchors lie together (document order): where
    // each one's run of its path ends, so that anchors of one path, which
    // crowd the wide cells of pairs apart along a detailed coast, are
    // stepped over, not paired. Cells as narrow as a joint's tolerance
    // rarely hold two anchors of a path, and go without.
    std::vector<uint32_t> pathEnd;
    if (beyond >= 0.0) {
        pathEnd.resize(n);
        for (std::size_t i = n; i-- > 0;) {
            const bool sameNext = i + 1 < n && entries[i + 1].x == entries[i].x &&
                                  entries[i + 1].y == entries[i].y &&
                                  entries[i + 1].ref.art == entries[i].ref.art;
            pathEnd[i] = sameNext ? pathEnd[i + 1] : static_cast<uint32_t>(i + 1);
        }
    }
    const auto nextOther = [&](std::size_t i) { return pathEnd.empty() ? i + 1 : pathEnd[i]; };
    const auto across = [&](std::size_t begin, std::size_t end, std::size_t qBegin,
                            std::size_t qEnd) {
        for (std::size_t i = begin; i < end; ++i) {
            for (std::size_t j = qBegin; j < qEnd;) {
                if (entries[j].ref.art == entries[i].ref.art) {
                    j = nextOther(j);
                    continue;
                }
                pair(entries[i], entries[j]);
                ++j;
            }
        }
    };
    std::size_t next = 0;  // the first entry at or after (x + 1, y - 1)
    for (std::size_t begin = 0, end = 0; begin < n; begin = end) {
        end = runEnd(begin);
        const uint64_t x = entries[begin].x, y = entries[begin].y;
        for (std::size_t i = begin; i < end; ++i)
            for (std::size_t j = nextOther(i); j < end; ++j) pair(entries[i], entries[j]);
        if (end < n && entries[end].x == x && entries[end].y == y + 1)
            across(begin, end, end, runEnd(end));
        const auto before = [&](const Entry<Count>& e) {
            return static_cast<uint64_t>(e.x) != x + 1 ? static_cast<uint64_t>(e.x) < x + 1
                                                       : static_cast<uint64_t>(e.y) + 1 < y;
        };
        while (next < n && before(entries[next])) ++next;
        for (std::size_t q = next; q < n && entries[q].x == x + 1 && entries[q].y <= y + 1;) {
            const std::size_t qEnd = runEnd(q);
            across(begin, end, q, qEnd);
            q = qEnd;
        }
    }
    return joints;
}

// JointsInCells (without beyond) where each anchor's cell and its place in
// document order fit one 64-bit key together: the keys alone are sorted,
// by cell (the places below are in order already), and the anchors read
// from flat lists. The same joints in the same order, for less memory
// moved; none where the keys do not fit.
std::optional<std::vector<Joint>> PackedJoints(const document::Document& document, double tolerance,
                                               double width, int64_t minX, int64_t minY,
                                               uint64_t spanX, uint64_t spanY, std::size_t count) {
    // A margin row below the last keeps each column's cell y + 1 in it, and
    // the next column's y - 1 of row 0 in the margin.
    const uint64_t rows = spanY + 2, columns = spanX + 1;
    if (spanY > UINT64_MAX / 4 || columns > UINT64_MAX / 4 / rows) return std::nullopt;
    const uint64_t cells = columns * rows;
    const int placeBits = std::max(1, static_cast<int>(std::bit_width(count)));
    if (static_cast<int>(std::bit_width(cells)) + placeBits > 64) return std::nullopt;
    std::vector<AnchorRef> refs;
    std::vector<RealPoint> at;
    std::vector<uint64_t> keys;
    refs.reserve(count);
    at.reserve(count);
    keys.reserve(count);
    ForEachAnchor(document, [&](uint32_t a, uint32_t s, const RealPoint& p) {
        const auto x = static_cast<uint64_t>(CellOf(p.h, width) - minX);
        const auto y = static_cast<uint64_t>(CellOf(p.v, width) - minY);
        keys.push_back((x * rows + y) << placeBits | keys.size());
        refs.push_back({a, s});
        at.push_back(p);
    });
    SortByKey(
        keys, [placeBits](uint64_t key) { return key >> placeBits; }, cells - 1);
    const uint64_t placeMask = (uint64_t{1} << placeBits) - 1;
    const std::size_t n = keys.size();
    const auto cell = [&](std::size_t i) { return keys[i] >> placeBits; };
    const auto place = [&](std::size_t i) { return static_cast<std::size_t>(keys[i] & placeMask); };
    std::vector<Joint> joints;
    joints.reserve(count);
    const auto pair = [&](std::size_t i, std::size_t j) {
        const std::size_t e = place(i), f = place(j);
        if (refs[e].art == refs[f].art || !Within(at[e], at[f], tolerance)) return;
        joints.push_back(e < f ? Joint{refs[e], refs[f]} : Joint{refs[f], refs[e]});
    };
    const auto runEnd = [&](std::size_t i) {
        std::size_t end = i + 1;
        while (end < n && cell(end) == cell(i)) ++end;
        return end;
    };
    const auto across = [&](std::size_t begin, std::size_t end, std::size_t qBegin,
                            std::size_t qEnd) {
        for (std::size_t i = begin; i < end; ++i)
            for (std::size_t j = qBegin; j < qEnd; ++j) pair(i, j);
    };
    std::size_t next = 0;  // the first key at or after the next column's y - 1
    for (std::size_t begin = 0, end = 0; begin < n; begin = end) {
        end = runEnd(begin);
        const uint64_t c = cell(begin);
        for (std::size_t i = begin; i < end; ++i)
            for (std::size_t j = i + 1; j < end; ++j) pair(i, j);
        if (end < n && cell(end) == c + 1) across(begin, end, end, runEnd(end));
        while (next < n && cell(next) < c + rows - 1) ++next;
        for (std::size_t q = next; q < n && cell(q) <= c + rows + 1;) {
            const std::size_t qEnd = runEnd(q);
            across(begin, end, q, qEnd);
            q = qEnd;
        }
    }
    return joints;
}

}  // namespace

// Whether a and b lie at most tolerance apart, as hypot tells: most pairs are
// plainly inside or outside, told by the squares; only those near the limit
// pay for hypot.
namespace {

// The pairs of anchors of two different selected paths at most tolerance
// apart and, with beyond >= 0, further apart than beyond; those nearer go
// to nearer when given.
std::vector<Joint> PairsWithin(const document::Document& document, double tolerance,
                               double beyond, std::vector<Joint>* nearer = nullptr) {
    // With no tolerance, anchors join only at one position: any cell width
    // keeps them in one cell.
    const double width = tolerance > 0.0 ? tolerance : 1.0;
    // The cells' span, from the least and greatest coordinates (a cell grows
    // with its coordinate).
    std::size_t count = 0;
    float minH = INFINITY, minV = INFINITY, maxH = -INFINITY, maxV = -INFINITY;
    ForEachAnchor(document, [&](uint32_t, uint32_t, const RealPoint& p) {
        minH = std::min(minH, p.h);
        maxH = std::max(maxH, p.h);
        minV = std::min(minV, p.v);
        maxV = std::max(maxV, p.v);
        ++count;
    });
    if (count == 0) return {};
    const int64_t minX = CellOf(minH, width), minY = CellOf(minV, width);
    const auto spanX = static_cast<uint64_t>(CellOf(maxH, width) - minX);
    const auto spanY = static_cast<uint64_t>(CellOf(maxV, width) - minY);
    if (beyond < 0.0) {
        std::optional<std::vector<Joint>> packed =
            PackedJoints(document, tolerance, width, minX, minY, spanX, spanY, count);
        if (packed) return std::move(*packed);
    }
    // Cells counted in 32 bits where they fit: less to sort.
    if (spanX < UINT32_MAX && spanY < UINT32_MAX)
        return JointsInCells<uint32_t>(document, tolerance, beyond, width, minX, minY, spanX, spanY,
                                       count, nearer);
    return JointsInCells<uint64_t>(document, tolerance, beyond, width, minX, minY, spanX, spanY,
                                   count, nearer);
}

}  // namespace

std::vector<Joint> FindJoints(const document::Document& document, double tolerance) {
    return PairsWithin(document, tolerance, -1.0);
}

std::vector<Joint> FindPairsApart(const document::Document& document, double tolerance,
                                  double width, std::vector<Joint>* joints) {
    if (joints != nullptr) joints->clear();
    return PairsWithin(document, width, tolerance, joints);
}

std::vector<std::size_t> FirstAnchors(const document::Document& document) {
    std::vector<std::size_t> first(document.art.size() + 1, 0);
    for (std::size_t a = 0; a < document.art.size(); ++a)
        first[a + 1] = first[a] + document.art[a].segments.size();
    return first;
}

void InDocumentOrder(const document::Document& document, std::vector<Joint>& joints) {
    // Counted into one bucket per first anchor, then each bucket (a few
    // joints at most) by the second: linear, where a sort of the pairs
    // cost as much as finding them.
    const std::vector<std::size_t> first = FirstAnchors(document);
    const auto number = [&](const AnchorRef& ref) { return first[ref.art] + ref.segment; };
    std::vector<uint32_t> from(first.back() + 1, 0);
    for (const Joint& joint : joints) ++from[number(joint.a) + 1];
    for (std::size_t n = 1; n < from.size(); ++n) from[n] += from[n - 1];
    std::vector<Joint> sorted(joints.size());
    std::vector<uint32_t> fill(from.begin(), from.end() - 1);
    for (const Joint& joint : joints) sorted[fill[number(joint.a)]++] = joint;
    for (std::size_t n = 0; n + 1 < from.size(); ++n) {
        if (from[n + 1] - from[n] < 2) continue;
        std::sort(sorted.begin() + from[n], sorted.begin() + from[n + 1],
                  [&](const Joint& x, const Joint& y) { return number(x.b) < number(y.b); });
    }
    joints = std::move(sorted);
}

void UpdateJoints(const document::Document& document, double tolerance,
                  const std::vector<AnchorRef>& changed, std::vector<Joint>& joints) {
    if (changed.empty()) return;
    const std::vector<std::size_t> first = FirstAnchors(document);
    // Many changed: found anew, which costs less than the scan below.
    if (changed.size() > first.back() / 20) {
        joints = FindJoints(document, tolerance);
        return;
    }
    const auto number = [&](uint32_t art, uint32_t segment) { return first[art] + segment; };
    std::vector<uint8_t> isChanged(first.back(), 0);
    for (const AnchorRef& ref : changed) isChanged[number(ref.art, ref.segment)] = 1;
    std::erase_if(joints, [&](const Joint& joint) {
        return isChanged[number(joint.a.art, joint.a.segment)] != 0 ||
               isChanged[number(joint.b.art, joint.b.segment)] != 0;
    });
    // The changed anchors by cell, as FindJoints places them; every other
    // anchor looks in the cells around its own, where a bitmap of the
    // cells next to a changed anchor says any could lie (a hash, so at
    // times in vain).
    const double width = tolerance > 0.0 ? tolerance : 1.0;
    struct Placed {
        int64_t x, y;
        RealPoint p;
        AnchorRef ref;
    };
    std::vector<Placed> placed;
    placed.reserve(changed.size());
    for (const AnchorRef& ref : changed) {
        const Art& art = document.art[ref.art];
        const RealPoint& p = art.segments[ref.segment].p;
        if (!SelectedPath(art) || !std::isfinite(p.h) || !std::isfinite(p.v)) continue;
        placed.push_back({CellOf(p.h, width), CellOf(p.v, width), p, ref});
    }
    const auto byCell = [](const Placed& u, const Placed& v) {
        return u.x != v.x ? u.x < v.x : u.y < v.y;
    };
    std::sort(placed.begin(), placed.end(), byCell);
    // Each cell's run of placed in a table hashed by cell (open, linear),
    // and a bitmap of the cells around them by the same hash.
    struct Run {
        int64_t x, y;
        uint32_t begin, end;  // end 0: an empty slot
    };
    // A slot of a table, or a bit of the bitmap, from a cell (size_t wide,
    // which 32-bit builds take the low half of).
    const auto hash = [](int64_t x, int64_t y) {
        const uint64_t h = (static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15u) ^
                           (static_cast<uint64_t>(y) * 0xC2B2AE3D27D4EB4Fu);
        return static_cast<std::size_t>(h ^ h >> 29);
    };
    // The bitmap about eight bits a marked cell, the table half empty.
    const std::size_t nearMask = std::bit_ceil(std::max<std::size_t>(placed.size() * 9 * 8, 64)) - 1;
    const std::size_t runMask = std::bit_ceil(std::max<std::size_t>(placed.size() * 2, 16)) - 1;
    std::vector<uint64_t> near(nearMask / 64 + 1, 0);
    const auto isNear = [&](int64_t x, int64_t y) {
        const std::size_t bit = hash(x, y) & nearMask;
        return (near[bit / 64] >> (bit % 64) & 1) != 0;
    };
    std::vector<Run> runs(runMask + 1, Run{0, 0, 0, 0});
    for (std::size_t i = 0; i < placed.size();) {
        std::size_t end = i + 1;
        while (end < placed.size() && placed[end].x == placed[i].x && placed[end].y == placed[i].y)
            ++end;
        std::size_t slot = hash(placed[i].x, placed[i].y) & runMask;
        while (runs[slot].end != 0) slot = (slot + 1) & runMask;
        runs[slot] = {placed[i].x, placed[i].y, static_cast<uint32_t>(i),
                      static_cast<uint32_t>(end)};
        for (int64_t dx = -1; dx <= 1; ++dx) {
            for (int64_t dy = -1; dy <= 1; ++dy) {
                const std::size_t bit = hash(placed[i].x + dx, placed[i].y + dy) & nearMask;
                near[bit / 64] |= uint64_t{1} << (bit % 64);
            }
        }
        i = end;
    }
    const auto run = [&](int64_t x, int64_t y) -> const Run* {
        for (std::size_t slot = hash(x, y) & runMask; runs[slot].end != 0;
             slot = (slot + 1) & runMask)
            if (runs[slot].x == x && runs[slot].y == y) return &runs[slot];
        return nullptr;
    };
    ForEachAnchor(document, [&](uint32_t a, uint32_t s, const RealPoint& p) {
        const int64_t x = CellOf(p.h, width), y = CellOf(p.v, width);
        if (!isNear(x, y)) return;
        const std::size_t n = number(a, s);
        for (int64_t dx = -1; dx <= 1; ++dx) {
            for (int64_t dy = -1; dy <= 1; ++dy) {
                const Run* cell = run(x + dx, y + dy);
                if (cell == nullptr) continue;
                for (uint32_t i = cell->begin; i < cell->end; ++i) {
                    const Placed* c = &placed[i];
                    const std::size_t m = number(c->ref.art, c->ref.segment);
                    // Two changed anchors: the pair once, from the later.
                    if (c->ref.art == a || (isChanged[n] != 0 && m > n)) continue;
                    if (!Within(c->p, p, tolerance)) continue;
                    joints.push_back(m < n ? Joint{c->ref, {a, s}} : Joint{{a, s}, c->ref});
                }
            }
        }
    });
}

JoinedPaths::JoinedPaths(const document::Document& document, const std::vector<Joint>& joints)
    : first_(FirstAnchors(document)), with_(2 * joints.size()) {
    from_.assign(first_.back() + 1, 0);
    for (const Joint& joint : joints) {
        ++from_[Number(joint.a) + 1];
        ++from_[Number(joint.b) + 1];
    }
    for (std::size_t n = 1; n < from_.size(); ++n) from_[n] += from_[n - 1];
    std::vector<std::size_t> fill(from_.begin(), from_.end() - 1);
    for (const Joint& joint : joints) {
        with_[fill[Number(joint.a)]++] = joint.b.art;
        with_[fill[Number(joint.b)]++] = joint.a.art;
    }
}

bool JoinedPaths::Joined(const AnchorRef& anchor, uint32_t art) const {
    const std::size_t n = Number(anchor);
    const auto last = with_.begin() + static_cast<std::ptrdiff_t>(from_[n + 1]);
    return std::find(with_.begin() + static_cast<std::ptrdiff_t>(from_[n]), last, art) != last;
}

std::size_t Weld(document::Document& document, const std::vector<Joint>& joints,
                 std::vector<AnchorRef>* moved) {
    // Anchors numbered in document order; each group's root is its first.
    const std::vector<std::size_t> first = FirstAnchors(document);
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
    const std::vector<std::size_t> first = FirstAnchors(after);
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
