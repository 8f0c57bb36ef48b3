#include "document/Topology.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>
#include <tuple>
#include <utility>

#include "document/Cubic.h"
#include "document/PathSplit.h"
#include "document/SegmentGrid.h"

namespace document {

namespace {

// Near misses reach this many tolerances.
constexpr double kNearMissFactor = 10.0;

bool Selected(const document::Art& art) { return art.type == kPathArt && art.selected; }

bool Before(const RealPoint& a, const RealPoint& b) {
    return a.h != b.h ? a.h < b.h : a.v < b.v;
}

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

bool SameCourse(const Cubic& a, const Cubic& b, double tolerance) {
    for (const double t : {0.25, 0.5, 0.75}) {
        if (!(Distance(PointAt(a, t), PointAt(b, t)) <= tolerance)) return false;
    }
    return true;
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
    // A float's bits as an unsigned number in the float's order.
    const auto ordered = [](float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        if (f == 0.0f) bits = 0;  // -0 is 0
        return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
    };
    struct Keyed {
        uint64_t low, high;  // the ends, lesser first, each as x then y
        uint32_t order;      // in document order
    };
    std::vector<SegmentRef> refs;
    std::vector<Keyed> all;
    for (uint32_t a = 0; a < document.art.size(); ++a) {
        const document::Art& art = document.art[a];
        if (!Selected(art)) continue;
        for (uint32_t k = 0; k < SegmentCount(art); ++k) {
            const RealPoint p0 = art.segments[k].p;
            const RealPoint p3 = art.segments[k + 1 == art.segments.size() ? 0 : k + 1].p;
            const bool reversed = Before(p3, p0);
            const RealPoint low = reversed ? p3 : p0, high = reversed ? p0 : p3;
            all.push_back({uint64_t{ordered(low.h)} << 32 | ordered(low.v),
                           uint64_t{ordered(high.h)} << 32 | ordered(high.v),
                           static_cast<uint32_t>(refs.size())});
            refs.push_back({a, k, reversed});
        }
    }
    std::sort(all.begin(), all.end(), [](const Keyed& x, const Keyed& y) {
        return std::tie(x.low, x.high, x.order) < std::tie(y.low, y.high, y.order);
    });
    Groups groups;
    groups.refs.reserve(all.size());
    groups.start.reserve(all.size() + 1);
    std::vector<std::size_t> groupOf;   // within one run of equal ends
    std::vector<Cubic> courses;         // each of the run's groups' first
    for (std::size_t i = 0; i < all.size();) {
        std::size_t end = i + 1;
        while (end < all.size() && all[end].low == all[i].low && all[end].high == all[i].high)
            ++end;
        if (end == i + 1) {
            groups.refs.push_back(refs[all[i].order]);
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

// Classifies what lies near each anchor: anchors (joints), the inside of
// segments (contacts), or a little further (near misses); with join, inserts
// an anchor into each segment for its contacts and welds.
void JoinTouches(document::Document& document, const TopologyOptions& options,
                 Topology& topology) {
    const double tolerance = options.tolerance;
    const std::vector<Touch> touches = FindTouches(document, tolerance, tolerance * kNearMissFactor);
    struct Pending {
        uint32_t segment;
        double t;
        Vec point;
        std::size_t contact;
    };
    std::vector<std::vector<Pending>> pending(document.art.size());
    std::vector<Joint> extra;  // anchors that meet a segment next to its end
    for (const Touch& touch : touches) {
        const RealPoint p = document.art[touch.anchor.art].segments[touch.anchor.segment].p;
        const double distance = touch.nearest.distance;
        if (distance > tolerance) {
            topology.nearMisses.push_back(
                {{touch.anchor, touch.art, touch.segment, 1, false}, distance});
            continue;
        }
        const document::Art& other = document.art[touch.art];
        const Cubic c = SegmentOf(other, touch.segment);
        const double toStart = Distance(touch.nearest.point, c.p0);
        const double toEnd = Distance(touch.nearest.point, c.p3);
        if (toStart <= tolerance || toEnd <= tolerance) {
            // At an end: a joint with that anchor, which FindJoints finds
            // unless the two lie a little further apart than the tolerance.
            const uint32_t end = toStart <= toEnd ? touch.segment
                                 : touch.segment + 1 == other.segments.size()
                                     ? 0
                                     : touch.segment + 1;
            if (Within(p, other.segments[end].p, tolerance)) continue;
            if (options.join) {
                extra.push_back({touch.anchor, {touch.art, end}});
            } else {
                topology.contacts.push_back({touch.anchor, touch.art, touch.segment, 1, false});
            }
            continue;
        }
        topology.contacts.push_back({touch.anchor, touch.art, touch.segment, 1, false});
        if (options.join) {
            pending[touch.art].push_back(
                {touch.segment, touch.nearest.t, touch.nearest.point, topology.contacts.size() - 1});
        }
    }
    if (!options.join) {
        topology.joints = FindJoints(document, tolerance);
        return;
    }
    // One new anchor for contacts whose points lie within the tolerance of
    // each other on one segment.
    std::vector<std::vector<Cut>> cuts(document.art.size());
    std::vector<std::vector<std::size_t>> cutOf(document.art.size());  // each pending's cut
    for (uint32_t a = 0; a < document.art.size(); ++a) {
        std::vector<Pending>& list = pending[a];
        if (list.empty()) continue;
        std::sort(list.begin(), list.end(), [](const Pending& x, const Pending& y) {
            return std::tie(x.segment, x.t) < std::tie(y.segment, y.t);
        });
        for (const Pending& item : list) {
            const bool again = !cuts[a].empty() && cuts[a].back().segment == item.segment &&
                               Distance(PointAt(SegmentOf(document.art[a], item.segment),
                                                cuts[a].back().t),
                                        item.point) <= tolerance;
            if (!again) cuts[a].push_back({item.segment, item.t, std::nullopt});
            cutOf[a].push_back(cuts[a].size() - 1);
        }
        if (!FitsCuts(document.art[a], cuts[a].size())) {
            topology.warnings.push_back(
                TooManyAnchors(document, a, cuts[a].size(), "joining the anchors on its segments"));
            cuts[a].clear();
            cutOf[a].clear();
            list.clear();
        }
    }
    const Reindex reindex = ApplyCuts(document, cuts);
    for (uint32_t a = 0; a < document.art.size(); ++a) {
        for (std::size_t i = 0; i < pending[a].size(); ++i) {
            SegmentContact& contact = topology.contacts[pending[a][i].contact];
            const uint32_t added = reindex[a].cut[cutOf[a][i]];
            contact.first = added - 1;
            contact.count = 2;
            contact.joined = true;
        }
        topology.inserted += cuts[a].size();
    }
    const auto inOrder = [](Joint joint) {
        if (std::tie(joint.b.art, joint.b.segment) < std::tie(joint.a.art, joint.a.segment))
            std::swap(joint.a, joint.b);
        return joint;
    };
    for (Joint& joint : extra) {
        joint.a.segment = NewAnchor(reindex, joint.a.art, joint.a.segment);
        joint.b.segment = NewAnchor(reindex, joint.b.art, joint.b.segment);
        joint = inOrder(joint);
    }
    const auto renumber = [&](SegmentContact& contact) {
        contact.anchor.segment = NewAnchor(reindex, contact.anchor.art, contact.anchor.segment);
        if (contact.joined) {
            extra.push_back(inOrder({contact.anchor, {contact.art, contact.first + 1}}));
        } else {
            const uint32_t end = NewAnchor(reindex, contact.art, contact.first + 1);
            contact.first = NewAnchor(reindex, contact.art, contact.first);
            contact.count = end - contact.first;
        }
    };
    for (SegmentContact& contact : topology.contacts) renumber(contact);
    for (NearMiss& miss : topology.nearMisses) renumber(miss.place);
    topology.joints = FindJoints(document, tolerance);
    topology.joints.insert(topology.joints.end(), extra.begin(), extra.end());
    topology.welded = Weld(document, topology.joints);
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
        const Cubic first = Oriented(document, groups[g].front());
        std::vector<Vec> points;
        for (const double t : EqualLengthCuts(first, pieces[g])) points.push_back(PointAt(first, t));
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

}  // namespace

Topology PrepareTopology(document::Document& document, const TopologyOptions& options) {
    Topology topology;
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
    for (const Joint& joint : topology.joints) {
        if (Within(anchor(joint.a), anchor(joint.b), tolerance)) continue;
        ++check.jointsSplit;
        opened(OpenedPlace::Kind::kJoint, anchor(joint.a));
    }
    const auto gap = [&](const SegmentContact& contact) {
        const document::Art& other = after.art[contact.art];
        const Vec p = AsVec(anchor(contact.anchor));
        double nearest = INFINITY;
        for (uint32_t k = contact.first; k < contact.first + contact.count; ++k) {
            nearest = std::min(nearest, NearestOn(SegmentOf(other, k % other.segments.size()), p)
                                            .distance);
        }
        return nearest;
    };
    for (const NearMiss& miss : topology.nearMisses) {
        if (gap(miss.place) <= miss.distance + tolerance) continue;
        if (check.nearMissesWidened++ < kNamedPlaces)
            check.firstWidened.push_back(anchor(miss.place.anchor));
    }
    for (const SegmentContact& contact : topology.contacts) {
        if (gap(contact) <= tolerance) continue;
        ++check.contactsOpened;
        opened(OpenedPlace::Kind::kContact, anchor(contact.anchor));
    }
    for (const SharedSegment& shared : topology.shared) {
        const Cubic a = SegmentOf(after.art[shared.a.art], shared.a.segment);
        Cubic b = SegmentOf(after.art[shared.b.art], shared.b.segment);
        if (shared.reversed) b = Reversed(b);
        bool kept = true;
        for (const double t : {0.0, 0.25, 0.5, 0.75, 1.0})
            kept = kept && Distance(PointAt(a, t), PointAt(b, t)) <= tolerance;
        if (kept) continue;
        ++check.sharedOpened;
        const Vec middle = PointAt(a, 0.5);
        opened(OpenedPlace::Kind::kSharedSegment,
               {static_cast<float>(middle.x), static_cast<float>(middle.y)});
    }
    return check;
}

}  // namespace document
