#include "document/Topology.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <span>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "document/CellGrid.h"
#include "document/Cubic.h"
#include "document/Fill.h"
#include "document/Facing.h"
#include "document/PathSplit.h"
#include "document/PointKey.h"
#include "document/SegmentGrid.h"
#include "document/ShiftedCopies.h"
#include "document/Slivers.h"

namespace document {

namespace {

// Near misses, and borders drawn twice, reach this many tolerances.
constexpr double kNearMissFactor = 10.0;
// Slivers where two paths overlap are made one course up to this many
// tolerances wide, or as wide as the run moves anchors apart where that is
// more.
constexpr double kSliverFactor = 50.0;
// Rounds of joining at most: each finds what the one before inserted.
constexpr int kRounds = 4;

bool AnchorBefore(const AnchorRef& a, const AnchorRef& b) {
    return std::tie(a.art, a.segment) < std::tie(b.art, b.segment);
}

bool Before(const RealPoint& a, const RealPoint& b) { return a.h != b.h ? a.h < b.h : a.v < b.v; }

std::string PathName(const document::Document& document, uint32_t art) {
    const document::Art& path = document.art[art];
    char text[96];
    if (path.segments.empty()) {
        std::snprintf(text, sizeof text, "path %u", art + 1);
    } else {
        std::snprintf(text, sizeof text, "path %u (first anchor at %.1f,%.1f)", art + 1,
                      static_cast<double>(path.segments[0].p.h),
                      static_cast<double>(path.segments[0].p.v));
    }
    return text;
}

struct SegmentRef {
    uint32_t art, segment;
    bool reversed;  // its ends in the group's order are end, start
};

// The segment as the group runs: from the lesser end to the greater.
Cubic Oriented(const document::Document& document, const SegmentRef& ref) {
    const Cubic c = SegmentOf(document.art[ref.art], ref.segment);
    return ref.reversed ? Reversed(c) : c;
}

// The segments of the selected paths in groups that draw one course: the
// same two ends exactly, either way round, and the same way between them
// within tolerance. Every segment is in exactly one group.
// Segments in groups, each group's side by side.
struct Groups {
    std::vector<SegmentRef> refs;
    std::vector<uint32_t> start{0};  // group g is refs [start[g], start[g + 1])

    std::size_t size() const { return start.size() - 1; }
    std::span<const SegmentRef> operator[](std::size_t g) const {
        return {refs.data() + start[g], refs.data() + start[g + 1]};
    }
    void Close() { start.push_back(static_cast<uint32_t>(refs.size())); }
};

Groups CoincidingGroups(const document::Document& document, double tolerance) {
    // Sorted by the lesser end through the cell sort (its two ordered halves
    // as cell x and y), then each run of one lesser end by the greater end:
    // the order of a sort by both ends, then document order.
    struct Keyed {
        uint64_t high;   // the greater end, x then y
        uint32_t x, y;   // the lesser end, x then y, as ordered bits
        uint32_t order;  // in document order
        bool line;       // Cubic::line
    };
    std::vector<SegmentRef> refs;
    std::vector<Keyed> all;
    std::size_t segments = 0;
    for (const document::Art& art : document.art)
        if (SelectedPath(art)) segments += SegmentCount(art);
    refs.reserve(segments);
    all.reserve(segments);
    uint32_t minX = UINT32_MAX, minY = UINT32_MAX, maxX = 0, maxY = 0;
    for (uint32_t a = 0; a < document.art.size(); ++a) {
        const document::Art& art = document.art[a];
        if (!SelectedPath(art)) continue;
        const std::size_t count = SegmentCount(art);
        for (uint32_t k = 0; k < count; ++k) {
            const PathSegment& from = art.segments[k];
            const PathSegment& to = art.segments[SegmentEnd(art, k)];
            const RealPoint p0 = from.p, p3 = to.p;
            const bool reversed = Before(p3, p0);
            const RealPoint low = reversed ? p3 : p0, greater = reversed ? p0 : p3;
            const Keyed& keyed =
                all.emplace_back(Keyed{PointKey(greater), OrderedBits(low.h), OrderedBits(low.v),
                                       static_cast<uint32_t>(refs.size()), IsLine(from, to)});
            minX = std::min(minX, keyed.x);
            maxX = std::max(maxX, keyed.x);
            minY = std::min(minY, keyed.y);
            maxY = std::max(maxY, keyed.y);
            refs.push_back({a, k, reversed});
        }
    }
    if (!all.empty()) {
        for (Keyed& keyed : all) {
            keyed.x -= minX;
            keyed.y -= minY;
        }
        SortByCell(all, maxX - minX, maxY - minY);
    }
    const auto sameLow = [&](const Keyed& u, const Keyed& v) { return u.x == v.x && u.y == v.y; };
    for (std::size_t i = 0; i < all.size();) {
        std::size_t end = i + 1;
        while (end < all.size() && sameLow(all[end], all[i])) ++end;
        if (end - i == 2) {
            if (std::tie(all[i + 1].high, all[i + 1].order) < std::tie(all[i].high, all[i].order))
                std::swap(all[i], all[i + 1]);
        } else if (end - i > 2) {
            std::sort(all.begin() + static_cast<std::ptrdiff_t>(i),
                      all.begin() + static_cast<std::ptrdiff_t>(end),
                      [&](const Keyed& u, const Keyed& v) {
                          return std::tie(u.high, u.order) < std::tie(v.high, v.order);
                      });
        }
        i = end;
    }
    Groups groups;
    groups.refs.reserve(all.size());
    groups.start.reserve(all.size() + 1);
    std::vector<std::size_t> groupOf;  // within one run of equal ends
    std::vector<Cubic> courses;        // each of the run's groups' first
    for (std::size_t i = 0; i < all.size();) {
        std::size_t end = i + 1;
        while (end < all.size() && sameLow(all[end], all[i]) && all[end].high == all[i].high) ++end;
        if (end == i + 1) {
            groups.refs.push_back(refs[all[i].order]);
            groups.Close();
            i = end;
            continue;
        }
        // Lines alone: one course, without measuring.
        if (std::all_of(all.begin() + static_cast<std::ptrdiff_t>(i),
                        all.begin() + static_cast<std::ptrdiff_t>(end),
                        [](const Keyed& keyed) { return keyed.line; })) {
            for (std::size_t m = i; m < end; ++m) groups.refs.push_back(refs[all[m].order]);
            groups.Close();
            i = end;
            continue;
        }
        groupOf.clear();
        courses.clear();
        for (std::size_t m = i; m < end; ++m) {
            const Cubic course = Oriented(document, refs[all[m].order]);
            std::size_t g = 0;
            // Two lines between the same ends are one course.
            while (g < courses.size() && !(courses[g].line && course.line) &&
                   !SameCourse(courses[g], course, tolerance)) {
                ++g;
            }
            if (g == courses.size()) courses.push_back(course);
            groupOf.push_back(g);
        }
        for (std::size_t g = 0; g < courses.size(); ++g) {
            for (std::size_t m = i; m < end; ++m)
                if (groupOf[m - i] == g) groups.refs.push_back(refs[all[m].order]);
            groups.Close();
        }
        i = end;
    }
    return groups;
}

// Each path's new anchor indexes after splits; empty where nothing changed.
using Reindex = std::vector<SplitIndex>;

uint32_t NewAnchor(const Reindex& reindex, uint32_t art, uint32_t anchor) {
    return reindex[art].anchor.empty() ? anchor : reindex[art].anchor[anchor];
}

void Renumber(Topology& topology, const Reindex& reindex) {
    for (Joint& joint : topology.joints) {
        joint.a.segment = NewAnchor(reindex, joint.a.art, joint.a.segment);
        joint.b.segment = NewAnchor(reindex, joint.b.art, joint.b.segment);
    }
    const auto renumber = [&](SegmentContact& contact) {
        contact.anchor.segment = NewAnchor(reindex, contact.anchor.art, contact.anchor.segment);
        const uint32_t end = NewAnchor(reindex, contact.art, contact.first + contact.count);
        contact.first = NewAnchor(reindex, contact.art, contact.first);
        contact.count = end - contact.first;
    };
    for (SegmentContact& contact : topology.contacts) renumber(contact);
    for (NearMiss& miss : topology.nearMisses) renumber(miss.place);
    // Shared segments are never cut: each keeps its start anchor.
    for (SharedSegment& shared : topology.shared) {
        shared.a.segment = NewAnchor(reindex, shared.a.art, shared.a.segment);
        shared.b.segment = NewAnchor(reindex, shared.b.art, shared.b.segment);
    }
}

// Splits each path at its cuts (sorted by segment, then t).
Reindex ApplyCuts(document::Document& document, std::vector<std::vector<Cut>>& cuts) {
    Reindex reindex(document.art.size());
    for (std::size_t a = 0; a < document.art.size(); ++a) {
        if (cuts[a].empty()) continue;
        std::sort(cuts[a].begin(), cuts[a].end(), [](const Cut& x, const Cut& y) {
            return std::tie(x.segment, x.t) < std::tie(y.segment, y.t);
        });
        reindex[a] = SplitSegments(document.art[a], cuts[a]);
    }
    return reindex;
}

// Cuts along art for points asked for on its segments, sorted by segment,
// then t (each with segment, t and point): a point within tolerance of the
// cut before it on the same segment takes that cut instead of its own.
// Appends each point's cut to cutOf.
template <class Asked>
std::vector<Cut> MergedCuts(const document::Art& art, const std::vector<Asked>& asked,
                            double tolerance, std::vector<std::size_t>& cutOf) {
    std::vector<Cut> cuts;
    for (const Asked& item : asked) {
        const bool again =
            !cuts.empty() && cuts.back().segment == item.segment &&
            Distance(PointAt(SegmentOf(art, item.segment), cuts.back().t), item.point) <= tolerance;
        if (!again) cuts.push_back({item.segment, item.t, std::nullopt});
        cutOf.push_back(cuts.size() - 1);
    }
    return cuts;
}

bool FitsCuts(const document::Art& art, std::size_t added) {
    return art.segments.size() + added <= static_cast<std::size_t>(document::kMaxSegments);
}

std::string TooManyAnchors(const document::Document& document, uint32_t art, std::size_t added,
                           const char* what) {
    return PathName(document, art) + ": " + what + " would give it " +
           std::to_string(document.art[art].segments.size() + added) + " anchors, more than " +
           std::to_string(document::kMaxSegments) + " a path can hold; left as it was (split the " +
           "path to join it)";
}

// The next anchor from ref, step by step, at another position than ref's
// (paths repeat anchors); none past an open path's end.
std::optional<AnchorRef> NextElsewhere(const document::Document& document, const AnchorRef& ref,
                                       int step) {
    const document::Art& art = document.art[ref.art];
    const auto n = static_cast<int64_t>(art.segments.size());
    const RealPoint from = art.segments[ref.segment].p;
    int64_t s = ref.segment;
    for (int64_t k = 1; k < n; ++k) {
        s += step;
        if (s < 0 || s >= n) {
            if (!art.closed) return std::nullopt;
            s = (s + n) % n;
        }
        if (!SamePlace(art.segments[static_cast<std::size_t>(s)].p, from))
            return AnchorRef{ref.art, static_cast<uint32_t>(s)};
    }
    return std::nullopt;
}

// The next anchor the way given that lies further than the tolerance from
// ref: anchors of a path within the tolerance of one another count as one
// (up to eight in a row).
std::optional<AnchorRef> NextApart(const document::Document& document, const AnchorRef& ref,
                                   int step, double tolerance) {
    const document::Art& art = document.art[ref.art];
    const RealPoint at = art.segments[ref.segment].p;
    // Mostly the neighbour itself, found without the walks.
    const auto count = static_cast<int64_t>(art.segments.size());
    int64_t s = static_cast<int64_t>(ref.segment) + step;
    if (art.closed && count > 1) s = (s + count) % count;
    if (s >= 0 && s < count) {
        const RealPoint& p = art.segments[static_cast<std::size_t>(s)].p;
        if (!SamePlace(p, at) && !Within(p, at, tolerance))
            return AnchorRef{ref.art, static_cast<uint32_t>(s)};
    }
    std::optional<AnchorRef> n = NextElsewhere(document, ref, step);
    for (int k = 0;
         n && k < 8 && Within(document.art[n->art].segments[n->segment].p, at, tolerance); ++k)
        n = NextElsewhere(document, *n, step);
    return n;
}

// NextApart of each anchor either way, kept once found: walks along borders
// pass the same anchors many times.
class ApartSteps {
public:
    ApartSteps(const document::Document& document, double tolerance)
        : document_(document), tolerance_(tolerance), first_(FirstAnchors(document)) {
        for (auto& way : known_) way.assign(first_.back(), kUnknown);
    }

