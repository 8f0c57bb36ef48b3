#include "document/ShiftedCopies.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <tuple>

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
    return Reversed(SegmentOf(art, s == 0 ? art.segments.size() - 1 : s - 1));
}

// Whether two segments take the same step from where each starts: handles
// and end alike within the tolerance.
bool SameStep(const Cubic& e, const Cubic& f, double tolerance) {
    const auto off = [](Vec p, Vec from, Vec q, Vec qFrom) {
        return Distance({p.x - from.x, p.y - from.y}, {q.x - qFrom.x, q.y - qFrom.y});
    };
    return off(e.p3, e.p0, f.p3, f.p0) <= tolerance && off(e.c1, e.p0, f.c1, f.p0) <= tolerance &&
           off(e.c2, e.p0, f.c2, f.p0) <= tolerance;
}

// Of the pairs further apart than the tolerance, those whose anchors are
// each the other's nearest of its path: along a straight border with even
// steps, an anchor a step along the other copy steps alike too, but lies
// further off than its counterpart. An anchor with one of that path's anchors
// within the tolerance has its counterpart there.
std::vector<Joint> NearestPairs(const document::Document& document, const std::vector<Joint>& pairs,
                                double tolerance) {
    const auto at = [&](const AnchorRef& r) { return document.art[r.art].segments[r.segment].p; };
    struct End {
        AnchorRef anchor;
        uint32_t other;  // the other end's path
        double apart;
        std::size_t pair;  // in far; none for a pair within the tolerance
    };
    const auto before = [](const End& x, const End& y) {
        return std::tie(x.anchor.art, x.anchor.segment, x.other, x.apart, x.pair) <
               std::tie(y.anchor.art, y.anchor.segment, y.other, y.apart, y.pair);
    };
    std::vector<Joint> far;
    std::vector<End> ends;
    for (const Joint& pair : pairs) {
        const double apart = Distance(AsVec(at(pair.a)), AsVec(at(pair.b)));
        if (apart <= tolerance) continue;
        ends.push_back({pair.a, pair.b.art, apart, far.size()});
        ends.push_back({pair.b, pair.a.art, apart, far.size()});
        far.push_back(pair);
    }
    if (far.empty()) return far;
    // Most pairs are joints, far from any shifted copy: only those at an
    // anchor of a far pair count.
    std::sort(ends.begin(), ends.end(), before);
    const auto farAt = [&](const AnchorRef& r) {
        const End key{r, 0, -1.0, 0};
        const auto it = std::lower_bound(ends.begin(), ends.end(), key, before);
        return it != ends.end() && it->anchor.art == r.art && it->anchor.segment == r.segment;
    };
    constexpr std::size_t kNone = SIZE_MAX;
    for (const Joint& pair : pairs) {
        if (!Within(at(pair.a), at(pair.b), tolerance)) continue;
        if (farAt(pair.a)) ends.push_back({pair.a, pair.b.art, 0.0, kNone});
        if (farAt(pair.b)) ends.push_back({pair.b, pair.a.art, 0.0, kNone});
    }
    std::sort(ends.begin(), ends.end(), before);
    std::vector<uint8_t> nearest(far.size(), 0);
    for (std::size_t i = 0; i < ends.size(); ++i) {
        const bool first = i == 0 || ends[i].anchor.art != ends[i - 1].anchor.art ||
                           ends[i].anchor.segment != ends[i - 1].anchor.segment ||
                           ends[i].other != ends[i - 1].other;
        if (first && ends[i].pair != kNone) ++nearest[ends[i].pair];
    }
    std::vector<Joint> kept;
    for (std::size_t i = 0; i < far.size(); ++i)
        if (nearest[i] == 2) kept.push_back(far[i]);
    return kept;
}

}  // namespace

ShiftedCopies FindShiftedCopies(const document::Document& document, double tolerance,
                                double width) {
    ShiftedCopies found;
    if (!(width > tolerance)) return found;
    const auto at = [&](uint32_t art, uint32_t s) {
        return AsVec(document.art[art].segments[s].p);
    };
    // Every step that two paths take alike from a pair of anchors apart,
    // up to width, to the next pair (copies that coincide are one border
    // already).
    std::vector<Step> steps;
    for (const Joint& pair : NearestPairs(document, FindJoints(document, width), tolerance)) {
        const document::Art& p = document.art[pair.a.art];
        const document::Art& q = document.art[pair.b.art];
        const std::optional<uint32_t> nextA = Along(p, pair.a.segment, 1);
        if (!nextA) continue;
        for (const int way : {1, -1}) {
            const std::optional<uint32_t> nextB = Along(q, pair.b.segment, way);
            if (!nextB) continue;
            const double nextApart = Distance(at(pair.a.art, *nextA), at(pair.b.art, *nextB));
            if (!(nextApart <= width)) continue;
            if (!SameStep(Toward(p, pair.a.segment, 1), Toward(q, pair.b.segment, way), tolerance))
                continue;
            steps.push_back({pair.a, pair.b, way, *nextA, *nextB});
        }
    }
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
    std::vector<bool> seen(steps.size(), false);
    std::vector<std::size_t> row;
    const auto take = [&](std::size_t first) {
        row.clear();
        for (std::size_t i = first; i != kNone && !seen[i]; i = next[i]) {
            seen[i] = true;
            row.push_back(i);
        }
        // One step alike can be chance; two in a row are a copy.
        if (row.size() < 2) return;
        // Halfway across the widest step: inside both paths where the
        // copies overlap, inside neither at a gap.
        const Step* widest = nullptr;
        double apart = -1.0;
        for (const std::size_t i : row) {
            const Step& s = steps[i];
            const double d = std::max(Distance(at(s.a.art, s.a.segment), at(s.b.art, s.b.segment)),
                                      Distance(at(s.a.art, s.nextA), at(s.b.art, s.nextB)));
            if (d > apart) {
                apart = d;
                widest = &s;
            }
        }
        const Vec corners[4] = {at(widest->a.art, widest->a.segment), at(widest->a.art, widest->nextA),
                                at(widest->b.art, widest->b.segment), at(widest->b.art, widest->nextB)};
        const Vec middle{(corners[0].x + corners[1].x + corners[2].x + corners[3].x) / 4,
                         (corners[0].y + corners[1].y + corners[2].y + corners[3].y) / 4};
        if (!InsideFill(document, widest->a.art, middle) ||
            !InsideFill(document, widest->b.art, middle))
            return;
        found.widest = std::max(found.widest, apart);
        for (const std::size_t i : row) found.pairs.push_back({steps[i].a, steps[i].b});
        const Step& last = steps[row.back()];
        found.pairs.push_back({{last.a.art, last.nextA}, {last.b.art, last.nextB}});
    };
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (!hasBefore[i]) take(i);
    // What is left runs in rings: a whole path drawn twice.
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (!seen[i]) take(i);
    return found;
}

}  // namespace document
