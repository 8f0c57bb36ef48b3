#include "document/ShiftedCopies.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <tuple>
#include <utility>

#include "document/Cubic.h"
#include "document/Fill.h"

namespace document {

namespace {

// A step both copies take: from the pair a, b to the next anchor of a's
// path and the next of b's path, which runs the way given along a's.
struct Step {
    AnchorRef a, b;
    int way;  // +1 or -1
    uint32_t nextA, nextB;
};

bool StepBefore(const Step& x, const Step& y) {
    return std::tie(x.a.art, x.a.segment, x.b.art, x.b.segment, x.way) <
           std::tie(y.a.art, y.a.segment, y.b.art, y.b.segment, y.way);
}

// The anchor after s the way given, none past an open path's end.
std::optional<uint32_t> Along(const document::Art& art, uint32_t s, int way) {
    const auto n = static_cast<uint32_t>(art.segments.size());
    if (n < 2) return std::nullopt;
    if (way > 0) {
        if (s + 1 < n) return s + 1;
        return art.closed ? std::optional<uint32_t>(0) : std::nullopt;
    }
    if (s > 0) return s - 1;
    return art.closed ? std::optional<uint32_t>(n - 1) : std::nullopt;
}

// The segment from anchor s to the next the way given, as it runs that way.
Cubic Toward(const document::Art& art, uint32_t s, int way) {
    if (way > 0) return SegmentOf(art, s);
    return Reversed(SegmentOf(art, SegmentFrom(art, s, way)));
}

// Whether two segments take the same step from where each starts: handles
// and end alike within the tolerance.
bool SameStep(const Cubic& e, const Cubic& f, double tolerance) {
    const auto off = [&](Vec p, Vec from, Vec q, Vec qFrom) {
        return AtMost({p.x - from.x, p.y - from.y}, {q.x - qFrom.x, q.y - qFrom.y}, tolerance);
    };
    return off(e.p3, e.p0, f.p3, f.p0) && off(e.c1, e.p0, f.c1, f.p0) &&
           off(e.c2, e.p0, f.c2, f.p0);
}

// Drops the steps from a pair one of whose anchors has an anchor of the
// other's path within the tolerance: such an anchor has its counterpart
// there (along a straight border with even steps, the anchor a step along
// the other copy steps alike too).
void DropJoined(const document::Document& document, const std::vector<Joint>& joints,
                std::vector<Step>& steps) {
    if (steps.empty()) return;
    const JoinedPaths joined(document, joints);
    std::erase_if(steps, [&](const Step& step) {
        return joined.Joined(step.a, step.b.art) || joined.Joined(step.b, step.a.art);
    });
}

}  // namespace

ShiftedCopies FindShiftedCopies(const document::Document& document, double tolerance, double reach,
                                double width, std::vector<Joint>* joints) {
    ShiftedCopies found;
    if (!(width > tolerance)) {
        if (joints != nullptr) *joints = FindJoints(document, tolerance);
        return found;
    }
    const auto at = [&](uint32_t art, uint32_t s) {
        return AsVec(document.art[art].segments[s].p);
    };
    // Every step that two paths take alike from a pair of anchors apart,
    // up to width, to the next pair (copies that coincide are one border
    // already).
    std::vector<Step> steps;
    std::vector<Joint> ownJoints;
    std::vector<Joint>& nearer = joints != nullptr ? *joints : ownJoints;
    for (const Joint& pair : FindPairsApart(document, tolerance, width, &nearer)) {
        // Pieces of one shape are one region, not copies of a border: two
        // small islands of one country can step alike by chance.
        if (ShapeOf(document, pair.a.art) == ShapeOf(document, pair.b.art)) continue;
        const document::Art& p = document.art[pair.a.art];
        const document::Art& q = document.art[pair.b.art];
        const std::optional<uint32_t> nextA = Along(p, pair.a.segment, 1);
        if (!nextA) continue;
        for (const int way : {1, -1}) {
            const std::optional<uint32_t> nextB = Along(q, pair.b.segment, way);
            if (!nextB) continue;
            if (!AtMost(at(pair.a.art, *nextA), at(pair.b.art, *nextB), width)) continue;
            // The step between the anchors first: most pairs fail there,
            // without building the segments.
            const Vec a0 = at(pair.a.art, pair.a.segment), a1 = at(pair.a.art, *nextA);
            const Vec b0 = at(pair.b.art, pair.b.segment), b1 = at(pair.b.art, *nextB);
            if (!AtMost({a1.x - a0.x, a1.y - a0.y}, {b1.x - b0.x, b1.y - b0.y}, tolerance))
                continue;
            if (!SameStep(Toward(p, pair.a.segment, 1), Toward(q, pair.b.segment, way), tolerance))
                continue;
            steps.push_back({pair.a, pair.b, way, *nextA, *nextB});
        }
    }
    DropJoined(document, nearer, steps);
    std::sort(steps.begin(), steps.end(), StepBefore);
    // Steps in a row: the next starts where one ends.
    constexpr std::size_t kNone = SIZE_MAX;
    std::vector<std::size_t> next(steps.size(), kNone);
    std::vector<bool> hasBefore(steps.size(), false);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        const Step key{{s.a.art, s.nextA}, {s.b.art, s.nextB}, s.way, 0, 0};
        const auto it = std::lower_bound(steps.begin(), steps.end(), key, StepBefore);
        if (it == steps.end() || StepBefore(key, *it)) continue;
        next[i] = static_cast<std::size_t>(it - steps.begin());
        hasBefore[next[i]] = true;
    }
    // Rows of two steps or more that overlap, each as its pairs and how far
    // apart its widest pair lies.
    struct Row {
        double widest;
        std::size_t from, count;  // in rowPairs
    };
    std::vector<Row> rows;
    std::vector<Joint> rowPairs;
    std::vector<FillQuery> fills;       // each row's middle in each of its paths
    std::vector<std::size_t> rowSteps;  // each row's steps, one row after another
    std::vector<bool> seen(steps.size(), false);
    std::vector<std::size_t> row;
    // The sliver between the copies along a step: the middle of its four
    // corners, its area (the step times the shift across it), and how far
    // the shift stands across the step.
    struct Sliver {
        Vec middle;
        double spanned, across;
    };
    const auto sliverOf = [&](const Step& s) {
        const Vec a0 = at(s.a.art, s.a.segment), a1 = at(s.a.art, s.nextA);
        const Vec b0 = at(s.b.art, s.b.segment), b1 = at(s.b.art, s.nextB);
        const Vec shift{(b0.x - a0.x + b1.x - a1.x) / 2, (b0.y - a0.y + b1.y - a1.y) / 2};
        const double spanned = std::fabs((a1.x - a0.x) * shift.y - (a1.y - a0.y) * shift.x);
        const double length = Distance(a0, a1);
        return Sliver{{(a0.x + a1.x + b0.x + b1.x) / 4, (a0.y + a1.y + b0.y + b1.y) / 4},
                      spanned,
                      length > 0.0 ? spanned / length : 0.0};
    };
    const auto widestOf = [&](std::span<const std::size_t> ofSteps) {
        double widest = 0.0;
        for (const std::size_t i : ofSteps) {
            const Step& s = steps[i];
            widest = std::max({widest, Distance(at(s.a.art, s.a.segment), at(s.b.art, s.b.segment)),
                               Distance(at(s.a.art, s.nextA), at(s.b.art, s.nextB))});
        }
        return widest;
    };
    // The row's pairs: each step's first, and the last one's second.
    const auto addRow = [&](std::span<const std::size_t> ofSteps) {
        rows.push_back({widestOf(ofSteps), rowPairs.size(), ofSteps.size() + 1});
        for (const std::size_t i : ofSteps) rowPairs.push_back({steps[i].a, steps[i].b});
        const Step& last = steps[ofSteps.back()];
        rowPairs.push_back({{last.a.art, last.nextA}, {last.b.art, last.nextB}});
    };
    const auto take = [&](std::size_t first) {
        row.clear();
        for (std::size_t i = first; i != kNone && !seen[i]; i = next[i]) {
            seen[i] = true;
            row.push_back(i);
        }
        // One step alike can be chance; two in a row are a copy.
        if (row.size() < 2) return;
        // Halfway across the step that stands most across the shift (the
        // widest sliver): inside both paths where the copies overlap,
        // inside neither at a gap.
        const Step* across = nullptr;
        Sliver widest{{0, 0}, -1.0, 0.0};
        for (const std::size_t i : row) {
            const Sliver sliver = sliverOf(steps[i]);
            if (sliver.spanned > widest.spanned) {
                widest = sliver;
                across = &steps[i];
            }
        }
        fills.push_back({across->a.art, widest.middle});
        fills.push_back({across->b.art, widest.middle});
        addRow(row);
        rowSteps.insert(rowSteps.end(), row.begin(), row.end());
    };
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (!hasBefore[i]) take(i);
    // What is left runs in rings: a whole path drawn twice.
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (!seen[i]) take(i);
    // Rows whose middle is not inside both paths lie across a gap there.
    const std::vector<bool> inside = InsideFills(document, fills);
    std::vector<std::span<const std::size_t>> acrossGaps;
    std::size_t kept = 0;
    for (std::size_t r = 0, first = 0; r < rows.size(); ++r) {
        const std::size_t count = rows[r].count - 1;  // its steps
        if (inside[2 * r] && inside[2 * r + 1]) {
            rows[kept++] = rows[r];
        } else {
            acrossGaps.emplace_back(rowSteps.data() + first, count);
        }
        first += count;
    }
    rows.resize(kept);
    // Where a border turns, the shift faces it from the other side, and
    // copies that lie across a gap at one step can overlap a few steps on:
    // such a row's stretches of steps whose own slivers lie inside both
    // paths are kept (with the steps between that run along the shift,
    // whose middle tells nothing), where they lie further apart than reach
    // (nearer ones are joined anchor by anchor, as borders drawn twice).
    fills.clear();
    for (const std::span<const std::size_t> gapRow : acrossGaps) {
        for (const std::size_t i : gapRow) {
            const Sliver sliver = sliverOf(steps[i]);
            if (!(sliver.across > tolerance)) continue;
            fills.push_back({steps[i].a.art, sliver.middle});
            fills.push_back({steps[i].b.art, sliver.middle});
        }
    }
    const std::vector<bool> overlaps = InsideFills(document, fills);
    std::size_t query = 0;
    for (const std::span<const std::size_t> gapRow : acrossGaps) {
        std::size_t begin = 0, end = 0;  // the stretch of steps, up to its last overlap
        for (std::size_t k = 0; k <= gapRow.size(); ++k) {
            bool breaks = k == gapRow.size(), overlap = false;
            if (!breaks && sliverOf(steps[gapRow[k]]).across > tolerance) {
                overlap = overlaps[query] && overlaps[query + 1];
                breaks = !overlap;
                query += 2;
            }
            if (breaks) {
                const std::span<const std::size_t> stretch = gapRow.subspan(begin, end - begin);
                if (!stretch.empty() && widestOf(stretch) > reach) addRow(stretch);
                begin = end = k + 1;
            } else if (overlap) {
                end = k + 1;
            }
        }
    }
    // An anchor pairs with one counterpart on each other path: where rows
    // disagree, the row whose copies lie nearest wins.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& x, const Row& y) { return x.widest < y.widest; });
    std::set<std::pair<uint64_t, uint32_t>> taken;  // an anchor, the other path
    const auto key = [](const AnchorRef& r, uint32_t other) {
        return std::pair(uint64_t{r.art} << 32 | r.segment, other);
    };
    for (const Row& r : rows) {
        const std::span<const Joint> pairs(rowPairs.data() + r.from, r.count);
        const bool free = std::none_of(pairs.begin(), pairs.end(), [&](const Joint& j) {
            return taken.contains(key(j.a, j.b.art)) || taken.contains(key(j.b, j.a.art));
        });
        if (!free) continue;
        for (const Joint& j : pairs) {
            taken.insert(key(j.a, j.b.art));
            taken.insert(key(j.b, j.a.art));
            found.pairs.push_back(j);
        }
        found.widest = std::max(found.widest, r.widest);
    }
    return found;
}

}  // namespace document