    std::optional<AnchorRef> Next(const AnchorRef& ref, int step) {
        uint32_t& slot = known_[step > 0 ? 1 : 0][first_[ref.art] + ref.segment];
        if (slot == kUnknown) {
            const std::optional<AnchorRef> found = NextApart(document_, ref, step, tolerance_);
            slot = found ? found->segment : kNone;
        }
        if (slot == kNone) return std::nullopt;
        return AnchorRef{ref.art, slot};
    }

    // Anchors numbered in document order, from 0.
    std::size_t Number(const AnchorRef& ref) const { return first_[ref.art] + ref.segment; }
    std::size_t Count() const { return first_.back(); }

private:
    static constexpr uint32_t kUnknown = UINT32_MAX, kNone = UINT32_MAX - 1;
    const document::Document& document_;
    double tolerance_;
    std::vector<std::size_t> first_;
    std::vector<uint32_t> known_[2];
};

// A path's segments sorted by the least x of their handles' box, so that
// those that can pass near a point are found without walking the whole path
// (coastlines run to thousands of segments).
class SegmentsByX {
public:
    explicit SegmentsByX(const document::Art& art) {
        const std::size_t count = SegmentCount(art);
        byX_.reserve(count);
        for (uint32_t k = 0; k < count; ++k) {
            const PathSegment& from = art.segments[k];
            const PathSegment& to = art.segments[SegmentEnd(art, k)];
            const float low = std::min({from.p.h, from.out.h, to.in.h, to.p.h});
            const float high = std::max({from.p.h, from.out.h, to.in.h, to.p.h});
            // A box that is not a number makes every look walk the path.
            const double width = static_cast<double>(high) - low;
            if (!(width <= widest_)) widest_ = std::isfinite(width) ? width : INFINITY;
            byX_.push_back({std::isnan(low) ? -INFINITY : low, k});  // sortable
        }
        std::sort(byX_.begin(), byX_.end(),
                  [](const Entry& a, const Entry& b) { return a.low < b.low; });
    }

