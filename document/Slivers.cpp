#include "document/Slivers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <tuple>

#include "document/Cubic.h"
#include "document/Fill.h"
#include "document/PointKey.h"

namespace document {

namespace {

// A path's run from one joint to the next, with no joint between.
struct Course {
    uint64_t low, high;  // the ends' keys, lesser first
    uint32_t art;
    uint32_t from, count;  // anchor from and the count segments after it
    bool reversed;         // from is the end with the greater key
};

// The nearest point of course to p: the segment and where on it.
Touch NearestOnCourse(const document::Document& document, const Course& course, AnchorRef anchor) {
    const document::Art& art = document.art[course.art];
    const Vec p = AsVec(document.art[anchor.art].segments[anchor.segment].p);
    Touch best{anchor, course.art, 0, {}};
    best.nearest.distance = INFINITY;
    for (uint32_t i = 0; i < course.count; ++i) {
        const uint32_t k = (course.from + i) % static_cast<uint32_t>(art.segments.size());
        const Nearest n = NearestOn(SegmentOf(art, k), p);
        if (n.distance < best.nearest.distance) {
            best.segment = k;
            best.nearest = n;
        }
    }
    return best;
}

// A segment keyed by its ends, lesser first.
struct Keyed {
    uint64_t low, high;
    uint32_t art, segment;
    bool reversed;  // runs from the greater end
};

Cubic Oriented(const document::Document& document, const Keyed& key) {
    const Cubic c = SegmentOf(document.art[key.art], key.segment);
    return key.reversed ? Reversed(c) : c;
}

// Courses longer than this many segments are borders, not slivers.
constexpr uint32_t kLongest = 64;

}  // namespace

std::vector<bool> OverlapAt(const document::Document& document, const std::vector<Touch>& touches) {
    std::vector<FillQuery> queries;
    queries.reserve(2 * touches.size());
    for (const Touch& t : touches) {
        const Vec p = AsVec(document.art[t.anchor.art].segments[t.anchor.segment].p);
        const Vec middle{(p.x + t.nearest.point.x) / 2, (p.y + t.nearest.point.y) / 2};
        queries.push_back({t.anchor.art, middle});
        queries.push_back({t.art, middle});
    }
    const std::vector<bool> inside = InsideFills(document, queries);
    std::vector<bool> overlap(touches.size());
    for (std::size_t k = 0; k < touches.size(); ++k)
        overlap[k] = inside[2 * k] && inside[2 * k + 1];
    return overlap;
}

std::vector<Touch> FindSlivers(const document::Document& document, const std::vector<Joint>& joints,
                               double width) {
    const std::vector<std::size_t> first = FirstAnchors(document);
    std::vector<bool> joint(first.back(), false);
    for (const Joint& j : joints) {
        joint[first[j.a.art] + j.a.segment] = true;
        joint[first[j.b.art] + j.b.segment] = true;
    }
    // A sliver has anchors between its joints on one side at least: only
    // single segments with the ends of such a course can pair with one, and
    // in a mesh most courses are single segments, keyed only when some
    // longer course exists.
    std::vector<Course> courses;
    std::vector<AnchorRef> singles;  // a single segment's path and first anchor
    singles.reserve(first.back());
    const auto course = [&](uint32_t a, uint32_t from, uint32_t count) -> std::optional<Course> {
        const document::Art& art = document.art[a];
        const auto n = static_cast<uint32_t>(art.segments.size());
        const RealPoint p = art.segments[from].p, q = art.segments[(from + count) % n].p;
        if (p.h == q.h && p.v == q.v) return std::nullopt;
        const uint64_t kp = PointKey(p), kq = PointKey(q);
        return Course{std::min(kp, kq), std::max(kp, kq), a, from, count, kq < kp};
    };
    for (uint32_t a = 0; a < document.art.size(); ++a) {
        const document::Art& art = document.art[a];
        const auto n = static_cast<uint32_t>(art.segments.size());
        if (!SelectedPath(art) || !art.closed || n < 3) continue;
        uint32_t start = 0;
        while (start < n && !joint[first[a] + start]) ++start;
        if (start == n) continue;
        for (uint32_t i = 0; i < n;) {
            const uint32_t from = (start + i) % n;
            uint32_t count = 1;
            while (!joint[first[a] + (from + count) % n]) ++count;
            i += count;
            if (count == 1) {
                singles.push_back({a, from});
            } else if (count <= kLongest) {
                if (const std::optional<Course> c = course(a, from, count)) courses.push_back(*c);
            }
        }
    }
    const auto before = [](const Course& x, const Course& y) {
        return std::tie(x.low, x.high, x.art, x.from) < std::tie(y.low, y.high, y.art, y.from);
    };
    const auto keyBefore = [](const Course& x, const Course& y) {
        return std::tie(x.low, x.high) < std::tie(y.low, y.high);
    };
    if (courses.empty()) return {};
    std::vector<Course> longer = courses;
    std::sort(longer.begin(), longer.end(), keyBefore);
    // One bit a hash of the longer courses' ends: most single segments are
    // told apart by it without the search.
    constexpr int kHashBits = 16;
    const auto hash = [](const Course& c) {
        return static_cast<std::size_t>(
            ((c.low * 0x9E3779B97F4A7C15u) ^ c.high) * 0xC2B2AE3D27D4EB4Fu >> (64 - kHashBits));
    };
    std::vector<bool> mayMatch(std::size_t{1} << kHashBits, false);
    for (const Course& c : longer) mayMatch[hash(c)] = true;
    for (const AnchorRef& single : singles) {
        const std::optional<Course> c = course(single.art, single.segment, 1);
        if (c && mayMatch[hash(*c)] &&
            std::binary_search(longer.begin(), longer.end(), *c, keyBefore))
            courses.push_back(*c);
    }
    std::sort(courses.begin(), courses.end(), before);
    std::vector<Touch> touches;
    // An anchor of a course, counted from its lesser end.
    const auto anchor = [&](const Course& c, uint32_t i) {
        const auto n = static_cast<uint32_t>(document.art[c.art].segments.size());
        return AnchorRef{c.art, (c.reversed ? c.from + c.count - i : c.from + i) % n};
    };
    const auto at = [&](AnchorRef r) { return document.art[r.art].segments[r.segment].p; };
    const auto alike = [&](const Course& e, const Course& f) {
        if (e.count != f.count) return false;
        for (uint32_t k = 1; k < e.count; ++k) {
            const RealPoint p = at(anchor(e, k)), q = at(anchor(f, k));
            if (p.h != q.h || p.v != q.v) return false;
        }
        return true;
    };
    // Appends to touches each anchor of e and f with the nearest point of
    // the other course when the two overlap and lie at most width apart.
    std::vector<Touch> found;
    const auto sliver = [&](const Course& e, const Course& f) {
        // Pieces of one shape cannot overlap as two regions do (the fill
        // tells nothing between them).
        if (ShapeOf(document, e.art) == ShapeOf(document, f.art)) return false;
        found.clear();
        double widest = 0.0;
        const Touch* apex = nullptr;
        for (const auto& [from, to] : {std::pair(&e, &f), std::pair(&f, &e)}) {
            for (uint32_t k = 1; k < from->count; ++k) {
                found.push_back(NearestOnCourse(document, *to, anchor(*from, k)));
                widest = std::max(widest, found.back().nearest.distance);
                if (!(widest <= width)) return false;
            }
        }
        if (!(widest > 0.0)) return false;
        for (const Touch& t : found)
            if (t.nearest.distance == widest) apex = &t;
        // Halfway between the widest anchor and the other course: inside
        // both paths where they overlap, inside neither at a gap.
        const Vec p = AsVec(at(apex->anchor));
        const Vec middle{(p.x + apex->nearest.point.x) / 2, (p.y + apex->nearest.point.y) / 2};
        if (InsideFill(document, e.art, middle) && InsideFill(document, f.art, middle)) {
            touches.insert(touches.end(), found.begin(), found.end());
            return true;
        }
        // Across a gap there; courses that cross each other overlap
        // elsewhere, and the anchors there are joined (each path walked
        // once for all of them).
        const std::vector<bool> overlap = OverlapAt(document, found);
        std::size_t taken = 0;
        for (std::size_t k = 0; k < found.size(); ++k) {
            if (overlap[k]) {
                touches.push_back(found[k]);
                ++taken;
            }
        }
        return taken > 0;
    };
    std::vector<bool> paired;
    for (std::size_t i = 0; i < courses.size();) {
        std::size_t end = i + 1;
        while (end < courses.size() && courses[end].low == courses[i].low &&
               courses[end].high == courses[i].high)
            ++end;
        // Courses of different paths between the same two joints, each
        // paired once: those alike first (one border already), then slivers.
        paired.assign(end - i, false);
        for (const bool alikeOnly : {true, false}) {
            for (std::size_t x = i; x < end; ++x) {
                for (std::size_t y = x + 1; y < end && !paired[x - i]; ++y) {
                    if (paired[y - i] || courses[x].art == courses[y].art) continue;
                    if (alikeOnly ? alike(courses[x], courses[y]) : sliver(courses[x], courses[y]))
                        paired[x - i] = paired[y - i] = true;
                }
            }
        }
        i = end;
    }
    std::sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) {
        return std::tie(x.anchor.art, x.anchor.segment, x.art) <
               std::tie(y.anchor.art, y.anchor.segment, y.art);
    });
    return touches;
}