    // Calls look(k) for every segment k whose box reaches within distance
    // of x (and maybe some more); stops where look returns true.
    template <class Look>
    bool Any(double x, double distance, Look look) const {
        // A little further back than the widest box reaches, for rounding.
        double from = x - distance - widest_;
        from -= 1e-9 * (std::fabs(from) + widest_ + 1.0);
        auto e = std::isfinite(from)
                     ? std::lower_bound(byX_.begin(), byX_.end(), from,
                                        [](const Entry& entry, double v) { return entry.low < v; })
                     : byX_.begin();
        for (; e != byX_.end() && !(e->low > x + distance); ++e)
            if (look(e->segment)) return true;
        return false;
    }

private:
    struct Entry {
        float low;
        uint32_t segment;
    };
    std::vector<Entry> byX_;
    double widest_ = 0.0;
};

// Whether the anchor's own path, on a segment that does not end at its
// position, passes within distance of it: the path is narrow there itself.
// segments, when given, indexes the anchor's path.
bool PassesItself(const document::Document& document, const AnchorRef& ref, double distance,
                  const SegmentsByX* segments = nullptr) {
    const document::Art& art = document.art[ref.art];
    const RealPoint at = art.segments[ref.segment].p;
    const Vec p = AsVec(at);
    const auto passes = [&](std::size_t k) {
        const PathSegment& from = art.segments[k];
        const PathSegment& to = art.segments[SegmentEnd(art, k)];
        // Most segments lie plainly further off than their handles reach.
        const auto far = [&](float RealPoint::*axis, double v) {
            const double a = from.p.*axis, b = from.out.*axis, c = to.in.*axis, d = to.p.*axis;
            return std::min({a, b, c, d}) > v + distance || std::max({a, b, c, d}) < v - distance;
        };
        if (far(&RealPoint::h, p.x) || far(&RealPoint::v, p.y)) return false;
        if (SamePlace(from.p, at) || SamePlace(to.p, at)) return false;
        return NearestOn(SegmentOf(art, k), p).distance <= distance;
    };
    if (segments != nullptr) return segments->Any(p.x, distance, passes);
    for (std::size_t k = 0; k < SegmentCount(art); ++k)
        if (passes(k)) return true;
    return false;
}

// Whether the anchor's path, from it both ways over anchors within reach of
// the other path's segment it touches (anchors within the tolerance of the
// one before counted as one), comes to that segment's two ends: the two
// paths draw that segment alike but for anchors one of them took.
bool BetweenItsEnds(const document::Document& document, const Touch& touch, double reach,
                    double tolerance) {
    constexpr int kMostAnchors = 8;  // taken between the ends
    const auto at = [&](const AnchorRef& r) { return document.art[r.art].segments[r.segment].p; };
    const auto next = [&](const AnchorRef& ref, int way) {
        return NextApart(document, ref, way, tolerance);
    };
    const document::Art& other = document.art[touch.art];
    const Cubic c = SegmentOf(other, touch.segment);
    const RealPoint ends[2] = {other.segments[touch.segment].p,
                               other.segments[SegmentEnd(other, touch.segment)].p};
    // Which end the path comes to going that way, or -1.
    const auto endOf = [&](int way) {
        AnchorRef from = touch.anchor;
        for (int k = 0; k < kMostAnchors; ++k) {
            const std::optional<AnchorRef> step = next(from, way);
            if (!step) return -1;
            const RealPoint p = at(*step);
            if (Within(p, ends[0], tolerance)) return 0;
            if (Within(p, ends[1], tolerance)) return 1;
            if (!(NearestOn(c, AsVec(p)).distance <= reach)) return -1;
            from = *step;
        }
        return -1;
    };
    const int back = endOf(-1);
    return back >= 0 && endOf(1) == 1 - back;
}

// A path's anchors sorted by x, so that those within the tolerance of a
// point are found without walking the whole path (coastlines run to
// thousands of anchors).
class AnchorsByX {
public:
    explicit AnchorsByX(const document::Art& art) {
        byX_.reserve(art.segments.size());
        // An anchor not at a finite place is within no tolerance of any.
        for (uint32_t k = 0; k < art.segments.size(); ++k)
            if (std::isfinite(art.segments[k].p.h)) byX_.push_back({art.segments[k].p.h, k});
        std::sort(byX_.begin(), byX_.end(), [](const Entry& a, const Entry& b) {
            return a.h < b.h || (a.h == b.h && a.anchor < b.anchor);
        });
    }

    // Appends the anchors of art (the path indexed) within tolerance of p.
    void Near(const document::Art& art, const RealPoint& p, double tolerance,
              std::vector<uint32_t>& found) const {
        // Within the tolerance means within it in x first.
        const double low = static_cast<double>(p.h) - tolerance;
        auto e = std::lower_bound(byX_.begin(), byX_.end(), low,
                                  [](const Entry& x, double v) { return x.h < v; });
        for (; e != byX_.end() && !(e->h > static_cast<double>(p.h) + tolerance); ++e)
            if (Within(art.segments[e->anchor].p, p, tolerance)) found.push_back(e->anchor);
    }

private:
    struct Entry {
        float h;
        uint32_t anchor;
    };
    std::vector<Entry> byX_;
};

// The segment of path other that runs straight between two anchors of the
// anchor's own path, one each way from it within a few anchors: the copy of
// the segment the anchor (and those beside it) went into, when other draws
// one. Its nearest point to the anchor, when within reach.
std::optional<Touch> TwinSegment(const document::Document& document, const AnchorRef& anchor,
                                 uint32_t other, const AnchorsByX& anchors, double reach,
                                 double tolerance, std::vector<uint32_t>& scratch) {
    constexpr int kMostAnchors = 8;  // looked at each way
    const auto at = [&](const AnchorRef& r) { return document.art[r.art].segments[r.segment].p; };
    RealPoint ways[2][kMostAnchors];
    int count[2] = {0, 0};
    for (const int way : {0, 1}) {
        std::optional<AnchorRef> step = anchor;
        while (count[way] < kMostAnchors) {
            step = NextElsewhere(document, *step, way == 0 ? -1 : 1);
            if (!step) break;
            ways[way][count[way]++] = at(*step);
        }
    }
    const auto among = [&](const RealPoint& p, int way) {
        return std::any_of(ways[way], ways[way] + count[way],
                           [&](const RealPoint& q) { return Within(p, q, tolerance); });
    };
    const document::Art& art = document.art[other];
    // The segments with an end on an anchor near one way's: the only ones
    // that can run between the two ways.
    std::vector<uint32_t>& candidates = scratch;
    candidates.clear();
    for (int i = 0; i < count[0]; ++i) anchors.Near(art, ways[0][i], tolerance, candidates);
    for (std::size_t i = 0, near = candidates.size(); i < near; ++i)
        candidates.push_back(SegmentFrom(art, candidates[i], -1));
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    const Vec p = AsVec(at(anchor));
    std::optional<Touch> best;
    for (const uint32_t k : candidates) {
        if (k >= SegmentCount(art)) continue;
        const RealPoint& start = art.segments[k].p;
        const RealPoint& end = art.segments[SegmentEnd(art, k)].p;
        if (!((among(start, 0) && among(end, 1)) || (among(start, 1) && among(end, 0)))) continue;
        const Nearest nearest = NearestOn(SegmentOf(art, k), p);
        if (!(nearest.distance <= reach) || (best && best->nearest.distance <= nearest.distance))
            continue;
        best = Touch{anchor, other, k, nearest};
    }
    return best;
}

// Each anchor's touches and meetings, found by binary search: FindTouches
// gives them in document order of the anchors.
class TouchIndex {
public:
    explicit TouchIndex(const Touches& touches) : touches_(touches) {}

    // The paths that meet anchor at one of their anchors.
    std::span<const Meeting> MeetingsOf(const AnchorRef& anchor) const {
        return Of(touches_.meetings, anchor);
    }

    // Whether anchor lies within the near-miss reach of path other.
    bool Meets(const AnchorRef& anchor, uint32_t other) const {
        const std::span<const Touch> near = Of(touches_.near, anchor);
        const std::span<const Meeting> met = MeetingsOf(anchor);
        return std::any_of(near.begin(), near.end(),
                           [&](const Touch& t) { return t.art == other; }) ||
               std::any_of(met.begin(), met.end(),
                           [&](const Meeting& m) { return m.art == other; });
    }

    // Whether anchor already is a joint: on an anchor of some other path.
    bool Joint(const AnchorRef& anchor) const { return !MeetingsOf(anchor).empty(); }

private:
    template <class Item>
    static std::span<const Item> Of(const std::vector<Item>& items, const AnchorRef& anchor) {
        const auto [first, last] = std::equal_range(items.begin(), items.end(), anchor, Order{});
        return {items.data() + (first - items.begin()), static_cast<std::size_t>(last - first)};
    }

    struct Order {
        template <class Item>
        bool operator()(const Item& t, const AnchorRef& a) const {
            return AnchorBefore(t.anchor, a);
        }
        template <class Item>
        bool operator()(const AnchorRef& a, const Item& t) const {
            return AnchorBefore(a, t.anchor);
        }
    };

    const Touches& touches_;
};

// Whether an anchor further than the tolerance from another path (within
// the near-miss reach) belongs to a border drawn twice, the two copies
// having drifted apart (path data rounded at every relative step does that):
// an anchor next to it on its path lies near that path too, or it is a
// joint with a third path, where borders meet. A lone anchor near another
// path, such as an island's tip off a coast, is not.
bool DrawnTwice(const document::Document& document, const TouchIndex& index, const Touch& touch) {
    const document::Art& art = document.art[touch.anchor.art];
    const uint32_t s = touch.anchor.segment, n = static_cast<uint32_t>(art.segments.size());
    const bool wraps = art.closed && n > 2;
    if ((s > 0 || wraps) && index.Meets({touch.anchor.art, s == 0 ? n - 1 : s - 1}, touch.art))
        return true;
    if ((s + 1 < n || wraps) && index.Meets({touch.anchor.art, s + 1 == n ? 0 : s + 1}, touch.art))
        return true;
    return index.Joint(touch.anchor);
}

// Which touches beyond the tolerance, not taken for borders drawn twice,
// belong to copies of a border that overlap: an anchor next to the touch's
// on its path lies within width of the other path too (beside the touch's
// segment), and halfway from the anchor to its nearest point lies inside
// both paths. Copies that drifted further apart than the reach at the
// next anchor are one border all the same where both cover what lies
// between (the run would open it); a lone tip off a coast, or copies with
// a gap between them, are not.
std::vector<bool> OverlappingCopies(const document::Document& document, const TouchIndex& index,
                                    const std::vector<Touch>& near, double tolerance,
                                    double width) {
    std::vector<bool> overlapping(near.size(), false);
    std::vector<std::size_t> asked;
    std::vector<Touch> beside;  // the touches asked about
    for (std::size_t i = 0; i < near.size(); ++i) {
        const Touch& touch = near[i];
        if (touch.again || !(touch.nearest.distance > tolerance) ||
            DrawnTwice(document, index, touch))
            continue;
        const document::Art& art = document.art[touch.anchor.art];
        const document::Art& other = document.art[touch.art];
        const auto n = static_cast<uint32_t>(art.segments.size());
        const uint32_t segments = static_cast<uint32_t>(SegmentCount(other));
        const auto nearOther = [&](uint32_t s) {
            const Vec q = AsVec(art.segments[s].p);
            for (const int step : {-1, 0, 1}) {
                const int64_t k = static_cast<int64_t>(touch.segment) + step;
                if (k < 0 || k >= segments) continue;
                if (NearestOn(SegmentOf(other, static_cast<std::size_t>(k)), q).distance <= width)
                    return true;
            }
            return false;
        };
        const uint32_t s = touch.anchor.segment;
        const bool wraps = art.closed && n > 2;
        if (!(((s > 0 || wraps) && nearOther(s == 0 ? n - 1 : s - 1)) ||
              ((s + 1 < n || wraps) && nearOther(s + 1 == n ? 0 : s + 1))))
            continue;
        asked.push_back(i);
        beside.push_back(touch);
    }
    const std::vector<bool> overlap = OverlapAt(document, beside);
    for (std::size_t q = 0; q < asked.size(); ++q) overlapping[asked[q]] = overlap[q];
    return overlapping;
}

// What a round of joining found: anchors to insert into the segments they
// lie on (by the path cut) and pairs of anchors to weld.
struct Round {
    struct Pending {
        uint32_t segment;
        double t;
        Vec point;
        std::size_t contact;  // in the topology's contacts
    };
    std::vector<std::vector<Pending>> pending;
    std::vector<Joint> extra;  // anchors that meet a segment next to its end