std::size_t UnifyCurves(document::Document& document, double reach, double width) {
    const auto keyed = [&](uint32_t a, uint32_t k) {
        const document::Art& art = document.art[a];
        const uint64_t p = PointKey(art.segments[k].p);
        const uint64_t q = PointKey(art.segments[SegmentEnd(art, k)].p);
        return Keyed{std::min(p, q), std::max(p, q), a, k, q < p};
    };
    const auto byEnds = [](const Keyed& x, const Keyed& y) {
        return std::tie(x.low, x.high) < std::tie(y.low, y.high);
    };
    // Only segments with the ends of some curve can differ from a copy;
    // maps of straight borders have none.
    std::vector<Keyed> curves, all;
    for (uint32_t a = 0; a < document.art.size(); ++a) {
        if (!SelectedPath(document.art[a])) continue;
        for (uint32_t k = 0; k < SegmentCount(document.art[a]); ++k)
            if (!SegmentOf(document.art[a], k).line) curves.push_back(keyed(a, k));
    }
    if (curves.empty()) return 0;
    std::sort(curves.begin(), curves.end(), byEnds);
    for (uint32_t a = 0; a < document.art.size(); ++a) {
        if (!SelectedPath(document.art[a])) continue;
        for (uint32_t k = 0; k < SegmentCount(document.art[a]); ++k) {
            const Keyed key = keyed(a, k);
            if (key.low != key.high &&
                std::binary_search(curves.begin(), curves.end(), key, byEnds))
                all.push_back(key);
        }
    }
    std::stable_sort(all.begin(), all.end(), byEnds);
    // Halfway between the two courses: inside both paths where they overlap.
    const auto overlap = [&](uint32_t e, const Cubic& a, uint32_t f, const Cubic& b) {
        if (ShapeOf(document, e) == ShapeOf(document, f)) return false;  // one region
        const Vec p = PointAt(a, 0.5), q = PointAt(b, 0.5);
        const Vec middle{(p.x + q.x) / 2, (p.y + q.y) / 2};
        return InsideFill(document, e, middle) && InsideFill(document, f, middle);
    };
    std::size_t changed = 0;
    for (std::size_t i = 0; i < all.size();) {
        std::size_t end = i + 1;
        while (end < all.size() && all[end].low == all[i].low && all[end].high == all[i].high)
            ++end;
        const Keyed& first = all[i];
        const Cubic ref = Oriented(document, first);
        for (std::size_t m = i + 1; m < end; ++m) {
            const Keyed& copy = all[m];
            if (copy.art == first.art) continue;
            const Cubic course = Oriented(document, copy);
            if (!SameCourse(ref, course, reach) &&
                !(SameCourse(ref, course, width) && overlap(first.art, ref, copy.art, course)))
                continue;
            // The handles as the copy runs.
            const Vec out = copy.reversed ? ref.c2 : ref.c1;
            const Vec in = copy.reversed ? ref.c1 : ref.c2;
            document::Art& art = document.art[copy.art];
            PathSegment& start = art.segments[copy.segment];
            PathSegment& stop = art.segments[SegmentEnd(art, copy.segment)];
            const RealPoint newOut = AsPoint(out), newIn = AsPoint(in);
            if (SamePlace(start.out, newOut) && SamePlace(stop.in, newIn)) continue;
            start.out = newOut;
            stop.in = newIn;
            ++changed;
        }
        i = end;
    }
    return changed;
}

}  // namespace document