    explicit Round(std::size_t paths) : pending(paths) {}
    bool Empty() const {
        return extra.empty() && std::all_of(pending.begin(), pending.end(),
                                            [](const auto& list) { return list.empty(); });
    }
};

// Notes in round how touch joins: the anchor welded to an end of the other
// path's segment when the nearest point lies within near of it, else to an
// anchor inserted there.
void Join(const document::Document& document, const Touch& touch, double near, bool drawnTwice,
          Topology& topology, Round& round) {
    const double tolerance = topology.tolerance;
    const RealPoint p = document.art[touch.anchor.art].segments[touch.anchor.segment].p;
    const document::Art& other = document.art[touch.art];
    const Cubic c = SegmentOf(other, touch.segment);
    const double toStart = Distance(touch.nearest.point, c.p0);
    const double toEnd = Distance(touch.nearest.point, c.p3);
    if (toStart <= near || toEnd <= near) {
        // At an end: a joint with that anchor, which FindJoints finds
        // unless the two lie a little further apart than the tolerance.
        const uint32_t end = toStart <= toEnd ? touch.segment : SegmentEnd(other, touch.segment);
        if (!Within(p, other.segments[end].p, tolerance))
            round.extra.push_back({touch.anchor, {touch.art, end}});
        return;
    }
    topology.contacts.push_back({touch.anchor, touch.art, touch.segment, 1, false, drawnTwice});
    round.pending[touch.art].push_back(
        {touch.segment, touch.nearest.t, touch.nearest.point, topology.contacts.size() - 1});
}

// Classifies what lies near each anchor of touches: anchors (joints), the
// inside of segments (contacts), borders drawn twice, or a little further
// (near misses); with join, notes in round what to insert and weld.
void Classify(const document::Document& document, const TopologyOptions& options,
              const Touches& touches, bool later, Topology& topology, Round& round) {
    const double tolerance = options.tolerance;
    const double reach = tolerance * kNearMissFactor;
    const TouchIndex index(touches);
    // Each path's indexes, built when first needed: anchors of the paths
    // looked in for a segment's copy, segments of those looked along for a
    // narrow place (short ones are walked instead).
    std::unordered_map<uint32_t, AnchorsByX> anchorsOf;
    std::unordered_map<uint32_t, SegmentsByX> segmentsOf;
    const auto segmentsIndexed = [&](uint32_t art) -> const SegmentsByX* {
        constexpr std::size_t kWalked = 64;  // segments
        if (SegmentCount(document.art[art]) <= kWalked) return nullptr;
        return &segmentsOf.try_emplace(art, document.art[art]).first->second;
    };
    std::vector<uint32_t> scratch;  // the segments a copy is looked for among
    // The touch's anchor on the other copies of its segment: segments of
    // other paths with the same ends (met at its start, as the first round
    // tells) running the same course. A border two paths share takes an
    // anchor in every copy at once, or its copies part: two anchors beside
    // it on either side, each taken into one copy, would split it.
    std::vector<uint32_t> atStart;
    const auto onCopies = [&](const Touch& touch, std::vector<Touch>& copies) {
        copies.clear();
        const document::Art& art = document.art[touch.art];
        const RealPoint start = art.segments[touch.segment].p;
        const RealPoint end = art.segments[SegmentEnd(art, touch.segment)].p;
        const Cubic segment = SegmentOf(art, touch.segment);
        const Vec p = AsVec(document.art[touch.anchor.art].segments[touch.anchor.segment].p);
        for (const Meeting& met : index.MeetingsOf({touch.art, touch.segment})) {
            if (met.art == touch.art) continue;
            const document::Art& other = document.art[met.art];
            const auto n = static_cast<uint32_t>(other.segments.size());
            atStart.clear();
            anchorsOf.try_emplace(met.art, other).first->second.Near(other, start, 0.0, atStart);
            for (const uint32_t k : atStart) {
                for (const int way : {1, -1}) {
                    if (!other.closed && (way > 0 ? k + 1 >= n : k == 0)) continue;
                    const uint32_t j = SegmentFrom(other, k, way);
                    const uint32_t to = way > 0 ? SegmentEnd(other, k) : j;
                    if (!SamePlace(other.segments[to].p, end)) continue;
                    const Cubic copy = SegmentOf(other, j);
                    if (!SameCourse(segment, way > 0 ? copy : Reversed(copy), tolerance)) continue;
                    copies.push_back({touch.anchor, met.art, j, NearestOn(copy, p)});
                }
            }
        }
    };
    std::vector<Touch> copies;
    // Also without join, so that the report counts what --weld would join.
    const std::vector<bool> overlapping =
        later ? std::vector<bool>(touches.near.size(), false)
              : OverlappingCopies(document, index, touches.near, tolerance,
                                  std::max(tolerance * kSliverFactor, options.runMoves));
    for (std::size_t t = 0; t < touches.near.size(); ++t) {
        const Touch& touch = touches.near[t];
        const double distance = touch.nearest.distance;
        const bool beyond = distance > tolerance;
        if (touch.again && beyond) {
            // A path joined at this anchor passes it again a little off,
            // away from its anchors (a spike of one path along the other's
            // border): the anchor goes into that segment too. Not where the
            // anchor's own path passes that near as well: both draw a
            // narrow spike, alike.
            // Also an anchor the last round inserted into a copy of that
            // very segment, however near its end: the other copy takes it
            // too.
            const Cubic c = SegmentOf(document.art[touch.art], touch.segment);
            if (options.join && ((later && BetweenItsEnds(document, touch, reach, tolerance)) ||
                                 (Distance(touch.nearest.point, c.p0) > reach &&
                                  Distance(touch.nearest.point, c.p3) > reach &&
                                  !PassesItself(document, touch.anchor, reach,
                                                segmentsIndexed(touch.anchor.art))))) {
                ++topology.drawnTwice;
                Join(document, touch, tolerance, true, topology, round);
            } else if (options.join && later) {
                // The copy of that segment need not be the path's nearest
                // segment: beside a wedge, the wedge's own lies nearer.
                const AnchorsByX& anchors =
                    anchorsOf.try_emplace(touch.art, document.art[touch.art]).first->second;
                const std::optional<Touch> twin = TwinSegment(document, touch.anchor, touch.art,
                                                              anchors, reach, tolerance, scratch);
                if (twin && twin->nearest.distance > tolerance) {
                    ++topology.drawnTwice;
                    Join(document, *twin, tolerance, true, topology, round);
                }
            }
            continue;
        }
        // Later rounds join what the last one inserted; near misses were
        // counted in the first.
        if (later && beyond) continue;
        const bool drawnTwice = beyond && (DrawnTwice(document, index, touch) || overlapping[t]);
        if (drawnTwice) ++topology.drawnTwice;
        if (beyond && !(options.join && drawnTwice)) {
            topology.nearMisses.push_back(
                {{touch.anchor, touch.art, touch.segment, 1, false}, distance});
            continue;
        }
        if (options.join) {
            // How near an end of the segment counts as at it: on a border
            // drawn twice, the tolerance beyond how far this copy lies off,
            // so that a corner of one copy joins the other's corner rather
            // than a point beside it.
            const double near = beyond ? tolerance + distance : tolerance;
            Join(document, touch, near, beyond, topology, round);
            if (beyond) {
                onCopies(touch, copies);
                for (const Touch& copy : copies) Join(document, copy, near, true, topology, round);
            }
            continue;
        }
        // Touches within the tolerance of the other path's anchors are
        // joints (at an anchor), so this is a contact.
        topology.contacts.push_back({touch.anchor, touch.art, touch.segment, 1, false});
    }
}

// Inserts the round's anchors into the segments they lie on (one new anchor
// for contacts within the tolerance of each other on one segment), keeps
// what the topology holds numbered, and welds. topology.joints holds the
// document's joints but for those of the anchors in stale (moved since),
// before and after: the weld brings them up to date and leaves in stale
// the anchors it inserted or moved, whose joints the next step that needs
// them finds (a weld looks again around the last one's and its own at
// once). Returns those anchors: where new contacts can be.
std::vector<AnchorRef> InsertAndWeld(document::Document& document, double tolerance,
                                     Topology& topology, Round& round,
                                     std::vector<AnchorRef>& stale) {
    std::vector<std::vector<Cut>> cuts(document.art.size());
    std::vector<std::vector<std::size_t>> cutOf(document.art.size());  // each pending's cut
    for (uint32_t a = 0; a < document.art.size(); ++a) {
        std::vector<Round::Pending>& list = round.pending[a];
        if (list.empty()) continue;
        std::sort(list.begin(), list.end(), [](const Round::Pending& x, const Round::Pending& y) {
            return std::tie(x.segment, x.t) < std::tie(y.segment, y.t);
        });
        cuts[a] = MergedCuts(document.art[a], list, tolerance, cutOf[a]);
        if (!FitsCuts(document.art[a], cuts[a].size())) {
            topology.warnings.push_back(
                TooManyAnchors(document, a, cuts[a].size(), "joining the anchors on its segments"));
            cuts[a].clear();
            cutOf[a].clear();
            list.clear();
        }
    }
    const Reindex reindex = ApplyCuts(document, cuts);
    Renumber(topology, reindex);
    const auto inOrder = [](Joint joint) {
        if (std::tie(joint.b.art, joint.b.segment) < std::tie(joint.a.art, joint.a.segment))
            std::swap(joint.a, joint.b);
        return joint;
    };
    for (Joint& joint : round.extra) {
        joint.a.segment = NewAnchor(reindex, joint.a.art, joint.a.segment);
        joint.b.segment = NewAnchor(reindex, joint.b.art, joint.b.segment);
        joint = inOrder(joint);
    }
    std::vector<AnchorRef> fresh;
    for (uint32_t a = 0; a < document.art.size(); ++a) {
        for (std::size_t i = 0; i < round.pending[a].size(); ++i) {
            SegmentContact& contact = topology.contacts[round.pending[a][i].contact];
            const uint32_t added = reindex[a].cut[cutOf[a][i]];
            contact.first = added - 1;
            contact.count = 2;
            contact.joined = true;
            round.extra.push_back(inOrder({contact.anchor, {a, added}}));
        }
        for (const uint32_t added : reindex[a].cut) fresh.push_back({a, added});
        topology.inserted += cuts[a].size();
    }
    for (AnchorRef& ref : stale) ref.segment = NewAnchor(reindex, ref.art, ref.segment);
    stale.insert(stale.end(), fresh.begin(), fresh.end());
    UpdateJoints(document, tolerance, stale, topology.joints);
    // Welded with the round's own joints beside the document's.
    std::vector<Joint>& joints = topology.joints;
    const std::size_t found = joints.size();
    joints.insert(joints.end(), round.extra.begin(), round.extra.end());
    const std::size_t inserted = fresh.size();
    topology.welded += Weld(document, joints, &fresh);
    joints.resize(found);
    // An inserted anchor the weld moved is in the list twice.
    std::inplace_merge(fresh.begin(), fresh.begin() + static_cast<std::ptrdiff_t>(inserted),
                       fresh.end(), AnchorBefore);
    fresh.erase(std::unique(fresh.begin(), fresh.end(),
                            [](const AnchorRef& x, const AnchorRef& y) {
                                return x.art == y.art && x.segment == y.segment;
                            }),
                fresh.end());
    stale = fresh;
    return fresh;
}

// Where two joined paths fold: both draw a short run from place X to place
// Y (the same anchors between, Y up to reach from X), and a segment from a
// third place W, one path to X (W-X..Y) and the other to Y (W-Y..X).
// Between the two segments from W lies a sliver that the run would open (X
// and Y move apart); joints that weld X to Y. Two paths that run alike
// (W-X..Y both) are left as they are. Anchors of a path within the
// tolerance of the one before count as one.
std::vector<Joint> Folds(const document::Document& document, const std::vector<Joint>& joints,
                         double tolerance, double reach) {
    constexpr int kLongestRun = 8;  // anchors from X to Y
    const auto at = [&](const AnchorRef& ref) {
        return document.art[ref.art].segments[ref.segment].p;
    };
    // Which anchors have a neighbour on their path within reach (or at their
    // position, which the walk below steps past): only those can be X. Most
    // joints of a map are not, and are passed over without the walk. The
    // squares, widened a little, err only towards looking.
    ApartSteps steps(document, tolerance);
    const auto next = [&](const AnchorRef& ref, int step) { return steps.Next(ref, step); };
    std::vector<bool> mayFold(steps.Count(), false);
    const double limit = reach * reach * (1.0 + 1e-9);
    const auto near = [&](const RealPoint& p, const RealPoint& q) {
        const double dx = static_cast<double>(p.h) - q.h, dy = static_cast<double>(p.v) - q.v;
        return !(dx * dx + dy * dy > limit);
    };
    for (uint32_t a = 0; a < document.art.size(); ++a) {
        const document::Art& art = document.art[a];
        const auto n = static_cast<uint32_t>(art.segments.size());
        for (uint32_t s = 0; s + 1 < n; ++s) {
            if (near(art.segments[s].p, art.segments[s + 1].p))
                mayFold[steps.Number({a, s})] = mayFold[steps.Number({a, s + 1})] = true;
        }
        if (art.closed && n > 1 && near(art.segments[n - 1].p, art.segments[0].p))
            mayFold[steps.Number({a, n - 1})] = mayFold[steps.Number({a, 0})] = true;
    }
    // Path b reaches W at one of its anchors, so W has a joint with b (most
    // candidates fail there).
    const JoinedPaths joined(document, joints);
    std::vector<Joint> folds;
    for (const Joint& joint : joints) {
        for (const auto& [a, b] : {std::pair(joint.a, joint.b), std::pair(joint.b, joint.a)}) {
            if (!mayFold[steps.Number(a)]) continue;
            const RealPoint x = at(a);
            for (const int toY : {-1, 1}) {
                // Path a: W, X, .., Y one way or the other.
                const std::optional<AnchorRef> w = next(a, -toY);
                if (!w || !joined.Joined(*w, b.art)) continue;
                const std::optional<AnchorRef> afterX = next(a, toY);
                if (!afterX || !AtMost(AsVec(x), AsVec(at(*afterX)), reach)) continue;
                // Path b: X, .., Y, W, alike from X while within reach of it.
                for (const int step : {-1, 1}) {
                    std::optional<AnchorRef> ya = a, yb = b;
                    for (int k = 0; k < kLongestRun; ++k) {
                        ya = k == 0 ? afterX : next(*ya, toY);
                        if (!ya || !AtMost(AsVec(x), AsVec(at(*ya)), reach) ||
                            SamePlace(at(*w), at(*ya)))
                            break;
                        yb = next(*yb, step);
                        if (!yb || !SamePlace(at(*yb), at(*ya))) break;
                        const std::optional<AnchorRef> wb = next(*yb, step);
                        if (wb && SamePlace(at(*wb), at(*w))) {
                            folds.push_back({a, *yb});
                            break;
                        }
                    }
                }
            }
        }
    }
    return folds;
}

// Where two joined paths part at a joint J and run on to anchors X (one
// path) and Y (the other) within width of each other, both covering the
// thin triangle J, X, Y between (the end of a border the two drew each on
// its own, where they meet a coast a little apart), the run would turn the
// overlap over into a gap: joints that weld X to Y.
std::vector<Joint> Wedges(const document::Document& document, const std::vector<Joint>& joints,
                          double tolerance, double width) {
    const auto at = [&](const AnchorRef& ref) {
        return AsVec(document.art[ref.art].segments[ref.segment].p);
    };
    ApartSteps steps(document, tolerance);
    const JoinedPaths joined(document, joints);
    std::vector<Joint> candidates;
    std::vector<FillQuery> queries;
    for (const Joint& joint : joints) {
        if (ShapeOf(document, joint.a.art) == ShapeOf(document, joint.b.art)) continue;
        for (const int wayA : {1, -1}) {
            const std::optional<AnchorRef> x = steps.Next(joint.a, wayA);
            if (!x || joined.Joined(*x, joint.b.art)) continue;
            for (const int wayB : {1, -1}) {
                const std::optional<AnchorRef> y = steps.Next(joint.b, wayB);
                if (!y || joined.Joined(*y, joint.a.art)) continue;
                const Vec j = at(joint.a), xv = at(*x), yv = at(*y);
                if (!AtMost(xv, yv, width) || AtMost(xv, yv, tolerance)) continue;
                const Vec middle{(j.x + xv.x + yv.x) / 3, (j.y + xv.y + yv.y) / 3};
                candidates.push_back({*x, *y});
                queries.push_back({joint.a.art, middle});
                queries.push_back({joint.b.art, middle});
            }
        }
    }
    const std::vector<bool> inside = InsideFills(document, queries);
    std::vector<Joint> wedges;
    for (std::size_t c = 0; c < candidates.size(); ++c)
        if (inside[2 * c] && inside[2 * c + 1]) wedges.push_back(candidates[c]);
    return wedges;
}

// A segment to cut in the middle and the anchor whose place the cut takes.
struct Detour {
    AnchorRef anchor;
    uint32_t art, segment;
};

// Where two paths draw one edge T-X the same way round and each comes to it
// from, or goes on to, the third corner W of a triangle (one W, T, X; the
// other T, X, W), both cover the triangle: a data error the run can turn
// over into a gap where the triangle is thinner than width. The later path
// gives it up: the edge of the triangle only it draws takes the opposite
// corner in its middle, so that it runs along the other path's two edges
// (one of them there and back, a spike of no width).
std::vector<Detour> CoveredTwice(const document::Document& document,
                                 const std::vector<Joint>& joints, double tolerance, double width) {
    const auto at = [&](const AnchorRef& ref) {
        return document.art[ref.art].segments[ref.segment].p;
    };
    ApartSteps steps(document, tolerance);
    std::vector<Detour> detours;
    for (const Joint& joint : joints) {
        for (const auto& [p, q] : {std::pair(joint.a, joint.b), std::pair(joint.b, joint.a)}) {
            if (ShapeOf(document, p.art) == ShapeOf(document, q.art)) continue;
            for (const int way : {1, -1}) {
                // p's path: W, T, X; q's path: T, X, W (both the same way). Along
                // most borders the two run opposite ways, and the first test fails.
                const std::optional<AnchorRef> x = steps.Next(p, way);
                const std::optional<AnchorRef> qx = steps.Next(q, way);
                if (!x || !qx || !SamePlace(at(*x), at(*qx))) continue;
                const std::optional<AnchorRef> w = steps.Next(p, -way);
                const std::optional<AnchorRef> qw = steps.Next(*qx, way);
                if (!w || !qw || !SamePlace(at(*qw), at(*w))) continue;
                const Vec wv = AsVec(at(*w)), tv = AsVec(at(p)), xv = AsVec(at(*x));
                // Thin: its least height, twice its area over its longest side.
                const double area2 =
                    std::fabs((tv.x - wv.x) * (xv.y - wv.y) - (tv.y - wv.y) * (xv.x - wv.x));
                const double longest =
                    std::max({Distance(wv, tv), Distance(tv, xv), Distance(xv, wv)});
                const double height = area2 / longest;
                if (!(height <= width) || !(height > tolerance)) continue;
                const Vec middle{(wv.x + tv.x + xv.x) / 3, (wv.y + tv.y + xv.y) / 3};
                if (!InsideFill(document, p.art, middle) || !InsideFill(document, q.art, middle))
                    continue;
                // p's path gives up W-T (X goes in), or q's gives up X-W (T goes in).
                const auto segmentFrom = [&](const AnchorRef& ref) {
                    return SegmentFrom(document.art[ref.art], ref.segment, way);
                };
                const Detour detour = p.art > q.art ? Detour{*qx, w->art, segmentFrom(*w)}
                                                    : Detour{p, qx->art, segmentFrom(*qx)};
                if (std::none_of(detours.begin(), detours.end(), [&](const Detour& d) {
                        return d.art == detour.art && d.segment == detour.segment;
                    }))
                    detours.push_back(detour);
            }
        }
    }
    return detours;
}

// Joins what meets within the tolerance, and borders drawn twice: rounds of
// finding and joining, the later ones looking only around the anchors the
// round before inserted or moved (an anchor inserted into one copy of a
// border can lie on the other copy's segment).
void JoinTouches(document::Document& document, const TopologyOptions& options, Topology& topology) {
    const double tolerance = options.tolerance;
    // The joints, found once with the shifted copies below and kept up to
    // date where the welds moved anchors (stale), as the steps that read
    // them come.
    std::vector<AnchorRef> stale;
    const auto settle = [&] {
        UpdateJoints(document, tolerance, stale, topology.joints);
        stale.clear();
    };
    {
        // Shifted copies first, so that the rest finds them one border;
        // without join, counted for the report.
        const ShiftedCopies shifted =
            FindShiftedCopies(document, tolerance, tolerance * kNearMissFactor,
                              tolerance * kSliverFactor, &topology.joints);
        topology.widestShift = shifted.widest;
        if (options.join) {
            topology.shifted = Weld(document, shifted.pairs, &stale);
        } else {
            topology.shifted = shifted.pairs.size();
        }
    }
    Round first(document.art.size());
    Classify(document, options, FindTouches(document, tolerance, tolerance * kNearMissFactor),
             false, topology, first);
    if (!options.join) {
        InDocumentOrder(document, topology.joints);
        return;
    }
    std::vector<AnchorRef> fresh = InsertAndWeld(document, tolerance, topology, first, stale);
    for (int r = 1; r < kRounds && !fresh.empty(); ++r) {
        Round next(document.art.size());
        Classify(document, options,
                 FindTouches(document, tolerance, tolerance * kNearMissFactor, &fresh), true,
                 topology, next);
        if (next.Empty()) break;
        fresh = InsertAndWeld(document, tolerance, topology, next, stale);
    }
    const auto weldFolds = [&] {
        settle();
        Round folds(document.art.size());
        folds.extra = Folds(document, topology.joints, tolerance, tolerance * kNearMissFactor);
        if (!folds.Empty()) InsertAndWeld(document, tolerance, topology, folds, stale);
    };
    weldFolds();
    settle();
    Round slivers(document.art.size());
    const double sliverWidth = std::max(tolerance * kSliverFactor, options.runMoves);
    for (const Touch& touch : FindSlivers(document, topology.joints, sliverWidth)) {
        ++topology.sliverAnchors;
        Join(document, touch, tolerance, true, topology, slivers);
    }
    if (!slivers.Empty()) {
        InsertAndWeld(document, tolerance, topology, slivers, stale);
        // A sliver's course made one with its neighbour's can fold where
        // it meets a third path.
        weldFolds();
    }
    settle();
    Round wedges(document.art.size());
    wedges.extra = Wedges(document, topology.joints, tolerance, sliverWidth);
    if (!wedges.Empty()) {
        topology.sliverAnchors += wedges.extra.size();
        InsertAndWeld(document, tolerance, topology, wedges, stale);
    }
    // In document order from here: which detour of a place is taken first
    // follows it, and the report names the first joints opened.
    settle();
    InDocumentOrder(document, topology.joints);
    Round triangles(document.art.size());
    for (const Detour& detour : CoveredTwice(document, topology.joints, tolerance, sliverWidth)) {
        ++topology.sliverAnchors;
        const Vec middle = PointAt(SegmentOf(document.art[detour.art], detour.segment), 0.5);
        topology.contacts.push_back({detour.anchor, detour.art, detour.segment, 1, false, true});
        triangles.pending[detour.art].push_back(
            {detour.segment, 0.5, middle, topology.contacts.size() - 1});
    }
    if (!triangles.Empty()) {
        InsertAndWeld(document, tolerance, topology, triangles, stale);
        settle();
        InDocumentOrder(document, topology.joints);
    }
    topology.curvesMadeOne =
        UnifyCurves(document, tolerance * kNearMissFactor, tolerance * kSliverFactor);
}

// Cuts every segment of the selected paths longer than length into equal
// pieces; segments that draw one course get the same cuts, at the very same
// points, whichever way each runs.
void Subdivide(document::Document& document, const TopologyOptions& options, Topology& topology) {
    const double length = options.subdivide;
    const Groups groups = CoincidingGroups(document, options.tolerance);
    std::vector<std::size_t> pieces(groups.size(), 1);
    std::vector<std::size_t> added(document.art.size(), 0);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        for (const SegmentRef& ref : groups[g]) {
            const double piecesNeeded = std::ceil(LengthOf(Oriented(document, ref)) / length);
            if (std::isfinite(piecesNeeded) && piecesNeeded > static_cast<double>(pieces[g])) {
                pieces[g] = static_cast<std::size_t>(
                    std::min(piecesNeeded, static_cast<double>(document::kMaxSegments)));
            }
        }
        for (const SegmentRef& ref : groups[g]) added[ref.art] += pieces[g] - 1;
    }
    // A path that cannot take its cuts keeps its segments, and so do the
    // segments other paths share with it, so that shared borders match.
    std::vector<bool> frozen(document.art.size(), false);
    for (uint32_t a = 0; a < document.art.size(); ++a) {
        if (added[a] > 0 && !FitsCuts(document.art[a], added[a])) {
            frozen[a] = true;
            topology.warnings.push_back(TooManyAnchors(document, a, added[a], "--subdivide"));
        }
    }
    std::vector<std::vector<Cut>> cuts(document.art.size());
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (pieces[g] < 2) continue;
        if (std::any_of(groups[g].begin(), groups[g].end(),
                        [&](const SegmentRef& ref) { return frozen[ref.art]; })) {
            continue;
        }
        // Every segment of the group takes one shape first, so that their
        // pieces are one, handles too: a line where all run straight (a
        // curve drawn along a line would cut into curved pieces that bow
        // apart from the line's as the run moves their anchors), else the
        // first's curve.
        Cubic first = Oriented(document, groups[g].front());
        if (std::all_of(groups[g].begin(), groups[g].end(), [&](const SegmentRef& ref) {
                return Straight(Oriented(document, ref), options.tolerance);
            })) {
            first = {first.p0, first.p0, first.p3, first.p3, true};
        }
        for (const SegmentRef& ref : groups[g]) {
            const Cubic shape = ref.reversed ? Reversed(first) : first;
            document::Art& art = document.art[ref.art];
            art.segments[ref.segment].out = AsPoint(shape.c1);
            art.segments[SegmentEnd(art, ref.segment)].in = AsPoint(shape.c2);
        }
        std::vector<Vec> points;
        for (const double t : EqualLengthCuts(first, pieces[g]))
            points.push_back(PointAt(first, t));
        for (const SegmentRef& ref : groups[g]) {
            const std::vector<double> ts = EqualLengthCuts(Oriented(document, ref), pieces[g]);
            for (std::size_t i = 0; i < ts.size(); ++i) {
                cuts[ref.art].push_back(
                    {ref.segment, ref.reversed ? 1.0 - ts[i] : ts[i], points[i]});
            }
            topology.subdivided += ts.size();
        }
    }
    Renumber(topology, ApplyCuts(document, cuts));
}

// Pairs the anchors facing each other within width: across a gap or an
// overlap between filled paths, or an inlet or a neck of one (each side
// gets an anchor where the other's faces it, cut into its segment), for
// the run to move each pair as one; and the anchors of specks, paths no
// larger than that, with one another. Only anchors on a segment no other
// path draws look, and only at such segments: a shared border is one
// already.
void PairFacing(document::Document& document, double tolerance, double width, const Groups& groups,
              Topology& topology) {
    const std::vector<std::size_t> first = FirstAnchors(document);
    std::vector<bool> alone(first.back(), false);  // by segment, as numbered by its start
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const std::span<const SegmentRef> group = groups[g];
        const bool shared = std::any_of(group.begin(), group.end(), [&](const SegmentRef& ref) {
            return ref.art != group.front().art;
        });
        if (!shared)
            for (const SegmentRef& ref : group) alone[first[ref.art] + ref.segment] = true;
    }
    const auto isAlone = [&](uint32_t art, uint32_t segment) {
        return alone[first[art] + segment];
    };
    // A speck (a filled path no wider or taller than width: a tiny island,
    // or a hole) moves whole, as the run would blow it up anchor by anchor;
    // it looks across no gap.
    std::vector<bool> speck(document.art.size(), false);
    for (uint32_t a = 0; a < document.art.size(); ++a) {
        const document::Art& art = document.art[a];
        speck[a] = SelectedPath(art) && art.style.fillPaint && art.segments.size() >= 2 &&
                   IsSpeck(art, width);
    }
    std::vector<AnchorRef> looking;
    for (uint32_t a = 0; a < document.art.size(); ++a) {
        const document::Art& art = document.art[a];
        if (!SelectedPath(art) || !art.style.fillPaint || speck[a]) continue;
        const auto n = static_cast<uint32_t>(art.segments.size());
        const std::size_t count = SegmentCount(art);
        for (uint32_t s = 0; s < n; ++s) {
            const bool after = s < count && isAlone(a, s);
            const bool before = (s > 0 || art.closed) && isAlone(a, (s + n - 1) % n);
            if (after || before) looking.push_back({a, s});
        }
    }

    // Each pair's other end: an anchor there already, or a cut.
    struct Pending {
        AnchorRef anchor;
        uint32_t art;
        std::optional<AnchorRef> end;  // the other path's anchor, or
        std::size_t cut = 0;           // its cut, in cuts[art]
    };
    std::vector<Pending> pending;
    std::vector<std::vector<Cut>> cuts(document.art.size());
    std::vector<Touch> facing = FindFacing(document, tolerance, width, looking);
    const std::vector<Touch> inlets = FindInlets(document, tolerance, width, looking);
    facing.insert(facing.end(), inlets.begin(), inlets.end());
    for (const Touch& touch : facing) {
        const document::Art& other = document.art[touch.art];
        if (!isAlone(touch.art, touch.segment)) continue;
        const Vec at = touch.nearest.point;
        const uint32_t end = SegmentEnd(other, touch.segment);
        Pending& pair = pending.emplace_back(Pending{touch.anchor, touch.art, std::nullopt});
        if (Distance(at, AsVec(other.segments[touch.segment].p)) <= tolerance) {
            pair.end = AnchorRef{touch.art, touch.segment};
        } else if (Distance(at, AsVec(other.segments[end].p)) <= tolerance) {
            pair.end = AnchorRef{touch.art, end};
        } else {
            pair.cut = cuts[touch.art].size();
            cuts[touch.art].push_back({touch.segment, touch.nearest.t, std::nullopt});
        }
    }
    // Cuts in order along each path, one of those lying within the
    // tolerance of each other standing for them all; a path that cannot
    // take its cuts keeps its segments, and its pairs there are dropped.
    std::vector<std::vector<std::size_t>> cutAt(document.art.size());  // each cut's kept one
    struct Asked {
        uint32_t segment;
        double t;
        Vec point;
        std::size_t index;  // in cuts[a] as asked
    };
    std::vector<Asked> asked;
    std::vector<std::size_t> cutOf;
    for (uint32_t a = 0; a < document.art.size(); ++a) {
        std::vector<Cut>& mine = cuts[a];
        if (mine.empty()) continue;
        asked.clear();
        for (std::size_t i = 0; i < mine.size(); ++i) {
            asked.push_back({mine[i].segment, mine[i].t,
                             PointAt(SegmentOf(document.art[a], mine[i].segment), mine[i].t), i});
        }
        std::sort(asked.begin(), asked.end(), [](const Asked& x, const Asked& y) {
            return std::tie(x.segment, x.t, x.index) < std::tie(y.segment, y.t, y.index);
        });
        cutOf.clear();
        std::vector<Cut> kept = MergedCuts(document.art[a], asked, tolerance, cutOf);
        cutAt[a].assign(mine.size(), SIZE_MAX);
        for (std::size_t j = 0; j < asked.size(); ++j) cutAt[a][asked[j].index] = cutOf[j];
        if (!FitsCuts(document.art[a], kept.size())) {
            topology.warnings.push_back(TooManyAnchors(document, a, kept.size(), "pairing facing sides"));
            kept.clear();
            cutAt[a].assign(mine.size(), SIZE_MAX);
        }
        mine = std::move(kept);
    }
    const Reindex reindex = ApplyCuts(document, cuts);
    if (std::any_of(cuts.begin(), cuts.end(), [](const std::vector<Cut>& c) { return !c.empty(); }))
        Renumber(topology, reindex);
    std::vector<Joint> pairs;
    for (const Pending& pair : pending) {
        const AnchorRef anchor{pair.anchor.art,
                               NewAnchor(reindex, pair.anchor.art, pair.anchor.segment)};
        if (pair.end) {
            pairs.push_back({anchor, {pair.art, NewAnchor(reindex, pair.art, pair.end->segment)}});
        } else if (cutAt[pair.art][pair.cut] != SIZE_MAX) {
            pairs.push_back({anchor, {pair.art, reindex[pair.art].cut[cutAt[pair.art][pair.cut]]}});
        }
    }
    std::vector<AnchorRef> ends;
    for (const Joint& pair : pairs) ends.insert(ends.end(), {pair.a, pair.b});
    for (uint32_t a = 0; a < document.art.size(); ++a) {
        if (!speck[a]) continue;
        const auto n = static_cast<uint32_t>(document.art[a].segments.size());
        for (uint32_t k = 1; k < n; ++k) pairs.push_back({{a, 0}, {a, k}});
        topology.speckAnchors += n;
    }
    std::sort(ends.begin(), ends.end(), AnchorBefore);
    topology.facingAnchors =
        static_cast<std::size_t>(std::unique(ends.begin(), ends.end(),
                                             [](const AnchorRef& x, const AnchorRef& y) {
                                                 return x.art == y.art && x.segment == y.segment;
                                             }) -
                                 ends.begin());
    topology.followers = GroupFollowers(document, pairs, 2.0 * width);
}

}  // namespace

double FacingWidth(const TopologyOptions& options) {
    // A space wider than the run moves anchors it cannot close, and it
    // already shows.
    const double width = options.tolerance * kSliverFactor;
    return options.runMoves > 0.0 ? std::min(width, options.runMoves) : width;
}

Topology PrepareTopology(document::Document& document, const TopologyOptions& options) {
    // A filled path left open is closed by its fill: the pass takes the
    // closing line for a segment, as a renderer draws the fill's edge. Not
    // where a stroke shows the path open.
    std::vector<uint32_t> closedByFill;
    for (uint32_t a = 0; a < document.art.size(); ++a) {
        document::Art& art = document.art[a];
        if (SelectedPath(art) && !art.closed && art.style.fillPaint && !art.style.strokePaint &&
            art.segments.size() > 2) {
            art.closed = true;
            closedByFill.push_back(a);
        }
    }
    Topology topology;
    topology.tolerance = options.tolerance;
    JoinTouches(document, options, topology);
    if (options.subdivide > 0.0) Subdivide(document, options, topology);
    const Groups groups = CoincidingGroups(document, options.tolerance);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const std::span<const SegmentRef> group = groups[g];
        for (std::size_t m = 1; m < group.size(); ++m) {
            if (group[m].art == group[0].art) continue;
            topology.shared.push_back({{group[0].art, group[0].segment},
                                       {group[m].art, group[m].segment},
                                       group[0].reversed != group[m].reversed});
        }
    }
    if (options.join)
        PairFacing(document, options.tolerance, FacingWidth(options), groups, topology);
    for (const uint32_t a : closedByFill) document.art[a].closed = false;
    return topology;
}

TopologyCheck CheckTopology(const document::Document& after, const Topology& topology,
                            double tolerance) {
    TopologyCheck check;
    std::size_t named[3] = {0, 0, 0};
    const auto opened = [&](OpenedPlace::Kind kind, RealPoint at) {
        std::size_t& count = named[static_cast<int>(kind)];
        if (count++ < kNamedPlaces) check.firstOpened.push_back({kind, at});
    };
    const auto anchor = [&](const AnchorRef& ref) {
        return after.art[ref.art].segments[ref.segment].p;
    };
    // Counted through one flat list of the anchors; named only when some split.
    check.jointsSplit = CountSplit(after, topology.joints, tolerance);
    const std::size_t toName = std::min(check.jointsSplit, kNamedPlaces);
    for (std::size_t j = 0; j < topology.joints.size() && named[0] < toName; ++j) {
        const Joint& joint = topology.joints[j];
        if (!Within(anchor(joint.a), anchor(joint.b), tolerance))
            opened(OpenedPlace::Kind::kJoint, anchor(joint.a));
    }
    const auto gap = [&](const SegmentContact& contact) {
        const document::Art& other = after.art[contact.art];
        const RealPoint at = anchor(contact.anchor);
        // On a segment's start (a joined contact is, on the anchor inserted
        // for it): 0, as measuring gives there.
        for (uint32_t k = contact.first; k < contact.first + contact.count; ++k)
            if (SamePlace(other.segments[k % other.segments.size()].p, at)) return 0.0;
        const Vec p = AsVec(at);
        double nearest = INFINITY;
        for (uint32_t k = contact.first; k < contact.first + contact.count; ++k) {
            nearest = std::min(nearest,
                               NearestOn(SegmentOf(other, k % other.segments.size()), p).distance);
        }
        return nearest;
    };
    for (const NearMiss& miss : topology.nearMisses) {
        if (gap(miss.place) <= miss.distance + tolerance) continue;
        ++check.nearMissesWidened;
        // Each place once: an anchor near two paths, or anchors of two paths
        // at one position, are one place to look at.
        const RealPoint at = anchor(miss.place.anchor);
        if (check.firstWidened.size() < kNamedPlaces &&
            std::none_of(check.firstWidened.begin(), check.firstWidened.end(),
                         [&](const RealPoint& place) { return SamePlace(place, at); }))
            check.firstWidened.push_back(at);
    }
    for (const Follower& follower : topology.followers) {
        const RealPoint f = anchor(follower.anchor), l = anchor(follower.leader);
        const double dx = (static_cast<double>(f.h) - follower.before.h) -
                          (static_cast<double>(l.h) - follower.leaderBefore.h);
        const double dy = (static_cast<double>(f.v) - follower.before.v) -
                          (static_cast<double>(l.v) - follower.leaderBefore.v);
        if (std::hypot(dx, dy) > tolerance) ++check.facingApart;
    }
    for (const SegmentContact& contact : topology.contacts) {
        if (gap(contact) <= tolerance) continue;
        ++check.contactsOpened;
        opened(OpenedPlace::Kind::kContact, anchor(contact.anchor));
    }
    const auto same = [](Vec u, Vec v) { return u.x == v.x && u.y == v.y; };
    for (const SharedSegment& shared : topology.shared) {
        const Cubic a = SegmentOf(after.art[shared.a.art], shared.a.segment);
        Cubic b = SegmentOf(after.art[shared.b.art], shared.b.segment);
        if (shared.reversed) b = Reversed(b);
        // The same curve point for point (the run moved both alike): every
        // distance below is 0.
        if (a.line == b.line && same(a.p0, b.p0) && same(a.c1, b.c1) && same(a.c2, b.c2) &&
            same(a.p3, b.p3) && tolerance >= 0.0) {
            continue;
        }
        if (AtMost(a.p0, b.p0, tolerance) && AtMost(a.p3, b.p3, tolerance) &&
            SameCourse(a, b, tolerance))
            continue;
        ++check.sharedOpened;
        const Vec middle = PointAt(a, 0.5);
        opened(OpenedPlace::Kind::kSharedSegment, AsPoint(middle));
    }
    return check;
}

}  // namespace document
